// The configuration folder through ConfigLoader's steps, one file at a time: the first byte of an
// input picks which shipped file it replaces, the rest is that file's text, and every other file
// stays as shipped. Any text is a load or one error naming the file, never an abort.
//
// A whole load per input would parse the whole folder again (about a hundred inputs a second),
// so each input resumes from the state the files before its own left, kept once at start; its
// file is read and parsed as any load does, and the files after it are read from their kept
// trees, so every check across files still runs.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "game/config/ConfigLoader.h"

namespace fs = std::filesystem;

namespace {

// Seeds are made by scripts/fuzz.sh in this order: the file's index, then its text.
constexpr const char* Files[] = {
    ConfigLoader::IdentifiersFile, ConfigLoader::UpgradesFile, ConfigLoader::GameFile,
    ConfigLoader::SoundFile,       ConfigLoader::GameplayFile, ConfigLoader::BuffsFile,
    ConfigLoader::ProgressFile,    "zones/carnivore.json",     "zones/herbivore.json",
    "zones/marine.json",
};
constexpr size_t FileCount = std::size(Files);
constexpr ConfigLoader::Steps::Step StepOf[FileCount] = {
    ConfigLoader::Steps::Identifiers, ConfigLoader::Steps::Upgrades, ConfigLoader::Steps::Game,
    ConfigLoader::Steps::Sound,       ConfigLoader::Steps::Gameplay, ConfigLoader::Steps::Buffs,
    ConfigLoader::Steps::Progress,    ConfigLoader::Steps::Zones,    ConfigLoader::Steps::Zones,
    ConfigLoader::Steps::Zones,
};

fs::path folder;
std::string shipped[FileCount];
// before[s]: the load of the shipped folder with the steps before s done.
std::vector<ConfigLoader::Steps> before;

void WriteText(const fs::path& path, const char* text, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    // A folder of this process's own: several fuzzing jobs run side by side.
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    folder = base / ("menagerie-config-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(FuzzSupport::SourceDir() / "data/config", folder, fs::copy_options::recursive);
    for (size_t i = 0; i < FileCount; ++i) {
        std::ifstream in(folder / Files[i], std::ios::binary);
        shipped[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    ConfigLoader::Steps steps(folder);
    steps.KeepParsed();
    std::string error;
    for (int s = ConfigLoader::Steps::Names; s < ConfigLoader::Steps::Done; ++s) {
        before.push_back(steps);
        if (!steps.RunTo(static_cast<ConfigLoader::Steps::Step>(s + 1), error)) break;
    }
    ConfigDatabase database;
    if (!steps.Finish(database, error)) {
        std::fprintf(stderr, "ConfigFuzz: the shipped configuration: %s\n", error.c_str());
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t file = data[0] % FileCount;
    const fs::path path = folder / Files[file];
    WriteText(path, reinterpret_cast<const char*>(data + 1), size - 1);
    ConfigLoader::Steps steps = before[StepOf[file]];
    ConfigDatabase database;
    std::string error;
    const bool loaded = steps.Finish(database, error);
    // A failed load always says why.
    if (!loaded && error.empty()) __builtin_trap();
    WriteText(path, shipped[file].data(), shipped[file].size());
    return 0;
}
