#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIEventSystem.h"

class AssetDatabase;

// Every component type the game's templates and scenes may name, the engine's included.
void RegisterGameComponents();
// How templates and scenes name configuration records: identifiers and fishing-site records by
// their names in data/config, looked up in the configuration loaded when the name is read.
void RegisterGameRecords(AssetDatabase& assets);
class SqliteKeyValueStore;

// Puts the game together inside a running Application: the save store in the data directory, the
// desktop platform services, the configuration, the component types and the first scene. The
// executable and the end-to-end tests start the game through it.
//
// Destroy it before the Application: it tears the world down while the store and the services
// are still installed, so what the components save on the way out reaches disk.
class GameHost {
public:
    struct Options {
        // The authored content: config/, scenes/, templates/.
        std::filesystem::path ContentDirectory;
        // The player's files: store.sqlite, analytics.jsonl, notifications.json.
        std::filesystem::path DataDirectory;
        std::string FirstScene = "splash";
    };

    explicit GameHost(Options options);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // False with one line in `error` when the store cannot be opened, the configuration is
    // unreadable or the first scene does not build. Needs a running Application.
    bool Start(std::string& error);

    static constexpr const char* StoreFileName = "store.sqlite";
    // Locked (flock, exclusive) from the start until the store is closed: a second copy of the
    // game on the same folder would otherwise save over the first one's progress when it quits.
    static constexpr const char* LockFileName = "menagerie.lock";
    std::filesystem::path StorePath() const { return options.DataDirectory / StoreFileName; }
    const CountingHaptics& Haptics() const { return haptics; }
    FileAnalytics* Analytics() const { return analytics.get(); }
    FileNotifications* Notifications() const { return notifications.get(); }

    // Tears the world down (its last saves included) and closes the store; the destructor does
    // it when this was not called. Returns whether everything the session changed reached disk.
    bool Shutdown();

private:
    bool LockDataDirectory(std::string& error);

    Options options;
    // Presses reach the interface's widgets once the input has been sampled for the frame, in
    // the window and headless alike.
    UIEventSystem interfaceEvents;
    Application::HookId interfaceHook = 0;
    std::unique_ptr<SqliteKeyValueStore> store;
    std::unique_ptr<AssetDatabase> assets;
    std::unique_ptr<FileAnalytics> analytics;
    std::unique_ptr<FileNotifications> notifications;
    CountingHaptics haptics;
    bool started = false;
    int lockFile = -1;
};
