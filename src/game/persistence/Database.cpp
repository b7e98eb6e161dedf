#include "game/persistence/Database.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/IKeyValueStore.h"
#include "game/persistence/GameplayData.h"

namespace Faunel::Data {

namespace {

enum class StoredText { Missing, Read, Unreadable };

// Reads the document under `key` into `document`. Text the reader rejects is moved aside to
// "<key>.unreadable" so nothing the player had is lost; the caller then starts afresh.
template <class T>
StoredText ReadStored(IKeyValueStore& store, std::string_view key, T& document) {
    std::optional<std::string> text = store.GetString(key);
    if (!text) return StoredText::Missing;
    std::string error;
    if (Json::Read(*text, document, error)) return StoredText::Read;
    const std::string asideKey = std::string(key) + std::string(Database::UnreadableSuffix);
    store.SetString(asideKey, std::move(*text));
    Log::Warning("Database: stored \"" + std::string(key) + "\" is unreadable (" + error +
                 "); kept it as \"" + asideKey + "\" and started from a fresh document");
    return StoredText::Unreadable;
}

template <class T>
bool WriteStored(std::string_view key, const T& document) {
    IKeyValueStore* store = Database::Store();
    if (!store) {
        Log::Error("Database: no store installed; \"" + std::string(key) + "\" was not saved");
        return false;
    }
    std::string text = Json::Write(document);
    if (text.empty()) return false;  // the writer has said why
    store->SetString(key, std::move(text));
    return store->Flush();
}

}  // namespace

void Database::Install(IKeyValueStore* newStore) { store = newStore; }

bool Database::SaveData(const GameData& data) { return WriteStored(GameDataKey, data); }

std::optional<GameData> Database::LoadData() {
    if (!store) {
        Log::Error("Database: no store installed; \"GameData\" cannot be loaded");
        return std::nullopt;
    }
    GameData data;
    if (ReadStored(*store, GameDataKey, data) != StoredText::Read) return std::nullopt;
    return data;
}

bool Database::SaveGameplayData(const GameplayData& data) {
    return WriteStored(GameplayDataKey, data);
}

std::unique_ptr<GameplayData> Database::LoadGameplayData() {
    auto data = std::make_unique<GameplayData>();
    if (!store) {
        Log::Error("Database: no store installed; \"GameplayData\" cannot be loaded");
        return data;
    }
    // A failed read may leave the object half filled, so a rejected document gets a new one.
    if (ReadStored(*store, GameplayDataKey, *data) == StoredText::Unreadable)
        data = std::make_unique<GameplayData>();
    return data;
}

}  // namespace Faunel::Data
