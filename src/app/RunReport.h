#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The wall time of the simulation part of each frame, in microseconds. A run may go on for
// hours, so frames are counted into buckets that grow by 2^(1/32) each (p99 within about 2 %,
// never below the true value) and nothing grows with the number of frames.
class FrameStats {
public:
    void Add(double micros);
    size_t Count() const { return static_cast<size_t>(count); }
    // {"mean", "p99", "max"}; zeros without a frame. The mean and max are exact.
    nlohmann::json ToJson() const;

    static constexpr int BucketsPerDoubling = 32;
    // Up to 2^32 microseconds (over an hour) per frame; longer ones share the last bucket.
    static constexpr int Buckets = 32 * BucketsPerDoubling;

private:
    std::array<uint64_t, Buckets> counts{};
    uint64_t count = 0;
    double sum = 0;
    double largest = 0;
};

namespace RunReport {

// What a run did, read from the game as it stands after quitting: the time and frames, the
// zone, the money, the progress, the sites and animals; with a window, where the player and the
// money counter were on the last frame.
nlohmann::json Build(double seconds, int64_t frames, const FrameStats& stats, bool windowed);

// To `path`, or standard output for "-"; nothing for an empty path. False with a line on standard
// error when the file cannot be written.
bool Write(const std::string& path, const nlohmann::json& report);

}  // namespace RunReport
