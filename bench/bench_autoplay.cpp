#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSurface.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/ZooSight.h"
#include "game/startup/GameHost.h"

namespace {

namespace fs = std::filesystem;

// A player after the tutorial: the lion enclosure with one lion and the meat shelf, no money.
constexpr const char* AfterTheTutorial = R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 8,
    "TutorialFinished": true,
    "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true,
        "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 1,
        "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 150},
        "FoodContainerSlotCount": 3}},
    "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true,
        "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}}})";

// The built-in player's own share of a frame, timed around each of its samples.
class TimedPlayer final : public IInputSource {
public:
    explicit TimedPlayer(uint32_t seed) : player(seed) {}
    void Sample(double gameTime, InputState& state) override {
        const auto start = std::chrono::steady_clock::now();
        player.Sample(gameTime, state);
        const double micros =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        Total += micros;
        Longest = std::max(Longest, micros);
        ++Samples;
    }
    AutoPlayer player;
    double Total = 0.0, Longest = 0.0;
    int64_t Samples = 0;
};

// The shipped carnivore zone over a save in a directory of its own, played by the built-in
// player for `warmUpSeconds` first.
struct Run {
    fs::path dir;
    Application app;
    std::unique_ptr<GameHost> host;
    TimedPlayer* player = nullptr;

    bool Open(double warmUpSeconds, std::string& error) {
        dir =
            fs::temp_directory_path() / ("menagerie-bench-autoplay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto store = SqliteKeyValueStore::Open(dir / GameHost::StoreFileName, error);
            if (!store) return false;
            store->SetString("GameplayData", AfterTheTutorial);
            store->Flush();
        }
        host = std::make_unique<GameHost>(
            GameHost::Options{BenchSupport::DataDirectory(), dir, "splash"});
        if (!host->Start(error)) return false;
        auto source = std::make_unique<TimedPlayer>(1u);
        player = source.get();
        Input::AddSource(std::move(source));
        app.RunFor(warmUpSeconds);
        return true;
    }
    ~Run() {
        if (player) Input::RemoveSource(player);
        app.Quit();
        host.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// What the player costs a frame while it plays: steering, the waits' checks, and a look at the
// whole scene whenever a chore ends. Reported as the mean and the longest sample.
void BM_AutoplayFrameShare(benchmark::State& state) {
    Log::SetQuiet(true);
    Run run;
    std::string error;
    if (!run.Open(static_cast<double>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    run.player->Total = run.player->Longest = 0.0;
    run.player->Samples = 0;
    for (auto _ : state) run.app.Frame();
    state.counters["sampleMeanMicros"] =
        run.player->Total / std::max<int64_t>(run.player->Samples, 1);
    state.counters["sampleMaxMicros"] = run.player->Longest;
    Log::SetQuiet(false);
}
BENCHMARK(BM_AutoplayFrameShare)->Arg(1)->Arg(300)->Unit(benchmark::kMicrosecond);

// One look at the scene, as taken at each decision, in a zoo the player has grown for a while.
void BM_AutoplayLook(benchmark::State& state) {
    Log::SetQuiet(true);
    Run run;
    std::string error;
    if (!run.Open(static_cast<double>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t seen = 0;
    for (auto _ : state) {
        const ZooSight sight = ZooSight::Look(*World::Current());
        seen = sight.Offers.size() + sight.Stocks.size() + sight.LooseItems.size();
        benchmark::DoNotOptimize(seen);
    }
    state.counters["things"] = static_cast<double>(seen);
    state.counters["objects"] = static_cast<double>(World::Current()->ObjectCount());
    Log::SetQuiet(false);
}
BENCHMARK(BM_AutoplayLook)->Arg(1)->Arg(300)->Unit(benchmark::kMicrosecond);

// The way across the zone the player asks the ground for at the start of a walk: from the till
// around the lions' fence to its far side.
void BM_AutoplayWayAcross(benchmark::State& state) {
    Log::SetQuiet(true);
    Run run;
    std::string error;
    if (!run.Open(1.0, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const NavSurface* ground = NavSurface::Find();
    if (!ground) {
        state.SkipWithError("no walkable ground");
        return;
    }
    std::vector<glm::vec3> corners;
    for (auto _ : state) {
        ground->FindPath({7.8f, 0.0f, -11.0f}, {28.0f, 0.0f, 8.0f}, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = static_cast<double>(corners.size());
    Log::SetQuiet(false);
}
BENCHMARK(BM_AutoplayWayAcross)->Unit(benchmark::kMicrosecond);

}  // namespace
