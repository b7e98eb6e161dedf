/*
 * Brings the game up and takes it down inside an Application that must already be running. Start
 * resets the singletons, opens the store, installs the platform services, loads the configuration,
 * registers the components and loads the first scene last. Shutdown clears the world while the
 * store and services are still installed, and only then withdraws them. The `started` flag tells
 * whether there is anything to undo.
 */
#include "game/flow/GameHost.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/EngineComponents.h"
#include "engine/core/Log.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/tween/TweenManager.h"
#include "game/animation/AnimationComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/items/ItemComponents.h"
#include "game/player/PlayerComponents.h"
#include "game/regions/RegionComponents.h"
#include "game/flow/LoadingManager.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/persistence/Database.h"
#include "game/services/GameServices.h"
#include "game/services/PushNotificationManager.h"
#include "game/services/SoundPlayer.h"

GameHost::GameHost(Options opts) : options(std::move(opts)) {}

GameHost::~GameHost() { Shutdown(); }

void GameHost::RegisterComponents() {
    RegisterEngineComponents();
    RegisterItemComponents();
    RegisterRegionComponents();
    RegisterPlayerComponents();
    RegisterCameraComponents();
    RegisterAnimationComponents();
    GameplayManager::RegisterComponent();
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<GUIManager>("GUIManager");
    ComponentRegistry::Register<PlayScreen>("PlayScreen");
    ComponentRegistry::Register<GameServices>("GameServices");
    ComponentRegistry::Register<LoadingManager>("LoadingManager");
    ComponentRegistry::Register<PushNotificationManager>("PushNotificationManager");
    ComponentRegistry::Register<EventGlobalManager>("EventGlobalManager");
}

// Called both before a start and at the end of a shutdown, so that a new run in the same process
// doesn't pick up state from the previous one.
void GameHost::ResetSingletons() {
    Singleton<GameManager>::ResetStaticState();
    Singleton<GameServices>::ResetStaticState();
    Singleton<LoadingManager>::ResetStaticState();
    Singleton<PushNotificationManager>::ResetStaticState();
    Singleton<EventGlobalManager>::ResetStaticState();
    Singleton<ConfigManager>::ResetStaticState();
    Singleton<GUIManager>::ResetStaticState();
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
    ResetSingletons();

    store = SqliteKeyValueStore::Open(StorePath(), error);
    if (!store) return false;
    Faunel::Data::Database::Install(store.get());
    // Set here and not at the end, so that Shutdown also undoes a start that fails in a later
    // step. Until it has run, another Start is refused.
    started = true;

    analytics = std::make_unique<FileAnalytics>(options.DataDirectory.string());
    notifications = std::make_unique<FileNotifications>(options.DataDirectory.string());
    // The platform gets raw pointers while ownership stays with the host, so Shutdown has to
    // withdraw them.
    Platform::InstallAnalytics(analytics.get());
    Platform::InstallNotifications(notifications.get());
    Platform::InstallHaptics(&haptics);

    ConfigManager* config = ConfigManager::Instance();
    if (!config || !config->LoadFrom(options.ContentDirectory / "config", error)) {
        // A message that is already set is kept; the general one fills in when it is empty.
        if (error.empty()) error = "the configuration manager is not available";
        return false;
    }
    SoundPlayer::Instance().Configure(config->Audio);

    // Must precede LoadScene, since scenes refer to components by their registered names.
    RegisterComponents();
    assets = std::make_unique<AssetDatabase>(options.ContentDirectory.string());
    if (!assets->LoadScene(options.FirstScene, error)) return false;
    return true;
}

void GameHost::Shutdown() {
    if (!started) return;
    // Cleared first, so a repeated call, such as the destructor's after an explicit Shutdown, does
    // nothing.
    started = false;
    if (Application* app = Application::Current()) {
        // The components' last saves need the store and the services installed below.
        app->Tweens().KillAll(false);
        app->GetWorld().Clear();
    }
    assets.reset();
    Platform::InstallHaptics(nullptr);
    Platform::InstallNotifications(nullptr);
    Platform::InstallAnalytics(nullptr);
    // Withdrawn before the store is destroyed, so the database isn't left with a dangling pointer.
    Faunel::Data::Database::Install(nullptr);
    store.reset();
    ResetSingletons();
}
