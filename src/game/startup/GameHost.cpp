/*
 * Brings a game session up and takes it down in a fixed order. Start locks the data directory,
 * opens the store, installs it and the platform services globally, loads the configuration, and
 * registers component types and records before it loads the scene that may name them. Shutdown
 * clears the world first, while the store and services can still be reached, then uninstalls and
 * closes them. The directory lock outlasts Shutdown and goes only with the host itself.
 */
#include "game/startup/GameHost.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/assets/AssetDatabase.h"
#include "engine/components/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "game/animation/AnimationComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/config/ConfigManager.h"
#include "game/flow/FlowComponents.h"
#include "game/foundation/FoundationComponents.h"
#include "game/foundation/Singleton.h"
#include "game/items/ItemComponents.h"
#include "game/persistence/Database.h"
#include "game/player/PlayerComponents.h"
#include "game/regions/RegionComponents.h"
#include "game/services/ServiceComponents.h"
#include "game/services/SoundPlayer.h"
#include "game/sites/SiteComponents.h"
#include "game/staff/StaffComponents.h"
#include "game/thief/ThiefComponents.h"
#include "game/tutorial/TutorialComponents.h"
#include "game/ui/GameUIComponents.h"
#include "game/upgrades/UpgradeComponents.h"
#include "game/zoo/ZooComponents.h"

void RegisterGameComponents() {
    RegisterEngineComponents();
    RegisterFoundationComponents();
    RegisterServiceComponents();
    RegisterAnimationComponents();
    RegisterItemComponents();
    RegisterRegionComponents();
    RegisterPlayerComponents();
    RegisterCameraComponents();
    RegisterSiteComponents();
    RegisterZooComponents();
    RegisterStaffComponents();
    RegisterThiefComponents();
    RegisterTutorialComponents();
    RegisterUpgradeComponents();
    RegisterGameUIComponents();
    RegisterFlowComponents();
}

GameHost::GameHost(Options opts) : options(std::move(opts)) {}

GameHost::~GameHost() {
    // Returns at once if Shutdown has already run. Its result is dropped here, so a caller who
    // needs to know whether the last save worked must call Shutdown itself.
    Shutdown();
    // Closing the file releases the lock; only after the store has been closed.
    if (lockFile >= 0) ::close(lockFile);
}

// Sets lockFile only on success; each failure fills error and leaves no descriptor open, so Start
// may be tried again.
bool GameHost::LockDataDirectory(std::string& error) {
    const std::string folder = options.DataDirectory.string();
    std::error_code ec;
    std::filesystem::create_directories(options.DataDirectory, ec);
    if (ec) {
        error = "cannot create the data folder '" + folder + "': " + ec.message();
        return false;
    }
    const std::filesystem::path lockPath = options.DataDirectory / LockFileName;
    // O_CLOEXEC keeps the descriptor out of programs this process executes; an inherited copy
    // would go on holding the lock after the game had closed its own.
    const int file = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0) {
        error = "cannot open '" + lockPath.string() + "': " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of blocking until
    // the other copy quits.
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        // Kept before the close below, which may overwrite errno.
        const int reason = errno;
        ::close(file);
        error = reason == EWOULDBLOCK
                    ? "another copy of the game is already running on the data folder '" + folder +
                          "'; quit it first or give this one another --data-dir"
                    : "cannot lock the data folder '" + folder + "': " + std::strerror(reason);
        return false;
    }
    lockFile = file;
    return true;
}

void RegisterGameRecords(AssetDatabase& assets) {
    // Both lookups fetch the manager anew for each name and give null while there is no manager or
    // no database.
    assets.RegisterRecords<UniqueGuidRef>([](std::string_view name) -> const UniqueGuidRef* {
        const ConfigManager* config = ConfigManager::Instance();
        const ConfigDatabase* database = config ? config->Database() : nullptr;
        return database ? database->Identifiers.Find(name) : nullptr;
    });
    assets.RegisterRecords<FishingSiteConfig>(
        [](std::string_view name) -> const FishingSiteConfig* {
            const ConfigManager* config = ConfigManager::Instance();
            const ConfigDatabase* database = config ? config->Database() : nullptr;
            return database ? database->FindFishingSiteConfig(name) : nullptr;
        });
}

bool GameHost::Start(std::string& error) {
    if (started) {
        error = "the game is already started";
        return false;
    }
    if (!Application::Current()) {
        error = "no running application to start the game in";
        return false;
    }
    ResetAllSingletons();

    // A host that is started again still holds its lock and must not take it twice: flock treats a
    // second open of the same file as a rival, even within one process.
    if (lockFile < 0 && !LockDataDirectory(error)) return false;
    store = SqliteKeyValueStore::Open(StorePath(), error);
    if (!store) return false;
    Faunel::Data::Database::Install(store.get());
    // Set as soon as the store is installed, not at the end. A failure further down returns false
    // but leaves Shutdown with work to do, and until that has run another Start is refused.
    started = true;

    analytics = std::make_unique<FileAnalytics>(options.DataDirectory.string());
    notifications = std::make_unique<FileNotifications>(options.DataDirectory.string());
    Platform::InstallAnalytics(analytics.get());
    Platform::InstallNotifications(notifications.get());
    Platform::InstallHaptics(&haptics);

    ConfigManager* config = ConfigManager::Instance();
    if (!config || !config->LoadFrom(options.ContentDirectory / "config", error)) {
        // With no manager LoadFrom never ran, so there may be no message yet.
        if (error.empty()) error = "the configuration manager is not available";
        return false;
    }
    SoundPlayer::Instance().Configure(config->Audio);

    // The hook captures this, so it has to be removed before the host goes away; Shutdown does
    // that.
    interfaceHook = Application::Current()->AddHook(
        FrameStage::PlatformEvents,
        [this] {
            interfaceEvents.Process(Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                                    Input::PointerPosition());
        },
        50);

    RegisterGameComponents();
    assets = std::make_unique<AssetDatabase>(options.ContentDirectory.string());
    RegisterGameRecords(*assets);
    if (!assets->LoadScene(options.FirstScene, error)) return false;
    return true;
}

bool GameHost::Shutdown() {
    // The flag is set only after the store has opened, so past this line the store is not null and
    // can be flushed without a check.
    if (!started) return true;
    started = false;
    if (Application* app = Application::Current()) {
        // Zero means Start failed before it added the hook, for example on an unreadable
        // configuration.
        if (interfaceHook) app->RemoveHook(interfaceHook);
        interfaceHook = 0;
        // The components' last saves need the store and the services installed below.
        app->Tweens().KillAll(false);
        app->GetWorld().Clear();
    }
    assets.reset();
    // Only the global pointers are cleared here. The analytics and notification objects stay with
    // the host, so their accessors still work after the session has ended.
    Platform::InstallHaptics(nullptr);
    Platform::InstallNotifications(nullptr);
    Platform::InstallAnalytics(nullptr);
    // The world's last saves may have met a full disk or a lock; one more try, and its outcome
    // is the session's.
    const bool saved = store->Flush();
    // Uninstalled before the reset, so the global pointer never refers to a destroyed store.
    Faunel::Data::Database::Install(nullptr);
    store.reset();
    ResetAllSingletons();
    return saved;
}
