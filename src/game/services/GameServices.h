#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "game/foundation/Singleton.h"

class IAnalyticsService;

// The install-attribution service. The key it is started with is a secret of the build: it is
// handed over and never kept or written anywhere by the game.
class IAttributionService {
public:
    virtual ~IAttributionService() = default;
    virtual void SetDebugMode(bool on) = 0;
    virtual void Initialize(std::string_view developerKey, std::string_view appId) = 0;
    virtual void Start() = 0;
};

// A desktop has no install to attribute; it notes that the service was brought up and whether it
// had a key to do so.
class DesktopAttribution final : public IAttributionService {
public:
    void SetDebugMode(bool on) override { DebugMode = on; }
    void Initialize(std::string_view developerKey, std::string_view appId) override {
        HadKey = !developerKey.empty();
        AppId = std::string(appId);
        Initialized = true;
    }
    void Start() override { Started = Initialized; }
    bool DebugMode = true;
    bool HadKey = false;
    bool Initialized = false;
    bool Started = false;
    std::string AppId;
};

// Brings up the outside services when the game starts: messaging, analytics (whose readiness
// gates every analytics call) and attribution. Lives across scenes.
class GameServices final : public Singleton<GameServices> {
public:
    static constexpr int AnalyticsSessionTimeoutSeconds = 30 * 60;

    // Null puts back the desktop one.
    static void InstallAttribution(IAttributionService* attribution);
    static IAttributionService& Attribution();

    // True only once the analytics dependency check has succeeded.
    bool IsInitialized() const { return initialized && appHandle != nullptr; }
    const std::string& PushToken() const { return pushToken; }
    // The messaging service reports its registration token here.
    void OnTokenReceived(std::string token) { pushToken = std::move(token); }

    // Where the attribution key is read; by default config/services.json of the assets' data
    // directory.
    std::filesystem::path ServicesFile;

    void Start() override;

private:
    void InitializeAnalytics();

    IAnalyticsService* appHandle = nullptr;
    bool initialized = false;
    std::string pushToken;
};
