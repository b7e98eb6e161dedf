/*
 * Keeps the counters, unlocks and idle times of a run in one static tally, created on first use
 * and shared by the functions here.
 */
#include "game/foundation/RunTally.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/foundation/Singleton.h"

namespace {

struct Tally {
    RunTally::Counts counts;
    std::vector<RunTally::Unlock> unlocks;
    double lastProgress = 0.0;
    double longestIdle = 0.0;
};

// With the last progress at 10 s, progress at 25 s makes the longest idle at least 15 s. A second
// earlier than the last one changes neither value.
void Progress(Tally& tally, double second) {
    tally.longestIdle = std::max(tally.longestIdle, second - tally.lastProgress);
    tally.lastProgress = std::max(tally.lastProgress, second);
}

Tally& Kept() {
    static Tally tally;
    SingletonDetail::RegisterReset<&RunTally::Reset>();
    return tally;
}

RunTally::Counts& Storage() { return Kept().counts; }

}  // namespace

void RunTally::Add(std::string_view key, int64_t amount) {
    Counts& counts = Storage();
    auto found = counts.find(key);
    if (found == counts.end()) found = counts.emplace(std::string(key), 0).first;
    found->second += amount;
}

int64_t RunTally::Get(std::string_view key) {
    const Counts& counts = Storage();
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

const RunTally::Counts& RunTally::All() { return Storage(); }

void RunTally::AddUnlock(std::string id, double second) {
    Kept().unlocks.push_back({std::move(id), second});
    Progress(Kept(), second);
}

void RunTally::NoteProgress() { Progress(Kept(), Time::Seconds()); }

// Counts the stretch still open since the last progress, without closing it.
double RunTally::LongestIdleSeconds(double nowSecond) {
    const Tally& tally = Kept();
    return std::max(tally.longestIdle, nowSecond - tally.lastProgress);
}

const std::vector<RunTally::Unlock>& RunTally::Unlocks() { return Kept().unlocks; }

// Empties the tally in place, so references handed out by All and Unlocks stay valid but then show
// empty contents.
void RunTally::Reset() { Kept() = Tally{}; }
