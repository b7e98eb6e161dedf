#include "engine/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace {

// Why the last call on `db` failed, in words that tell a player what to do about it.
std::string Reason(sqlite3* db, int code) {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    switch (code & 0xff) {
        case SQLITE_NOTADB:
            return "it is not a SQLite database";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "it is locked by another process (" + detail + ")";
        case SQLITE_READONLY:
            return "it is read-only (" + detail + ")";
        case SQLITE_CORRUPT:
            return "it is damaged (" + detail + ")";
        case SQLITE_CANTOPEN: {
            const int systemError = db ? sqlite3_system_errno(db) : 0;
            return systemError ? detail + ": " + std::strerror(systemError) : detail;
        }
        default:
            return detail;
    }
}

int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

void RollBackIfOpen(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) Execute(db, "ROLLBACK");
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// Runs a statement that returns no rows and leaves it ready for reuse; on failure `reason` says
// why, taken before the reset can change the connection's last error.
bool StepOnce(sqlite3* db, sqlite3_stmt* statement, std::string& reason) {
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) reason = Reason(db, code);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::filesystem::path& path,
                                                               std::string& error,
                                                               int busyTimeoutMs) {
    error.clear();
    const std::string pathText = path.string();
    const auto fail = [&](const std::string& reason) {
        error = "cannot open save store '" + pathText + "': " + reason;
        return nullptr;
    };
    if (pathText.empty()) return fail("no path given");

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return fail("it is a folder");
    // A pipe or device would block or swallow the save; only plain files are stores.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return fail("it is not a regular file");
    if (const auto parent = path.parent_path(); !parent.empty()) {
        std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot create its folder: " + ec.message());
    }

    // This SQLite reads a name starting "file:" as a URI (a relative folder "file:x" would become
    // "x", a "?mode=memory" would lose every save); an absolute path never starts so.
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string openText = ec ? "./" + pathText : absolute.string();
    sqlite3* db = nullptr;
    const int openCode =
        sqlite3_open_v2(openText.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // From here on the store owns the connection, so every failure closes it.
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(db, pathText));
    if (openCode != SQLITE_OK) return fail(Reason(db, openCode));
    // SQLite quietly falls back to read-only when it may not write; a save that cannot be
    // written must be reported now, not lost at the first flush.
    if (sqlite3_db_readonly(db, "main") == 1) return fail("it is read-only");
    sqlite3_busy_timeout(db, busyTimeoutMs);
    store->busyTimeoutMs = busyTimeoutMs;
    sqlite3_extended_result_codes(db, 1);

    // journal_mode is stored in the file, synchronous is per connection: both at every open.
    sqlite3_stmt* walStatement = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &walStatement, nullptr);
    std::string journalMode;
    if (code == SQLITE_OK) {
        code = sqlite3_step(walStatement);
        if (code == SQLITE_ROW) {
            if (const auto* text = sqlite3_column_text(walStatement, 0))
                journalMode = reinterpret_cast<const char*>(text);
            code = SQLITE_OK;
        }
    }
    const std::string walFailure = code == SQLITE_OK ? "" : Reason(db, code);
    sqlite3_finalize(walStatement);
    if (code != SQLITE_OK) return fail(walFailure);
    if (journalMode != "wal")
        Log::Warning("save store '" + pathText + "': journal mode is '" + journalMode +
                     "', not write-ahead logging");
    code = Execute(db, "PRAGMA synchronous=FULL");
    if (code != SQLITE_OK) return fail(Reason(db, code));

    if (!store->LoadRows(error) || !store->Prepare(error)) {
        error = "cannot open save store '" + pathText + "': " + error;
        return nullptr;
    }
    return store;
}

