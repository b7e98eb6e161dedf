// A scene file through the asset database, as the loading manager takes a zone on: the scene
// objects of the one before are destroyed, the new file is built against the shipped templates
// and configuration, and a frame runs, all headless. Any text is a scene or one error, never an
// abort.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "game/config/ConfigLoader.h"
#include "game/config/ConfigManager.h"
#include "game/foundation/Singleton.h"
#include "game/persistence/Database.h"
#include "game/startup/GameHost.h"

namespace fs = std::filesystem;

namespace {
Application* app = nullptr;
AssetDatabase* assets = nullptr;
std::shared_ptr<ConfigDatabase> config;
std::string scenePath;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    // Thousands of bakes one after another: a thread pool for each costs more than it saves, and
    // the fuzzer runs as many processes as there are cores to spare.
    NavMeshBuilder::SetThreadLimit(1);
    app = new Application();
    config = std::make_shared<ConfigDatabase>();
    std::string error;
    const fs::path data = FuzzSupport::SourceDir() / "data";
    if (!ConfigLoader::LoadDirectory(data / "config", *config, error)) {
        std::fprintf(stderr, "SceneFuzz: the shipped configuration: %s\n", error.c_str());
        std::abort();
    }
    RegisterGameComponents();
    assets = new AssetDatabase(data.string());
    RegisterGameRecords(*assets);
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    scenePath = (base / ("menagerie-scene-fuzz-" + std::to_string(::getpid()) + ".json")).string();
    std::atexit([] {
        std::error_code ec;
        fs::remove(scenePath, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(scenePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    MemoryKeyValueStore store;
    Faunel::Data::Database::Install(&store);
    ResetAllSingletons();
    ConfigManager::Instance()->Assign(config);
    std::string error;
    const bool loaded = assets->LoadSceneFile(scenePath, error);
    if (!loaded && error.empty()) __builtin_trap();
    if (loaded) app->Frame();
    // Everything but the templates goes, what survives scene loads included, so that each input
    // starts from the same world.
    app->Tweens().KillAll(false);
    World& world = app->GetWorld();
    for (GameObject* root : world.RootObjects())
        if (!root->IsTemplate()) world.Destroy(root);
    world.FlushDestroyed();
    Faunel::Data::Database::Install(nullptr);
    return 0;
}
