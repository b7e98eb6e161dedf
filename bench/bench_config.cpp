/*
 * Times three uses of the game's configuration: reading it from disk, initializing the gameplay
 * record again, and drawing a weighted visitor. The directory is located first and handed to the
 * loader, which fills a ConfigDatabase. A failed load skips the benchmark with the loader's
 * message. Only the first benchmark loads inside its timed loop; the others load once beforehand,
 * so their figures hold no file access.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/config/ConfigLoader.h"

namespace fs = std::filesystem;

namespace {

// MENAGERIE_SOURCE_DIR when set, else the tree above the benchmark binary (build*/bench/...).
fs::path ConfigDirectory() {
    if (const char* source = std::getenv("MENAGERIE_SOURCE_DIR"))
        return fs::path(source) / "data/config";
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path at = binary.parent_path(); !ec && !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "data/config/gameplay.json")) return at / "data/config";
        // The parent of the root path is the root itself, so the path would never become empty;
        // this ends the climb.
        if (at == at.parent_path()) break;
    }
    // Relative to the working directory, for when the link cannot be read or no folder above the
    // binary holds gameplay.json.
    return "data/config";
}

// Start-up reads the whole configuration once; the target is well under 20 ms.
void BM_LoadConfigDirectory(benchmark::State& state) {
    const fs::path directory = ConfigDirectory();
    std::string error;
    for (auto _ : state) {
        ConfigDatabase db;
        if (!ConfigLoader::LoadDirectory(directory, db, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(db.Gameplay.ZoneConfigs.data());
    }
}
BENCHMARK(BM_LoadConfigDirectory)->Unit(benchmark::kMillisecond);

// Each gameplay scene initializes the shared record again on creation.
void BM_GameplayConfigInitialize(benchmark::State& state) {
    ConfigDatabase db;
    std::string error;
    if (!ConfigLoader::LoadDirectory(ConfigDirectory(), db, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) db.Gameplay.Initialize();
}
BENCHMARK(BM_GameplayConfigInitialize)->Unit(benchmark::kMicrosecond);

void BM_VisitorWeightedDraw(benchmark::State& state) {
    ConfigDatabase db;
    std::string error;
    if (!ConfigLoader::LoadDirectory(ConfigDirectory(), db, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The fixed seed gives the same sequence of draws in each run.
    RandomGenerator random(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Gameplay.Visitor.GetRandomWeightedItem(random));
}
BENCHMARK(BM_VisitorWeightedDraw);

}  // namespace
