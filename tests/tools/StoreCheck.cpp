// Reads the save store of a data folder the way the game does at start-up and prints one JSON
// line: whether the store opened, whether SQLite finds it whole, every line the game's readers
// logged about the documents, and each document's checksum and key figures. The crash test runs
// it after every kill.
//
// The folder itself is left exactly as the kill left it (the next round must start on that, a
// half-written log and all): the store and its write-ahead log are read from a copy.
//
// Exit status: 0 when the store is sound, 1 when it is torn (cannot be opened, is damaged, or a
// document lost a field or was set aside as unreadable), 2 for a bad command line.
//
// Usage: store_check DATA_DIR

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"

namespace fs = std::filesystem;
using Faunel::Data::Database;

namespace {

constexpr const char* StoreFileName = "store.sqlite";

// Removes the copy however the check ends.
struct TemporaryFolder {
    fs::path path;
    ~TemporaryFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// "ok", or what SQLite's own check of every page and index says is wrong.
std::string IntegrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return error;
    }
    std::string verdict;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    while (code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (!verdict.empty()) verdict += "; ";
        verdict += text ? text : "";
    }
    if (code != SQLITE_OK) verdict = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return verdict.empty() ? "no answer" : verdict;
}

int Print(const nlohmann::json& result, bool sound) {
    std::printf("%s\n", result.dump().c_str());
    return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_check DATA_DIR\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path original = folder / StoreFileName;
    nlohmann::json result = {{"store", "ok"},
                             {"issues", nlohmann::json::array()},
                             {"user", nullptr},
                             {"gameplay", nullptr}};
    std::error_code ec;
    // A run killed before it made the store leaves none; the next one starts afresh.
    if (!fs::exists(original, ec)) {
        result["store"] = "missing";
        return Print(result, true);
    }

    TemporaryFolder copy;
    std::string pattern = (fs::temp_directory_path() / "store_check.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "store_check: cannot make a temporary folder\n");
        return 2;
    }
    copy.path = pattern;
    for (const char* suffix : {"", "-wal"}) {
        const fs::path from = original.string() + suffix;
        if (!fs::exists(from, ec)) continue;
        fs::copy_file(from, copy.path / (std::string(StoreFileName) + suffix), ec);
        if (ec) {
            std::fprintf(stderr, "store_check: cannot copy %s: %s\n", from.c_str(),
                         ec.message().c_str());
            return 2;
        }
    }
    const fs::path store = copy.path / StoreFileName;

    result["integrity"] = IntegrityOf(store);
    bool sound = result["integrity"] == "ok";

    std::string error;
    std::unique_ptr<SqliteKeyValueStore> kv = SqliteKeyValueStore::Open(store, error);
    if (!kv) {
        result["store"] = error;
        return Print(result, false);
    }

    // Whatever the readers say about a document (a field dropped, a value out of range, the text
    // set aside as unreadable) is a fault after a crash: the game only ever saved whole ones.
    const bool hadUser = kv->HasKey(Database::GameDataKey);
    const bool hadZoo = kv->HasKey(Database::GameplayDataKey);
    Log::Capture capture;
    Database::Install(kv.get());
    const std::optional<Faunel::Data::GameData> user = Database::LoadData();
    const std::unique_ptr<Faunel::Data::GameplayData> zoo = Database::LoadGameplayData();
    Database::Install(nullptr);
    for (const std::string& line : capture.Lines()) {
        if (line.rfind("Database: loaded the zoo", 0) == 0) continue;
        result["issues"].push_back(line);
    }
    sound = sound && result["issues"].empty();

    if (hadUser && !user) sound = false;
    if (user)
        result["user"] = {{"checksum", Database::StoredChecksum(*kv, Database::GameDataKey)},
                          {"sessions", user->User.SessionPlayed}};
    if (hadZoo)
        result["gameplay"] = {
            {"checksum", Database::StoredChecksum(*kv, Database::GameplayDataKey)},
            {"money", zoo->Money},
            {"progress", zoo->UnlockProgressLevel},
            {"unlocks", zoo->UnlockedCount()}};
    // The user document is always saved before the first zoo, so a zoo without one is half a save.
    if (hadZoo && !hadUser) {
        result["issues"].push_back("a gameplay document without a user document");
        sound = false;
    }
    return Print(result, sound);
}
