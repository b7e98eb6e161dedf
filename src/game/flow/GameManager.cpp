/*
 * Owns the user document for the whole run and carries it from load to last save. Awake loads or
 * creates it, settles the start zone, arms the comeback reminder, applies the settings and enters
 * the first zone through LoadGameplayScene. That method also serves later switches, using one
 * shared time point to measure how long the zone being left was played. Pause, loss of focus and
 * quit all go through Logout, which stamps the time and saves the zone together with the user
 * document. Graphics go through a replaceable backend pointer, which is never null.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/SceneIndex.h"
#include "game/persistence/Database.h"
#include "game/services/AnalyticManager.h"
#include "game/services/PushNotificationManager.h"
#include "game/services/SoundPlayer.h"

using Faunel::Data::Database;
using Faunel::Data::GameData;

namespace {
HeadlessGraphicsSettings headlessGraphics;
IGraphicsSettings* graphics = &headlessGraphics;
}  // namespace

// The pointer is kept but not owned, so the backend has to outlive its use or be replaced by
// passing null. Installing one does not apply the current settings; UpdateGraphicSetting does
// that.
void GameManager::InstallGraphics(IGraphicsSettings* settings) {
    graphics = settings ? settings : &headlessGraphics;
}

IGraphicsSettings& GameManager::Graphics() { return *graphics; }

// The scene lookup comes first and rejects None and unknown values, so the cast to size_t only
// sees zones that have a scene. Without a loaded configuration the scene alone decides.
bool GameManager::IsPlayableZone(GameplayScene zone, const ConfigManager* config) {
    if (SceneIndex::ForGameplayScene(zone) == SCENE_INDEX::NONE) return false;
    const GameplayConfig* gameplay = config ? config->Gameplay() : nullptr;
    return !gameplay || static_cast<size_t>(zone) < gameplay->ZoneConfigs.size();
}

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    // The session is published before anything else, so code reached from the rest of Awake can
    // already find it through IGameplaySession.
    IGameplaySession::SetCurrent(this);

    if (std::optional<GameData> stored = Database::LoadData()) {
        Data = std::move(*stored);
    } else {
        // A first run, or a document that cannot be loaded, starts from defaults that are written
        // at once.
        Data = GameData();
        SaveUserData();
    }
    // Copied now because each Logout overwrites LastTimeLogOut, while the offline time has to be
    // counted from the previous run.
    offlineSince = Data.User.LastTimeLogOut;
    if (startZoneOverride != GameplayScene::None) {
        Data.User.CurrentGameplaySceneIndex = startZoneOverride;
        startZoneOverride = GameplayScene::None;
    }

    const ConfigManager* config = ConfigManager::Instance();
    // A saved zone that the game does not have (an older or edited save) would leave the game on
    // the splash scene for good.
    if (!IsPlayableZone(Data.User.CurrentGameplaySceneIndex, config)) {
        Log::Warning("GameManager: the saved zone " +
                     std::to_string(static_cast<int>(Data.User.CurrentGameplaySceneIndex)) +
                     " is not a zone of this game; starting in the first zone");
        Data.User.CurrentGameplaySceneIndex = GameplayScene::Carnivore;
    }

    // With 60 configured minutes this gives 60 * 60 + 1800 = 5400 s. The sum is made in 64 bits:
    // 35791365 minutes would come to 2147483700 s, just over the int maximum of 2147483647, and is
    // clamped to it.
    const int remindMinutes =
        config ? config->Game.MaxOfflineRemindMinute : GameConfig().MaxOfflineRemindMinute;
    const int64_t remindSeconds = int64_t(remindMinutes) * 60 + ComebackReminderExtraSeconds;
    secondToRemindComeback = static_cast<int>(std::clamp<int64_t>(
        remindSeconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (secondToRemindComeback != remindSeconds)
        Log::Warning("GameManager: a comeback reminder " + std::to_string(remindMinutes) +
                     " minutes away cannot be scheduled; it comes in " +
                     std::to_string(secondToRemindComeback) + " s");

    // Once permission has been asked for, the reminder is moved on at every start; before that,
    // only the request is made.
    if (Data.Setting.RequestedPN) {
        SetupOfflineReminder();
    } else if (PushNotificationManager* notifications = PushNotificationManager::Instance()) {
        notifications->StartRequest();
    }

    if (IPanelManager* panels = IPanelManager::Find()) panels->Init();

    OfflineIncomeChecked = false;

    // Called directly as well as dispatched, so the settings take effect even when there is no
    // event manager.
    UpdateGraphicSetting();
    if (EventGlobalManager* events = EventGlobalManager::Instance())
        events->OnUpdateSetting.Dispatch();

    // Set just before the first load, so the play time computed there is close to zero and not the
    // time since the clock began.
    gameplaySceneEnterTimePoint = Time::UnscaledSeconds();
    LoadGameplayScene(Data.User.CurrentGameplaySceneIndex, true);
    GameInited = true;
}

void GameManager::OnEnable() {
    EventGlobalManager* events = EventGlobalManager::Instance();
    if (!events) return;
    // The manager subscribed to is remembered, so OnDisable removes the listener from that same
    // one, if it still exists.
    settingEvents = events;
    settingListener = events->OnUpdateSetting.AddListener([this] { UpdateGraphicSetting(); });
}

void GameManager::OnDisable() {
    if (EventGlobalManager* events = settingEvents.Get())
        events->OnUpdateSetting.RemoveListener(settingListener);
    settingEvents = nullptr;
    settingListener = 0;
}

void GameManager::SetupOfflineReminder() {
    if (PushNotificationManager* notifications = PushNotificationManager::Instance()) {
        notifications->CancelNotification(PushNotificationType::REMIND_COMEBACK);
        notifications->ScheduleNotification(PushNotificationType::REMIND_COMEBACK,
                                            ComebackReminderText, secondToRemindComeback);
    }
    SaveUserData();
}

void GameManager::UpdateGraphicSetting() {
    IGraphicsSettings& screen = Graphics();
    // Halved from the display's own size: halving the current one would shrink the picture
    // again with every settings change.
    if (Data.Setting.HighPerformance) {
        // Full mode runs at 60 frames and native size; the other at 30 frames and half of each
        // side, so 1280x720 becomes 640x360.
        screen.SetTargetFrameRate(60);
        screen.SetResolution(screen.NativeWidth(), screen.NativeHeight(), true);
    } else {
        screen.SetTargetFrameRate(30);
        screen.SetResolution(screen.NativeWidth() / 2, screen.NativeHeight() / 2, true);
    }
    // The volumes follow the same settings record, so they are applied with it.
    SoundPlayer::Instance().SetVolumes(Data.Setting.MusicVolume, Data.Setting.SoundVolume);
}

void GameManager::LoadGameplayScene(GameplayScene gameplayScene, bool initialLoad) {
    if (gameplayScene == GameplayScene::None) return;
    const SCENE_INDEX scene = SceneIndex::ForGameplayScene(gameplayScene);
    if (scene == SCENE_INDEX::NONE) {
        Log::Warning("GameManager: zone " + std::to_string(static_cast<int>(gameplayScene)) +
                     " does not exist; no scene loaded");
        return;
    }

    // Entering at 100.0 s and switching at 160.5 s gives 60.5 s for the zone left, and the new
    // zone counts from 160.5. The difference is taken in double and only then narrowed, which
    // keeps it exact late in a long run.
    const double now = Time::UnscaledSeconds();
    gameplayScenePlayTime = static_cast<float>(now - gameplaySceneEnterTimePoint);
    gameplaySceneEnterTimePoint = now;

    // Must run before CurrentGameplaySceneIndex changes below, as it reports the zone being left.
    // The initial load leaves no zone, so nothing is reported.
    if (!initialLoad) LogZoneSession(Data.User.CurrentGameplaySceneIndex, gameplayScenePlayTime);

    if (IPanelManager* panels = IPanelManager::Find()) panels->ClearGUI(true);

    Data.User.CurrentGameplaySceneIndex = gameplayScene;
    if (LoadingManager* loading = LoadingManager::Instance()) loading->LoadScene(scene, {}, false);
}

void GameManager::Logout() {
    Data.User.LastTimeLogOut = Clock::Now();
    {
        // The log-out time and the zoo it belongs to reach disk together.
        Database::SaveTogether together;
        if (IGameplayManager* zone = IGameplayManager::Instance()) zone->SaveData();
        SaveUserData();
    }
    LogZoneSession(Data.User.CurrentGameplaySceneIndex, CurrentZoneSeconds());
}

bool GameManager::SaveUserData() { return Database::SaveData(Data); }

float GameManager::CurrentZoneSeconds() const {
    return static_cast<float>(Time::UnscaledSeconds() - gameplaySceneEnterTimePoint);
}

void GameManager::LogZoneSession(GameplayScene zone, float seconds) const {
    AnalyticManager::LogEvent2("game_session_played",
                               AnalyticManager::ParameterList(2)
                                   .Add("gameplay_scene_name", SceneIndex::GameplaySceneName(zone))
                                   .Add("session_time", static_cast<double>(seconds)));
}

std::string GameManager::GameVersion() const {
    return GameSetting.GameVersion + "." + std::to_string(GameSetting.BundleVersion) + "." +
           std::to_string(GameSetting.BuildVersion);
}

bool GameManager::NetworkAvailable() { return Platform::IsInternetReachable(); }

void GameManager::OnApplicationPause(bool paused) {
    if (paused) Logout();
}

void GameManager::OnApplicationFocus(bool focused) {
    if (!focused) Logout();
}

void GameManager::OnApplicationQuit() {
    // A count at the top of the range (an edited save) stays there instead of wrapping around.
    if (Data.User.SessionPlayed < std::numeric_limits<int>::max()) Data.User.SessionPlayed += 1;
    Logout();
    Singleton<GameManager>::OnApplicationQuit();
}
