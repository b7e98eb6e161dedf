/*
 * Starts analytics and attribution side by side. Analytics waits for a dependency check, whose
 * callback stores the service handle and then runs InitializeAnalytics, while attribution is
 * configured straight away with a key read from a file. A failed check leaves IsInitialized false,
 * and attribution does not depend on it.
 */
#include "game/services/GameServices.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/foundation/GameConst.h"
#include "game/foundation/TbDebug.h"
#include "game/foundation/TbGameSetting.h"
#include "game/services/AnalyticManager.h"
#include "game/world/GameplayInterfaces.h"

namespace {

DesktopAttribution desktopAttribution;
// Never null, so Attribution can dereference it. An installed service is not owned and must
// outlive its use here.
IAttributionService* attribution = &desktopAttribution;

int DayOfYear(const LocalDateTime& when) {
    static constexpr int daysBeforeMonth[] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
    const LocalDateTime::Fields f = when.Split();
    const bool leap = (f.year % 4 == 0 && f.year % 100 != 0) || f.year % 400 == 0;
    // 1 March is 59 + 1 = 60 in a common year and 61 in a leap year.
    return daysBeforeMonth[f.month - 1] + f.day + (leap && f.month > 2 ? 1 : 0);
}

}  // namespace

void GameServices::InstallAttribution(IAttributionService* service) {
    attribution = service ? service : &desktopAttribution;
}

IAttributionService& GameServices::Attribution() { return *attribution; }

void GameServices::Start() {
    // Messaging: a desktop gets no registration token, so enabling its registration is nothing.

    Ref<GameServices> self(this);
    // The callback holds a Ref instead of `this`, so it can tell when the component is gone by the
    // time the check answers.
    Platform::Analytics().CheckDependencies([self](int status) {
        GameServices* services = self.Get();
        if (!services) return;
        if (status != 0) {
            Log::Error("GameServices: the analytics service cannot be used (status " +
                       std::to_string(status) + "); analytics stays off");
            return;
        }
        services->appHandle = &Platform::Analytics();
        services->InitializeAnalytics();
    });

    std::filesystem::path file = ServicesFile;
    if (file.empty())
        if (AssetDatabase* assets = AssetDatabase::Current())
            file = GameConst::ServicesFile(assets->DataDirectory());
    // Without a file the key is empty, and the service is still initialised and started.
    const std::string key = file.empty() ? std::string() : GameConst::ReadAttributionAppKey(file);
    IAttributionService& service = Attribution();
    service.SetDebugMode(false);
    service.Initialize(key, "");
    service.Start();
}

void GameServices::InitializeAnalytics() {
    // Must come first: SetUserProperty drops its call unless both this flag and appHandle are set.
    initialized = true;
    TbDebug::Log("GameServices: analytics is ready");
    AnalyticManager::SetUserProperty("last_login", std::to_string(DayOfYear(Clock::Now())));
    const IGameplaySession* session = IGameplaySession::Current();
    AnalyticManager::SetUserProperty("app_version",
                                     session ? session->AppVersion() : TbGameSetting().GameVersion);
    appHandle->SetSessionTimeoutSeconds(AnalyticsSessionTimeoutSeconds);
}
