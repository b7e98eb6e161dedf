#include "game/persistence/Database.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/IKeyValueStore.h"
#include "game/persistence/GameplayData.h"

namespace Faunel::Data {

namespace {

enum class StoredText { Missing, Read, Unreadable };

// Open SaveTogether scopes; saves flush only when none is open.
int saveTogetherDepth = 0;

// What the store's zoo holds as far as this run knows: the last gameplay document written to it
// or read from it. Told in the line of every save, for a player's bug report and the crash test.
struct ZooFigures {
    bool known = false;
    int money = 0;
    int progress = 0;
    int unlocks = 0;
};
ZooFigures storedZoo;
// Saves that reached disk in this run, numbered from 1.
int savesDone = 0;

ZooFigures FiguresOf(const GameplayData& data) {
    return {true, data.Money, data.UnlockProgressLevel, data.UnlockedCount()};
}

std::string StoredChecksums(const IKeyValueStore& store) {
    return "gameplay " + Database::StoredChecksum(store, Database::GameplayDataKey) + ", user " +
           Database::StoredChecksum(store, Database::GameDataKey);
}

// Flushes the store; a flush that reached disk is told in one line, after the commit, so the
// last such line in a log names a save that is on disk. Traced runs also announce each flush
// before it starts, so one cut short can be told from one that never began.
bool Commit(IKeyValueStore& store) {
    if (Database::TraceSaves())
        Log::Info("Database: saving #" + std::to_string(savesDone + 1) + " (" +
                  StoredChecksums(store) + ")");
    if (!store.Flush()) return false;
    ++savesDone;
    std::string line = "Database: saved #" + std::to_string(savesDone);
    if (storedZoo.known)
        line += ": money " + std::to_string(storedZoo.money) + ", progress " +
                std::to_string(storedZoo.progress) + ", " + std::to_string(storedZoo.unlocks) +
                " unlocks";
    Log::Info(line + " (" + StoredChecksums(store) + ")");
    return true;
}

// "2026-12-24T19:40:00Z": the moment in UTC, so that keys sort by time whatever the zone.
std::string UtcSecondText(const LocalDateTime& moment) {
    const LocalDateTime::Fields f = LocalDateTime::FromUtcTicks(moment.UtcTicks(), 0).Split();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return text;
}

// A key no earlier copy has taken, so that every document set aside stays where it was put.
std::string FreeAsideKey(const IKeyValueStore& store, std::string_view key,
                         std::string_view suffix) {
    const std::string stamped =
        std::string(key) + std::string(suffix) + "." + UtcSecondText(Clock::Now());
    std::string aside = stamped;
    for (int copy = 2; store.HasKey(aside); ++copy) aside = stamped + "." + std::to_string(copy);
    return aside;
}

// Reads the document under `key` into `document`, field by field: what cannot be used takes its
// default with a line naming it. Text that is not a document at all is moved aside under a key
// of its own, so nothing the player had is lost; the caller then starts afresh.
template <class T>
StoredText ReadStored(IKeyValueStore& store, std::string_view key, T& document) {
    std::optional<std::string> text = store.GetString(key);
    if (!text) return StoredText::Missing;
    std::vector<Json::Issue> issues;
    std::string error;
    if (Json::ReadFieldByField(*text, document, issues, error)) {
        for (const Json::Issue& issue : issues)
            Log::Warning(std::string(key) + ": " + issue.Text());
        return StoredText::Read;
    }
    const std::string asideKey = FreeAsideKey(store, key, Database::UnreadableSuffix);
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
    if (!Database::SavesRefusedBecause().empty()) return false;
    std::vector<Json::Issue> repairs;
    std::string text = Json::Write(document, repairs);
    for (const Json::Issue& repair : repairs) Log::Warning(std::string(key) + ": " + repair.Text());
    if (text.empty()) return false;  // the writer has said why
    store->SetString(key, std::move(text));
    if constexpr (std::is_same_v<T, GameplayData>) storedZoo = FiguresOf(document);
    return saveTogetherDepth > 0 || Commit(*store);
}

}  // namespace

void Database::Install(IKeyValueStore* newStore) {
    store = newStore;
    storedZoo = {};
    savesDone = 0;
    if (newStore) refusal.clear();
}

Database::SaveTogether::SaveTogether() { ++saveTogetherDepth; }

Database::SaveTogether::~SaveTogether() {
    if (--saveTogetherDepth == 0 && store) Commit(*store);
}

// FNV-1a: a save's line names the documents it left in the store, not a defence against anyone.
std::string Database::StoredChecksum(const IKeyValueStore& store, std::string_view key) {
    const std::optional<std::string> text = store.GetString(key);
    if (!text) return "none";
    uint32_t hash = 2166136261u;
    for (const char c : *text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return hex;
}

bool Database::TraceSaves() {
    static const bool trace = [] {
        const char* value = std::getenv("MENAGERIE_SAVE_TRACE");
        return value && *value && std::string_view(value) != "0";
    }();
    return trace;
}

void Database::RefuseSaves(std::string reason) {
    if (!refusal.empty()) return;
    refusal = std::move(reason);
    Log::Error("Database: nothing more is saved: " + refusal);
}

bool Database::SaveData(const GameData& data) { return WriteStored(GameDataKey, data); }

std::optional<GameData> Database::LoadData() {
    if (!store) {
        Log::Error("Database: no store installed; \"GameData\" cannot be loaded");
        return std::nullopt;
    }
    GameData data;
    if (ReadStored(*store, GameDataKey, data) != StoredText::Read) return std::nullopt;
    BringIntoRange(data);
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
    // A document that could not be read at all may have left the object half filled.
    const StoredText read = ReadStored(*store, GameplayDataKey, *data);
    if (read == StoredText::Unreadable) data = std::make_unique<GameplayData>();
    // Saving over a later version's document would lose what only that version knows, so the
    // text is copied aside as it is before this version takes it on.
    if (read == StoredText::Read && data->IsOfALaterVersion()) {
        const std::string asideKey = FreeAsideKey(*store, GameplayDataKey, NewerSuffix);
        store->SetString(asideKey, store->GetString(GameplayDataKey).value_or(""));
        Log::Warning("Database: stored \"GameplayData\" is of version " +
                     std::to_string(data->Version()) + ", later than this game's " +
                     std::to_string(GameplayData::DataSchemaVersion) + "; kept it as \"" +
                     asideKey + "\" and went on with what this version knows of it");
        data->TakeCurrentVersion();
    }
    data->BringIntoRange();
    storedZoo = FiguresOf(*data);
    if (TraceSaves()) Log::Info("Database: loaded the zoo (" + StoredChecksums(*store) + ")");
    return data;
}

}  // namespace Faunel::Data
