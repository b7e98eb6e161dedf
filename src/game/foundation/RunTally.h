#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What happened during a run, counted where it happens (a visitor paying adds to "visitorsPaid"
// as it pays), for the run report; and every unlock with the game second it happened, so a zone's
// pacing can be read from one run. Reset with the singletons at each start of the game.
class RunTally {
public:
    using Counts = std::map<std::string, int64_t, std::less<>>;
    struct Unlock {
        std::string Id;
        double Second = 0.0;
    };

    static void Add(std::string_view key, int64_t amount = 1);
    // 0 for a key nothing added to.
    static int64_t Get(std::string_view key);
    static const Counts& All();

    // A site, slot, animal or zone bought: its configuration identifier (or a name made from the
    // site's when it has none of its own) and the game second.
    static void AddUnlock(std::string id, double second);
    // In the order they happened.
    static const std::vector<Unlock>& Unlocks();

    // Something was bought or collected now (an unlock counts by itself): the longest stretch
    // without either is how long a player would have waited for the game.
    static void NoteProgress();
    // The longest such stretch of the run so far, the one still open at `nowSecond` included.
    static double LongestIdleSeconds(double nowSecond);

    static void Reset();
};
