#pragma once

#include <string>

#include "engine/pool/EventRelay.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TbGameSetting.h"
#include "game/persistence/GameData.h"
#include "game/world/GameplayInterfaces.h"

class ConfigManager;

// The render backend's frame rate and screen mode, as the graphics setting changes them.
class IGraphicsSettings {
public:
    virtual ~IGraphicsSettings() = default;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The display's own size, which the resolution setting does not change.
    virtual int NativeWidth() const = 0;
    virtual int NativeHeight() const = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
    virtual void SetResolution(int width, int height, bool fullScreen) = 0;
};

// Without a window nothing is drawn; the mode is only remembered, the screen taking the size it
// was given as a real one would.
class HeadlessGraphicsSettings final : public IGraphicsSettings {
public:
    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    int NativeWidth() const override { return NativeSize[0]; }
    int NativeHeight() const override { return NativeSize[1]; }
    void SetTargetFrameRate(int framesPerSecond) override { TargetFrameRate = framesPerSecond; }
    void SetResolution(int w, int h, bool fullScreen) override {
        width = w;
        height = h;
        FullScreen = fullScreen;
    }
    int TargetFrameRate = -1;
    bool FullScreen = false;

private:
    static constexpr int NativeSize[2] = {1280, 720};
    int width = NativeSize[0];
    int height = NativeSize[1];
};

// Lives for the whole run, from the first scene on: owns the user document, schedules the
// comeback reminder, applies the graphics mode, switches zones and saves the user document when
// the application is paused, loses focus or quits.
class GameManager final : public Singleton<GameManager>, public IGameplaySession {
public:
    static constexpr const char* ComebackReminderText = "Your zoo needs a manager. Play now!";
    // The reminder comes this long after the configured minutes.
    static constexpr int ComebackReminderExtraSeconds = 1800;

    Faunel::Data::GameData Data;
    TbGameSetting GameSetting;
    bool GameInited = false;
    bool OfflineIncomeChecked = false;
    // The log-out time the user document held when this run began.
    LocalDateTime offlineSince;

    // Null puts back the headless one.
    static void InstallGraphics(IGraphicsSettings* graphics);
    static IGraphicsSettings& Graphics();

    // The zone to start in instead of the one last played (the command line's --zone); taken
    // once, by the next manager to wake.
    static void OverrideStartZone(GameplayScene zone) { startZoneOverride = zone; }

    // Switches to a zone; None and values that are not zones do nothing.
    void LoadGameplayScene(GameplayScene gameplayScene, bool initialLoad) override;
    // Stamps the log-out time, saves the user document and reports the zone session.
    void Logout();
    // Cancels the comeback reminder and schedules it again, then saves.
    void SetupOfflineReminder() override;
    void UpdateGraphicSetting();

    std::string GameVersion() const;
    static bool NetworkAvailable();
    int SecondToRemindComeback() const { return secondToRemindComeback; }
    // Unscaled seconds since the current zone was entered.
    float CurrentZoneSeconds() const override;

    // IGameplaySession
    Faunel::Data::UserData& User() override { return Data.User; }
    Faunel::Data::SettingData& Settings() override { return Data.Setting; }
    float GameplayScenePlayTime() const override { return gameplayScenePlayTime; }
    bool SaveUserData() override;
    std::string AppVersion() const override { return GameSetting.GameVersion; }
    bool ClaimOfflineIncomeCheck() override {
        if (OfflineIncomeChecked) return false;
        OfflineIncomeChecked = true;
        return true;
    }
    LocalDateTime OfflineSince() override { return offlineSince; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    template <class A>
    void Describe(A& a) {
        a("GameSetting", GameSetting);
    }

private:
    // A zone with a scene and, when the configuration is loaded, a zone record.
    static bool IsPlayableZone(GameplayScene zone, const ConfigManager* config);
    static inline GameplayScene startZoneOverride = GameplayScene::None;
    void LogZoneSession(GameplayScene zone, float seconds) const;

    float gameplayScenePlayTime = 0.0f;
    double gameplaySceneEnterTimePoint = 0.0;
    int secondToRemindComeback = 0;
    Ref<EventGlobalManager> settingEvents;
    EventRelay::ListenerId settingListener = 0;
};
