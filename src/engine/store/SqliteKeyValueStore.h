#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/IKeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The save store: one SQLite file with the table kv(key, value). Every row is read into memory at
// open; Flush writes the changed keys in one transaction, so a crash leaves either the previous
// or the new values, never a mix. Write-ahead logging with full sync makes a commit durable.
class SqliteKeyValueStore final : public IKeyValueStore {
public:
    // Long enough to ride out another reader's checkpoint, short enough that a store held by
    // another process is reported instead of hanging the game.
    static constexpr int DefaultBusyTimeoutMs = 2000;

    // Null when the file cannot serve as a store (not a database, unreadable, locked by another
    // process, ...); `error` then holds one line naming the file, and the file is left as it was.
    // The failure is not logged: the caller decides how to report it. Creates missing parent
    // folders.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::filesystem::path& path,
                                                     std::string& error,
                                                     int busyTimeoutMs = DefaultBusyTimeoutMs);
    // Writes pending changes, then folds the write-ahead log back so one file is left behind.
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    std::optional<std::string> GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool Flush() override;
    std::string_view Describe() const override { return pathText; }

    size_t PendingChangeCount() const { return dirtyKeys.size(); }

private:
    SqliteKeyValueStore(sqlite3* db, std::string pathText);
    bool Prepare(std::string& error);
    bool LoadRows(std::string& error);
    bool WriteDirtyKeys(std::string& reason);

    sqlite3* db;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    std::string pathText;
    int busyTimeoutMs = DefaultBusyTimeoutMs;
    // Set by a failed flush, cleared by the next one that writes: the player hears of a spell of
    // failures once, and only its first attempt waits for a lock.
    bool failing = false;
    std::map<std::string, std::string, std::less<>> values;
    // Keys changed or deleted since the last successful flush.
    std::set<std::string, std::less<>> dirtyKeys;
};
