/*
 * Exercises the SQLite-backed store against real files in a temporary folder that the fixture
 * makes and removes for each test. Tests open the store through the fixture's helper, then confirm
 * results from outside it by reopening, by querying on a separate connection or by comparing raw
 * bytes. Lock and crash cases fork real processes, and the order matters there: a child has to be
 * forked while this process has no store open on the file. Two parameterized suites run one test
 * body over a table of unusable files and a table of lock kinds.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/SqliteKeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// Short, so the cases that meet a lock fail quickly instead of waiting the game's two seconds.
constexpr int ShortBusyMs = 100;

// A file that cannot be opened reads as an empty string, the same as a file without bytes.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are written out
    // and the file closed before this returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on its own connection, the way another program looking at the file would.
std::string QueryText(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "<no row>";
    // Without the create flag a missing file is an error, so a query cannot bring into being the
    // file it is meant to check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The column text belongs to the statement, so it is copied into result before this call.
        // After a failed prepare the statement is null, which finalize accepts.
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, because SQLite usually hands back a handle even then. It has
    // to follow finalize, since an unfinished statement keeps the connection busy.
    sqlite3_close(db);
    return result;
}

// Another process that opens the file and holds a lock on it until released. It is started
// before this process opens the file, because a child must not inherit SQLite's state for a file
// its parent has open; Lock() then tells it to take the lock.
class LockHolder {
public:
    // One pipe carries commands to the child and the other carries its answer back. If a pipe
    // cannot be made, the descriptors stay at -1 and Lock() returns false.
    LockHolder(const fs::path& path, const char* journalMode, const char* begin) {
        int command[2], status[2];
        if (pipe(command) != 0 || pipe(status) != 0) return;
        child = fork();
        if (child == 0) {
            // Only its own two pipe ends: an end of another holder's pipe kept open here would
            // keep that holder's child waiting for ever.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != command[0] && fd != status[1]) close(fd);
            char go = 0;
            // Waits for the byte sent by Lock(). If the holder is released without ever locking,
            // the read meets end of file and the child just exits.
            if (read(command[0], &go, 1) != 1) _exit(0);
            sqlite3* db = nullptr;
            // Set before the transaction begins, because SQLite does not switch into or out of WAL
            // inside one.
            const std::string mode = std::string("PRAGMA journal_mode=") + journalMode;
            const bool locked =
                sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db, mode.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
            // Failure is reported as well, so Lock() gets an answer instead of waiting.
            const char reply = locked ? 'L' : 'F';
            (void)!write(status[1], &reply, 1);
            (void)!read(command[0], &go, 1);  // returns when the parent closes its end
            // The transaction is never committed, so ending the process drops both the lock and
            // any row it inserted. _exit also keeps the child from running the test program's exit
            // handlers.
            _exit(0);
        }
        close(command[0]);
        // With the parent's copy of the write end closed, a child that dies early shows up in
        // Lock() as end of file rather than an endless read.
        close(status[1]);
        commandFd = command[1];
        statusFd = status[0];
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Blocks until the child has answered, so on true the lock is already held.
    bool Lock() {
        char reply = 'F';
        return write(commandFd, "g", 1) == 1 && read(statusFd, &reply, 1) == 1 && reply == 'L';
    }
    void Release() {
        // Closing the command pipe is the signal to let go, so it must come before waitpid or both
        // sides would wait for ever. Once the child is reaped the lock is gone. The members are
        // reset to -1 so that the destructor can call this again after an explicit release.
        if (commandFd >= 0) close(commandFd);
        if (statusFd >= 0) close(statusFd);
        commandFd = statusFd = -1;
        if (child > 0) waitpid(child, nullptr, 0);
        child = -1;
    }

private:
    pid_t child = -1;
    int commandFd = -1;
    int statusFd = -1;
};

class SqliteStore : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp fills in the X characters in place.
        char pattern[] = "/tmp/menagerie-store-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir / "store.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        // Removing entries needs write permission on the folder. The error_code overloads keep a
        // failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::unique_ptr<SqliteKeyValueStore> OpenOrFail(int busyMs = ShortBusyMs) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(path, error, busyMs);
        // An ASSERT would not compile here, as it can only return from a void function. Callers
        // therefore check the pointer themselves before using it.
        EXPECT_NE(store, nullptr) << error;
        EXPECT_EQ(error, "");
        return store;
    }
    fs::path dir;
    fs::path path;
};

// Values that have broken stores before: quotes that would end a formatted SQL string, bytes
// after a NUL, text that is not ASCII, and a document far past any page size.
const std::map<std::string, std::string>& AwkwardValues() {
    // The entry with NUL bytes gives its lengths explicitly, 3 + 1 + 3 = 7 and 6 + 1 + 5 = 12,
    // since a plain literal would be cut at the NUL.
    static const std::map<std::string, std::string> values{
        {"GameData", R"({"User":{"Money":5},"Setting":{"MusicVolume":0.5}})"},
        {"x'); DROP TABLE kv; --", "it's \"quoted\" '; DELETE FROM kv; --"},
        {"empty", ""},
        {std::string("nul\0key", 7), std::string("before\0after", 12)},
        {"zoo 🦁 émeu", "ünïcødé ✓"},
        {"big", std::string(300000, 'z')},
    };
    return values;
}

TEST_F(SqliteStore, ValuesSurviveClosingAndReopening) {
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        for (const auto& [key, value] : AwkwardValues()) store->SetString(key, value);
        store->SetString("doomed", "soon gone");
        ASSERT_TRUE(store->Flush());
        // The row was flushed just before, so this must remove it from disk and not merely cancel
        // a pending write. The new "GameData" likewise has to replace a stored row.
        store->DeleteKey("doomed");
        store->SetString("GameData", "{}");
        ASSERT_TRUE(store->Flush());
        EXPECT_EQ(store->PendingChangeCount(), 0u);
    }
    // The log is folded back on close: a single file is left, as a user would copy it.
    EXPECT_FALSE(fs::exists(path.string() + "-wal") && fs::file_size(path.string() + "-wal") > 0);

    auto reopened = OpenOrFail();
    ASSERT_TRUE(reopened);
    for (const auto& [key, value] : AwkwardValues()) {
        // Overwritten with "{}" after the table was stored, so it is checked separately below.
        if (key == "GameData") continue;
        EXPECT_EQ(reopened->GetString(key), value) << key;
    }
    EXPECT_EQ(reopened->GetString("GameData"), "{}");
    EXPECT_FALSE(reopened->HasKey("doomed"));
    EXPECT_EQ(reopened->GetString("doomed"), std::nullopt);
    EXPECT_EQ(reopened->Describe(), path.string());
}

TEST_F(SqliteStore, FileHasTheDocumentedLayout) {
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        store->SetString("x'); DROP TABLE kv; --", "v'1");
        ASSERT_TRUE(store->Flush());
    }
    // SQLite keeps the text of the CREATE statement, so even a change of spacing in the schema
    // fails this comparison.
    EXPECT_EQ(QueryText(path, "SELECT sql FROM sqlite_master WHERE name = 'kv'"),
              "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    // WAL mode is recorded in the file itself, which is why a fresh connection reports it.
    EXPECT_EQ(QueryText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'x''); DROP TABLE kv; --'"), "v'1");
    EXPECT_EQ(QueryText(path, "SELECT typeof(value) FROM kv"), "text");
}

TEST_F(SqliteStore, PendingChangesAreWrittenWhenTheStoreCloses) {
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        // No Flush follows, so closing the store at the end of the block has to write this.
        store->SetString("GameplayData", "{\"money\":10}");
    }
    auto reopened = OpenOrFail();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetString("GameplayData"), "{\"money\":10}");
}

TEST_F(SqliteStore, UnchangedValueLeavesNothingToWrite) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    store->SetString("a", "1");
    // Deleting a key that does not exist is no change, so the count below is 1 and not 2.
    store->DeleteKey("never there");
    EXPECT_EQ(store->PendingChangeCount(), 1u);
    ASSERT_TRUE(store->Flush());
    store->SetString("a", "1");
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    store->SetString("a", "2");
    store->SetString("a", "1");  // back to what is on disk, but still a change to write
    // Pending changes are counted per key, so two writes to "a" make one.
    EXPECT_EQ(store->PendingChangeCount(), 1u);
}

TEST_F(SqliteStore, EmptyKeyIsRefusedWithOneLine) {
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    Log::Capture log;
    store->SetString("", "value");
    EXPECT_FALSE(store->HasKey(""));
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    // Taken after HasKey as well, so asking about an empty key must not log a second line.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SqliteStore, CreatesMissingParentFolders) {
    // Replaces the fixture's path, which OpenOrFail reads, with one whose two parent folders do
    // not exist yet.
    path = dir / "data" / "menagerie" / "store.sqlite";
    {
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        store->SetString("k", "v");
        ASSERT_TRUE(store->Flush());
    }
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'k'"), "v");
}

// A folder the player names may look like an SQLite URI; it is still a folder on disk.
TEST_F(SqliteStore, RelativePathsThatLookLikeUrisAreFileNames) {
    const fs::path previous = fs::current_path();
    // The working directory belongs to the whole process, so it is put back at the end, before the
    // folder is removed.
    fs::current_path(dir);
    // Read as URIs, the first name would lead to a folder called x and the second to a database in
    // memory that leaves no file.
    for (const char* name : {"file:x/store.sqlite", "file:store.sqlite?mode=memory"}) {
        SCOPED_TRACE(name);
        path = name;
        {
            auto store = OpenOrFail();
            ASSERT_TRUE(store);
            store->SetString("k", "v");
            ASSERT_TRUE(store->Flush());
        }
        // The absolute path does not start with "file:", so the checking connection cannot take it
        // for a URI either.
        EXPECT_EQ(QueryText(dir / name, "SELECT value FROM kv WHERE key = 'k'"), "v");
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
    fs::current_path(previous);
}

TEST_F(SqliteStore, ValueWrittenByAnotherProcessIsReadAfterItExits) {
    // Forked before this process opens the store, so the child starts without inherited SQLite
    // state.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(path, error);
        if (!store) _exit(2);
        store->SetString("GameData", "written by the child");
        const bool flushed = store->Flush();
        // _exit runs no destructors, so the store has to be closed by hand first. The exit codes
        // tell a failed open (2) from a failed flush (3).
        store.reset();
        _exit(flushed ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("GameData"), "written by the child");
}

// Every way the file can be unusable: Open returns null with one line naming the file, logs
// nothing of its own, and leaves the file's bytes as they were.
struct BadFileCase {
    const char* name;
    // Makes the bad file and returns the path to open; may skip the test.
    std::function<fs::path(const fs::path& dir)> make;
    const char* reasonFragment;
    // gtest finds this by name and prints the case name instead of the raw bytes of the struct.
    friend void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
};

class SqliteStoreBadFile : public SqliteStore, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(SqliteStoreBadFile, IsRefusedWithOneMessageAndLeftUntouched) {
    const BadFileCase& c = GetParam();
    // The file is made here and not in the table, because the table is built before the fixture
    // has a folder. An empty path means the case cannot be set up.
    const fs::path badPath = c.make(dir);
    if (badPath.empty()) GTEST_SKIP() << "running as root: file permissions cannot stop reads";
    const bool isFile = fs::is_regular_file(badPath);
    const std::string before = isFile ? ReadBytes(badPath) : "";

    Log::Capture log;
    std::string error;
    const auto store = SqliteKeyValueStore::Open(badPath, error, ShortBusyMs);
    EXPECT_EQ(store, nullptr);
    EXPECT_NE(error.find(badPath.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reasonFragment), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(log.Lines().empty());
    if (isFile) {
        // The unreadable case needs its read permission back before the comparison. Its earlier
        // read failed and gave an empty string, which matches because that file is empty.
        fs::permissions(badPath, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(ReadBytes(badPath), before);
    }
    EXPECT_FALSE(fs::exists(badPath.string() + "-wal"));
}

// Root bypasses permission bits, so the two permission cases would not be refused on that ground.
bool RunningAsRoot() { return geteuid() == 0; }

INSTANTIATE_TEST_SUITE_P(
    Store, SqliteStoreBadFile,
    ::testing::Values(BadFileCase{"TextFile",
                                  [](const fs::path& dir) {
                                      // Long enough to fill SQLite's 100-byte header, so the fault
                                      // lies in the content and not in the length.
                                      WriteBytes(
                                          dir / "notes.txt",
                                          "Remember to feed the lions.\n" + std::string(5000, 'x'));
                                      return dir / "notes.txt";
                                  },
                                  "not a SQLite database"},
                      BadFileCase{"Folder",
                                  [](const fs::path& dir) {
                                      fs::create_directory(dir / "store.sqlite");
                                      return dir / "store.sqlite";
                                  },
                                  "folder"},
                      BadFileCase{"ParentIsAFile",
                                  [](const fs::path& dir) {
                                      WriteBytes(dir / "plain", "not a folder");
                                      return dir / "plain" / "store.sqlite";
                                  },
                                  "cannot create its folder"},
                      BadFileCase{"Unreadable",
                                  [](const fs::path& dir) {
                                      if (RunningAsRoot()) return fs::path();
                                      // SQLite accepts an empty file as a new database, so the
                                      // permissions are the only obstacle, here and in the
                                      // read-only case.
                                      WriteBytes(dir / "store.sqlite", "");
                                      fs::permissions(dir / "store.sqlite", fs::perms::none);
                                      return dir / "store.sqlite";
                                  },
                                  "store.sqlite"},
                      BadFileCase{"ReadOnly",
                                  [](const fs::path& dir) {
                                      if (RunningAsRoot()) return fs::path();
                                      WriteBytes(dir / "store.sqlite", "");
                                      fs::permissions(dir / "store.sqlite", fs::perms::owner_read);
                                      return dir / "store.sqlite";
                                  },
                                  "read-only"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LockCase {
    const char* name;
    const char* journalMode;
    // SQL run after the mode switch. It leaves its transaction open, and that open transaction is
    // the lock.
    const char* begin;
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class SqliteStoreLocked : public SqliteStore, public ::testing::WithParamInterface<LockCase> {};

TEST_P(SqliteStoreLocked, OpenIsRefusedWhileAnotherProcessHoldsTheStore) {
    {
        // Creates the kv table that the lock statements use, and closes again before the holder is
        // forked.
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        store->SetString("GameData", "saved before");
        ASSERT_TRUE(store->Flush());
    }
    LockHolder holder(path, GetParam().journalMode, GetParam().begin);
    ASSERT_TRUE(holder.Lock());
    // Read after the lock is taken, because switching the journal mode can itself change the file.
    const std::string before = ReadBytes(path);

    std::string error;
    EXPECT_EQ(SqliteKeyValueStore::Open(path, error, ShortBusyMs), nullptr);
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("locked by another process"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), before);

    holder.Release();
    // The same open now succeeds, also where the holder has left the file in rollback mode.
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("GameData"), "saved before");
}

// A WAL writer still lets others read, yet the open must be refused. An exclusive lock in rollback
// mode shuts out readers too.
INSTANTIATE_TEST_SUITE_P(
    Store, SqliteStoreLocked,
    ::testing::Values(
        LockCase{"WriterInWalMode", "WAL", "BEGIN IMMEDIATE; INSERT INTO kv VALUES('a', 'b');"},
        LockCase{"ExclusiveInRollbackMode", "DELETE", "BEGIN EXCLUSIVE; SELECT * FROM kv;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStore, FlushMeetingALockFailsAndKeepsTheChangesForLater) {
    // The child is forked now but touches the file only at Lock(), after the store has created it.
    LockHolder holder(path, "WAL", "BEGIN IMMEDIATE;");
    auto store = OpenOrFail();
    ASSERT_TRUE(store);
    store->SetString("GameData", "old");
    ASSERT_TRUE(store->Flush());

    store->SetString("GameData", "new");
    store->SetString("GameplayData", "also new");
    ASSERT_TRUE(holder.Lock());
    {
        Log::Capture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store->Flush());
        // With a 100 ms timeout the flush ends well inside this bound, while waiting the game's
        // two seconds would break it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(path.string()), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find("locked"), std::string::npos) << log.Lines()[0];
    }
    EXPECT_EQ(store->PendingChangeCount(), 2u);
    // Reads show the pending value although the disk still has "old".
    EXPECT_EQ(store->GetString("GameData"), "new");
    holder.Release();

    // Checked before the retry, to show that the failed flush did not store the new value.
    EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'GameData'"), "old");
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(store->PendingChangeCount(), 0u);
    EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'GameData'"), "new");
    EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'GameplayData'"), "also new");
}

// Save points come often; a store held by another process is reported once per spell, and only
// the first attempt of the spell waits the busy timeout, so quitting stays quick.
TEST_F(SqliteStore, ASpellOfFailedFlushesIsReportedOnceAndWaitsOnce) {
    constexpr int BusyMs = 600;
    // Both started before the store opens the file, as LockHolder needs.
    LockHolder holders[2] = {{path, "WAL", "BEGIN IMMEDIATE;"}, {path, "WAL", "BEGIN IMMEDIATE;"}};
    auto store = OpenOrFail(BusyMs);
    ASSERT_TRUE(store);
    // The second round shows that a successful flush ends the spell: the next lock is waited for
    // and reported afresh.
    for (int spell = 0; spell < 2; ++spell) {
        LockHolder& holder = holders[spell];
        ASSERT_TRUE(holder.Lock());
        Log::Capture log;
        const auto start = std::chrono::steady_clock::now();
        for (int attempt = 0; attempt < 5; ++attempt) {
            // A new value each time, so every attempt has something to write. The last ones are 4
            // and 14.
            store->SetString("GameData", std::to_string(spell * 10 + attempt));
            EXPECT_FALSE(store->Flush());
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, std::chrono::milliseconds(BusyMs - 50));
        // One wait takes about 600 ms, so the total must lie between 550 and 1200. Two waits would
        // reach 1200 and five would take 3000.
        EXPECT_LT(waited, std::chrono::milliseconds(2 * BusyMs));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("could not save"), std::string::npos) << log.Lines()[0];

        holder.Release();
        EXPECT_TRUE(store->Flush());
        EXPECT_EQ(QueryText(path, "SELECT value FROM kv WHERE key = 'GameData'"),
                  std::to_string(spell * 10 + 4));
    }
}

// A child saves a counter and a large document in each flush and reports a number only after
// the flush returned; killed at any moment, the file must hold a whole save at least as new as
// the last one reported.
TEST_F(SqliteStore, KilledWriterLeavesTheLastOrANewerWholeSave) {
    // The text depends on n throughout: 1 gives 20000 times 'b' and then "1". A document from
    // another save, or a mix of two, cannot match.
    const auto documentFor = [](long n) {
        return std::string(20000, char('a' + n % 26)) + std::to_string(n);
    };
    long lastReported = 0;
    const int killAfterReports[] = {1, 3, 8, 2, 15, 5};
    // Paired with the report counts by round, so that the kill lands at varying points of the
    // child's loop.
    const int extraDelayMicros[] = {0, 150, 400, 50, 900, 250};
    for (int round = 0; round < 6; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        // The store opened at the end of the previous round is closed by now, so the child
        // inherits no open database.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            std::string error;
            auto store = SqliteKeyValueStore::Open(path, error);
            if (!store) _exit(2);
            // Continues from the stored counter, so numbers keep rising across rounds and
            // lastReported stays comparable.
            long n = std::stol(store->GetString("counter").value_or("0"));
            for (;;) {
                ++n;
                store->SetString("counter", std::to_string(n));
                store->SetString("document", documentFor(n));
                if (!store->Flush()) _exit(3);
                // A write this small to a pipe is atomic, so the parent never sees part of a
                // number.
                if (write(report[1], &n, sizeof n) != sizeof n) _exit(4);
            }
        }
        // While the parent held this end open, the draining loop below would never reach end of
        // file.
        close(report[1]);
        long value = 0;
        for (int i = 0; i < killAfterReports[round]; ++i) {
            ASSERT_EQ(read(report[0], &value, sizeof value), ssize_t(sizeof value));
            lastReported = value;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(extraDelayMicros[round]));
        kill(child, SIGKILL);
        // Whatever the child reported before it died counts too.
        while (read(report[0], &value, sizeof value) == ssize_t(sizeof value)) lastReported = value;
        close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that gave up by itself exits with 2, 3 or 4, and its round would prove nothing
        // about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

        EXPECT_EQ(QueryText(path, "PRAGMA integrity_check"), "ok") << "round " << round;
        auto store = OpenOrFail();
        ASSERT_TRUE(store);
        const long stored = std::stol(store->GetString("counter").value_or("0"));
        // The child may die between a finished flush and its report: with 8 reported, 9 on disk is
        // fine but 7 is a lost save.
        EXPECT_GE(stored, lastReported) << "round " << round;
        // Compared whole but reported by its tail: the counter it was saved with.
        const std::string document = store->GetString("document").value_or("");
        // Counter and document were set before the same flush, so they must match: a flush is
        // stored whole or not at all.
        EXPECT_TRUE(document == documentFor(stored))
            << "round " << round << ": counter " << stored << ", document ends with "
            << document.substr(document.size() > 8 ? document.size() - 8 : 0);
    }
}

}  // namespace
