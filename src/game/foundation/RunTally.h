#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// What happened during a run, counted where it happens (a visitor paying adds to "visitorsPaid"
// as it pays), for the run report. Reset with the singletons at each start of the game.
class RunTally {
public:
    using Counts = std::map<std::string, int64_t, std::less<>>;

    static void Add(std::string_view key, int64_t amount = 1);
    // 0 for a key nothing added to.
    static int64_t Get(std::string_view key);
    static const Counts& All();
    static void Reset();
};