SqliteKeyValueStore::SqliteKeyValueStore(sqlite3* db, std::string pathText)
    : db(db), pathText(std::move(pathText)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // A store that failed to open has no statements and nothing to write.
    if (upsertStatement && !dirtyKeys.empty()) Flush();
    sqlite3_finalize(upsertStatement);
    sqlite3_finalize(deleteStatement);
    if (upsertStatement) Execute(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close_v2(db);
}

bool SqliteKeyValueStore::LoadRows(std::string& error) {
    // Taking the write lock here is what finds another process that holds the store, before
    // this one has changed anything.
    int code = Execute(db, "BEGIN IMMEDIATE");
    if (code == SQLITE_OK)
        code =
            Execute(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    sqlite3_stmt* select = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &select, nullptr);
    while (code == SQLITE_OK) {
        const int step = sqlite3_step(select);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            code = step;
            error = Reason(db, code);
            break;
        }
        const auto* key = static_cast<const char*>(sqlite3_column_blob(select, 0));
        const int keyLength = sqlite3_column_bytes(select, 0);
        const auto* value = static_cast<const char*>(sqlite3_column_blob(select, 1));
        const int valueLength = sqlite3_column_bytes(select, 1);
        values.insert_or_assign(std::string(key ? key : "", size_t(keyLength)),
                                std::string(value ? value : "", size_t(valueLength)));
    }
    sqlite3_finalize(select);
    if (code == SQLITE_OK) code = Execute(db, "COMMIT");
    if (code != SQLITE_OK) {
        if (error.empty()) error = Reason(db, code);
        RollBackIfOpen(db);
        values.clear();
        return false;
    }
    return true;
}

bool SqliteKeyValueStore::Prepare(std::string& error) {
    int code = sqlite3_prepare_v3(db, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1,
                                  SQLITE_PREPARE_PERSISTENT, &upsertStatement, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v3(db, "DELETE FROM kv WHERE key = ?1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &deleteStatement, nullptr);
    if (code != SQLITE_OK) {
        error = Reason(db, code);
        sqlite3_finalize(upsertStatement);
        sqlite3_finalize(deleteStatement);
        upsertStatement = deleteStatement = nullptr;
        return false;
    }
    return true;
}

std::optional<std::string> SqliteKeyValueStore::GetString(std::string_view key) const {
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string value) {
    if (key.empty()) {
        Log::Warning("save store '" + pathText + "': SetString with an empty key ignored");
        return;
    }
    const auto found = values.find(key);
    if (found != values.end()) {
        // Unchanged and already on disk: nothing to write.
        if (found->second == value) return;
        found->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    dirtyKeys.emplace(key);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const { return values.contains(key); }

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) return;
    values.erase(found);
    dirtyKeys.emplace(key);
}

bool SqliteKeyValueStore::Flush() {
    if (dirtyKeys.empty()) return true;
    std::string reason;
    if (!WriteDirtyKeys(reason)) {
        RollBackIfOpen(db);
        if (!failing)
            Log::Error("could not save the game to '" + pathText + "': " + reason +
                       "; the changes are kept and tried again at the next save");
        failing = true;
        // Save points come often: waiting out the lock at each would stall the game (and its
        // quit) for seconds, while the next save point retries anyway.
        sqlite3_busy_timeout(db, 0);
        return false;
    }
    dirtyKeys.clear();
    if (failing) {
        failing = false;
        sqlite3_busy_timeout(db, busyTimeoutMs);
        Log::Info("save store '" + pathText + "': saving works again; everything is saved");
    }
    return true;
}

bool SqliteKeyValueStore::WriteDirtyKeys(std::string& reason) {
    if (const int code = Execute(db, "BEGIN IMMEDIATE"); code != SQLITE_OK) {
        reason = Reason(db, code);
        return false;
    }
    for (const std::string& key : dirtyKeys) {
        const auto found = values.find(key);
        bool written;
        if (found != values.end()) {
            BindText(upsertStatement, 1, key);
            BindText(upsertStatement, 2, found->second);
            written = StepOnce(db, upsertStatement, reason);
        } else {
            BindText(deleteStatement, 1, key);
            written = StepOnce(db, deleteStatement, reason);
        }
        if (!written) return false;
    }
    if (const int code = Execute(db, "COMMIT"); code != SQLITE_OK) {
        reason = Reason(db, code);
        return false;
    }
    return true;
}
