#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The wall time of the simulation part of each frame, in microseconds.
class FrameStats {
public:
    void Add(double micros) { samples.push_back(micros); }
    size_t Count() const { return samples.size(); }
    // {"mean", "p99", "max"}; zeros without a frame.
    nlohmann::json ToJson() const;

private:
    std::vector<double> samples;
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
