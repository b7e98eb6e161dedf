// The stored gameplay document ("GameplayData") as a zone scene takes it on: read field by field
// from any text, initialized against the shipped configuration, asked what the scene's parts
// ask at start, saved and disposed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigLoader.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"

using Faunel::Data::Database;
using Faunel::Data::GameplayData;

namespace {
// Built once at start and reused for every input, because loading the configuration each time
// would dominate the run.
Application* app = nullptr;
ConfigDatabase* config = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    app = new Application();
    config = new ConfigDatabase();
    std::string error;
    // Every input is initialized against this configuration, so a failed load ends the process
    // instead of letting the inputs run against a partial one.
    if (!ConfigLoader::LoadDirectory(FuzzSupport::SourceDir() / "data/config", *config, error)) {
        std::fprintf(stderr, "GameplayDocumentFuzz: the shipped configuration: %s\n",
                     error.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A new store for each input, so nothing saved by one reaches the next. It outlives the
    // document and is uninstalled before it goes out of scope.
    MemoryKeyValueStore store;
    Database::Install(&store);
    store.SetString(Database::GameplayDataKey, std::string(FuzzSupport::Text(data, size)));
    const int zoneCount = static_cast<int>(config->Gameplay.ZoneConfigs.size());
    // The zone follows from the input's length, so the same input always picks the same one: with
    // three zones, 10 bytes give zone 1. The configuration must hold at least one zone.
    const int zone = static_cast<int>(size % static_cast<size_t>(zoneCount));
    {
        // The inner scope destroys the document while the store is still installed.
        std::unique_ptr<GameplayData> document = Database::LoadGameplayData();
        document->Initialize(config->Gameplay, zone);
        document->LoadPlayerStateData();
        document->GetStaffStateForZone(zone);
        for (int z = 0; z < zoneCount; ++z) {
            document->IsZoneUnlocked(z);
            document->GetZoneIdleTime(z);
        }
        document->LogIdleTime(zone, 1.0f);
        document->GetHighestUnlockedZoneIndex();
        document->GetBaseGiftRewardAmount();
        document->AddMoney(1);
        // A frame runs after the changes and before the save, while the document is still alive.
        app->Frame(1.0f);
        Database::SaveGameplayData(*document);
        document->Dispose();
    }
    Database::Install(nullptr);
    return 0;
}
