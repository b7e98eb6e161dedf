#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/store/IKeyValueStore.h"

namespace FlowFixture {

// A fresh directory per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // One folder per directory made, so that a test's second game does not start from its
        // first one's files, and per process, so that the same test run at once by another
        // build (the sanitized one, a second checkout) keeps to its own.
        static int made = 0;
        path = std::filesystem::temp_directory_path() /
               ("menagerie-flow-" + name + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(++made));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc) << text;
}

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

inline std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    for (const std::string& line : ReadLines(file)) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The splash scene with the game manager and the service starter, and one object per zone scene
// that names the zone, so a test can tell which scene is up.
inline void WriteScenes(const std::filesystem::path& contentDir) {
    WriteFile(contentDir / "scenes/splash.json", R"({"objects": [
      {"id": "game", "object": {"name": "GameManager", "components": [{"type": "GameManager",
        "fields": {"GameSetting": {"GameVersion": "2.4", "BundleVersion": 7, "BuildVersion": 31}}}]}},
      {"id": "services", "object": {"name": "GameServices", "components": [{"type": "GameServices"}]}},
      {"id": "logo", "object": {"name": "Splash logo"}}]})");
    for (const char* zone : {"carnivore", "herbivore", "marine"})
        WriteFile(contentDir / "scenes" / (std::string(zone) + ".json"),
                  std::string(R"({"objects": [{"id": "floor", "object": {"name": ")") + zone +
                      R"( floor"}}]})");
}

// The value under `key` in the SQLite save file, read with nothing of the game's own code.
inline std::optional<std::string> ReadStoreValue(const std::filesystem::path& file,
                                                 const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Keeps what every flush wrote under "GameData", in order.
class RecordingStore final : public IKeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) const override {
        auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void SetString(std::string_view key, std::string value) override {
        if (RefuseWrites) return;
        values[std::string(key)] = std::move(value);
    }
    bool HasKey(std::string_view key) const override { return values.find(key) != values.end(); }
    void DeleteKey(std::string_view key) override {
        if (auto found = values.find(key); found != values.end()) values.erase(found);
    }
    bool Flush() override {
        if (RefuseWrites) return false;
        if (auto found = values.find("GameData"); found != values.end())
            GameDataSaves.push_back(nlohmann::json::parse(found->second));
        return true;
    }
    std::string_view Describe() const override { return "recording store"; }

    std::vector<nlohmann::json> GameDataSaves;
    // A full disk: nothing is kept and every flush fails.
    bool RefuseWrites = false;

private:
    std::map<std::string, std::string, std::less<>> values;
};

class RecordingNotifications final : public ILocalNotifications {
public:
    struct Scheduled {
        int Id;
        std::string Channel;
        LocalNotification Notification;
    };
    void RegisterChannel(const NotificationChannel& channel) override {
        Channels.push_back(channel);
    }
    int Schedule(const LocalNotification& notification, std::string_view channelId) override {
        Sent.push_back({nextId, std::string(channelId), notification});
        return nextId++;
    }
    void Cancel(int identifier) override { Cancelled.push_back(identifier); }

    std::vector<NotificationChannel> Channels;
    std::vector<Scheduled> Sent;
    std::vector<int> Cancelled;

private:
    int nextId = 101;
};

}  // namespace FlowFixture
