// The stored user document ("GameData") as the game reads it at start: any text is read field by
// field or set aside, never an abort, and what was read survives a save and a second load as it
// was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/persistence/Database.h"

using Faunel::Data::Database;
using Faunel::Data::GameData;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryKeyValueStore store;
    Database::Install(&store);
    store.SetString(Database::GameDataKey, std::string(FuzzSupport::Text(data, size)));
    const std::optional<GameData> first = Database::LoadData();
    if (first) {
        if (!Database::SaveData(*first)) __builtin_trap();
        const std::optional<GameData> second = Database::LoadData();
        // A document the game wrote itself must read back whole and unchanged.
        if (!second || !(*second == *first)) __builtin_trap();
    }
    Database::Install(nullptr);
    return 0;
}
