/*
 * Works out the three incomes earned without the player and pays out the idle one. Each of the
 * three instance methods collects its inputs from the registry (the saved data, the configuration,
 * the working sites) and hands them to a static formula that depends on its arguments alone. Money
 * is computed in float, cut to int by TruncateToInt and scaled through Multiplied, so a large
 * value stops at the int limits instead of wrapping. The two checks return 0 when nothing is due,
 * and both change state as they run: one uses up the session's claim, the other the zone's idle
 * time.
 */
#include "game/flow/IncomeCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameData.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/Site.h"
#include "game/sites/SiteKinds.h"

namespace {

// Toward zero, as the formulas ask; a value beyond the int range (a runaway configuration) is
// held at its end instead of being undefined.
int TruncateToInt(float value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // The int maximum rounds up to 2147483648 as a float, so the test must be >=: that value is
    // already one too large to cast.
    if (value >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int Multiplied(int amount, int multiplier) {
    // Two ints multiplied in 64 bits cannot overflow: 2,000,000,000 times 2 gives 4,000,000,000,
    // which is then held at 2,147,483,647.
    const int64_t product = static_cast<int64_t>(amount) * multiplier;
    return static_cast<int>(std::clamp<int64_t>(product, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::vector<Site*> Enclosures(const GameplayManager& registry) {
    std::vector<Site*> zoos;
    for (Site* site : registry.Sites())
        if (SiteKindOf(site->SiteType()).Has(SiteRole::Enclosure)) zoos.push_back(site);
    return zoos;
}

}  // namespace

int IncomeCalculator::OfflineIncomeAmount(const OfflineIncomeConfig& config, int64_t secondsAway,
                                          int money) {
    const int min = config.OfflineTimeMinMax.x;
    const int max = config.OfflineTimeMinMax.y;
    if (secondsAway < min) return 0;
    float t = 0.0f;
    // Equal bounds would divide by zero; t then stays 0 and the lower percentage applies.
    if (min != max)
        t = std::clamp(static_cast<float>(secondsAway - min) / static_cast<float>(max - min), 0.0f,
                       1.0f);
    const glm::vec2 percent = config.IncomePercentMinMax;
    // With times 100 to 300 and percentages 0.25 to 0.75, 200 seconds away give t = 0.5 and a
    // share of 0.5; of 1001 money that is 500.5, paid as 500.
    const float pct = percent.x + (percent.y - percent.x) * t;
    return TruncateToInt(pct * static_cast<float>(money));
}

int IncomeCalculator::IdleIncomeAmount(const IdleIncomeConfig& config, float idleSeconds,
                                       int staffCount, int zooSiteCount) {
    if (idleSeconds < static_cast<float>(config.IdleTimeMinMax.x)) return 0;
    const float idle = std::min(idleSeconds, static_cast<float>(config.IdleTimeMinMax.y));
    // Must come before the clamp, which would otherwise lift an unstaffed zone to the minimum
    // income.
    if (staffCount == 0) return 0;
    // For 100 idle seconds, 2 staff at 0.5, 4 enclosures at 0.25, a base of 3 and a coefficient of
    // 0.5: 100 * 2 * 2 * 3 * 0.5 = 600.
    const float raw =
        config.AdjustCoefficient *
        (((idle * (config.staffCountPercentIncrease * static_cast<float>(staffCount) + 1.0f)) *
          (config.zooSiteCountPercentIncrease * static_cast<float>(zooSiteCount) + 1.0f)) *
         static_cast<float>(config.BaseRewardAmount));
    const int low = config.IdleIncomeMinMax.x;
    // std::clamp is undefined when low exceeds high, so with reversed bounds the amount becomes x.
    const int high = std::max(config.IdleIncomeMinMax.x, config.IdleIncomeMinMax.y);
    return std::clamp(TruncateToInt(raw), low, high);
}

int IncomeCalculator::ATMMoneyAmount(int incomeMultiplier, float enclosureWeight, int baseAmount,
                                     int extraPerWeight) {
    // The fraction is dropped before the multiplier is applied: weight 2.25 at 10 each on a base
    // of 100 gives 122.5, cut to 122, and times 3 that is 366, not 367.
    const int share = TruncateToInt(enclosureWeight * static_cast<float>(extraPerWeight) +
                                    static_cast<float>(baseAmount));
    return Multiplied(share, incomeMultiplier);
}

int IncomeCalculator::CheckOfflineIncome() {
    IGameplaySession* session = IGameplaySession::Current();
    // Claiming comes ahead of the data and tutorial checks, so a run that starts inside the
    // tutorial has used its check even if the tutorial ends later.
    if (!session || !session->ClaimOfflineIncomeCheck()) return 0;
    const Faunel::Data::GameplayData* data = registry.Data();
    const GameplayConfig* config = registry.Config();
    if (!data || !config || !data->TutorialFinished) return 0;

    const double away = Clock::Now().SecondsSince(session->OfflineSince());
    const auto seconds = static_cast<int64_t>(away);
    const int amount = OfflineIncomeAmount(config->OfflineIncome, seconds, data->Money);
    if (amount < 1) return 0;
    Log::Info("Offline income: " + std::to_string(amount) + " for " + std::to_string(seconds) +
              " s away");
    World* world = World::Current();
    // The held money is not changed here, so the returned amount is what was announced, not what
    // was paid.
    if (auto* screens = world ? world->FindObjectOfType<IGameplayScreens>() : nullptr)
        screens->ShowOfflineIncomePopup(amount);
    else
        Log::Warning("IncomeCalculator: no panels to pay the offline income of " +
                     std::to_string(amount) + " through");
    return amount;
}

int IncomeCalculator::CheckIdleIncome() {
    Faunel::Data::GameplayData* data = registry.Data();
    const GameplayConfig* config = registry.Config();
    if (!data || !config || !data->TutorialFinished) return 0;

    const int zone = static_cast<int>(registry.ZoneID());
    const float idle = data->GetZoneIdleTime(zone);
    // The time is used up whatever follows: a stay away too short to earn, or a zone with no staff
    // or checkout, does not carry it over to the next start.
    data->ResetZoneIdleTime(zone);

    const int amount = IdleIncomeAmount(config->IdleIncome, idle, registry.GetStaffCount(),
                                        static_cast<int>(Enclosures(registry).size()));
    if (amount <= 0) return 0;
    const ZoneConfig* zoneConfig = registry.CurrentZoneConfig();
    // The multiplier comes after the clamp, so the sum paid can exceed the configured maximum.
    const int paid = Multiplied(amount, zoneConfig ? zoneConfig->IncomeMultipler : 1);
    auto* checkout = dynamic_cast<CheckoutSite*>(registry.CheckoutSite());
    if (!checkout) {
        Log::Warning("IncomeCalculator: no checkout works in this zone; the idle income of " +
                     std::to_string(paid) + " has nowhere to go");
        return 0;
    }
    checkout->AddMoney(paid);
    return paid;
}

int IncomeCalculator::CalculateATMMoneyAmount() const {
    const Faunel::Data::GameplayData* data = registry.Data();
    const GameplayConfig* config = registry.Config();
    if (!data || !config || !data->TutorialFinished) return TutorialATMMoneyAmount;
    float weight = 0.0f;
    // An enclosure whose configuration is of another type adds no weight; with no enclosures the
    // payout is the base amount times the multiplier.
    for (const Site* zoo : Enclosures(registry))
        if (const auto* record = dynamic_cast<const ZooSiteConfig*>(zoo->Config()))
            weight += record->VisitRewardMultiplier;
    const ZoneConfig* zone = registry.CurrentZoneConfig();
    return ATMMoneyAmount(zone ? zone->IncomeMultipler : 1, weight, config->ATMBaseRewardAmount,
                          config->ATMZooCountExtraRewardAmount);
}
