#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <utility>

#include "BenchZoo.h"
#include "engine/core/Log.h"
#include "game/foundation/RunTally.h"

namespace {

using BenchZoo::Crew;
using BenchZoo::Zoo;

// Runs the zoo `warmupMinutes` of game time to let it settle, then measures its frames. The
// crowd's share is its wall time over the measured loop's, both taken around the same frames;
// `tallies` are read before and after the loop and reported as what the measured frames did.
template <class Tallies>
void RunZoo(benchmark::State& state, Zoo& zoo, int visitors, int warmupMinutes, Tallies&& tallies) {
    for (int frame = 0; frame < warmupMinutes * 60 * 60; ++frame) {
        zoo.Step(visitors);
        zoo.app->Frame();
    }
    const auto before = tallies();
    zoo.crowd.Reset();
    zoo.ResetThiefSteps();
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        zoo.Step(visitors);
        zoo.app->Frame();
    }
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const auto after = tallies();
    for (size_t i = 0; i < after.size(); ++i)
        state.counters[after[i].first] = static_cast<double>(after[i].second - before[i].second);
    const double frames = static_cast<double>(state.iterations());
    state.counters["crowd_us"] = frames > 0 ? zoo.crowd.Seconds() * 1e6 / frames : 0.0;
    state.counters["crowdShare"] = elapsed > 0 ? zoo.crowd.Seconds() / elapsed : 0.0;
    state.counters["visitors"] = zoo.Visitors();
    state.counters["animals"] = zoo.Animals();
}

// One frame of a full zoo: 12 enclosures, 30 animals eating, idling and dropping poo, and
// `visitors` guests touring, watching and paying, their walking in the crowd included. The
// budget is 2 ms at 150 visitors.
void BM_ZooFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    const int visitors = static_cast<int>(state.range(0));
    Zoo zoo(visitors + 64, Crew{});
    std::string error;
    if (zoo.Open(error)) {
        RunZoo(state, zoo, visitors, 1, [] {
            return std::array{std::pair{"paid", RunTally::Get("visitorsPaid")}};
        });
    } else {
        state.SkipWithError(error.c_str());
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_ZooFrame)->Arg(150)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same zoo at work with 25 staff: 10 feeders taking meat from the shelf to hungry
// enclosures, 10 cleaners carrying poo to the bins, a cashier emptying the checkout and 4 guards
// after the zoo's thief, among 150 visitors and with 4 thieves about, two after the money and
// two after animals. The budget is 2 ms. A run measures one game minute of frames, so the work
// counters read per minute; after a minute of warm-up and, since the crowd at the checkout and
// the gate keeps growing, after ten.
void BM_ZooFrameStaffed(benchmark::State& state) {
    Log::SetQuiet(true);
    const int visitors = static_cast<int>(state.range(0));
    const Crew crew{10, 10, 1, 4, 4};
    const int staff = crew.Feeders + crew.Cleaners + crew.Cashiers + crew.Guards;
    Zoo zoo(visitors + 128, crew);
    std::string error;
    if (zoo.Open(error)) {
        RunZoo(state, zoo, visitors, static_cast<int>(state.range(1)), [] {
            return std::array{std::pair{"paid", RunTally::Get("visitorsPaid")},
                              std::pair{"feedTrips", RunTally::Get("feedTrips")},
                              std::pair{"cleanTrips", RunTally::Get("cleanTrips")},
                              std::pair{"thefts", RunTally::Get("thefts")},
                              std::pair{"thievesCaught", RunTally::Get("thievesCaught")}};
        });
        const double frames = static_cast<double>(state.iterations());
        state.counters["staff"] = zoo.Staff();
        state.counters["thieves"] = frames > 0 ? static_cast<double>(zoo.ThiefSteps()) / frames : 0;
        // A crew standing idle would make the frame look cheaper than a zone at work.
        if (zoo.Staff() != staff)
            state.SkipWithError("not all the staff were hired");
        else if (state.counters["feedTrips"] == 0 || state.counters["cleanTrips"] == 0)
            state.SkipWithError("the staff did no work in the measured frames");
    } else {
        state.SkipWithError(error.c_str());
    }
    Log::SetQuiet(false);
}
BENCHMARK(BM_ZooFrameStaffed)
    ->ArgNames({"visitors", "warmupMin"})
    ->Args({150, 1})
    ->Args({150, 10})
    ->Iterations(60 * 60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
