#pragma once

class IGameplayManager;
class UpgradeConfig;
struct StaffSiteConfig;

namespace Faunel::Data {
class StaffSiteStateData;
class StateChangePublisher;
struct UpgradeState;
}  // namespace Faunel::Data

// What the upgrade panels show for the next level of a track.
enum class UpgradeOffer {
    // The track is fully bought: the current value with its maximum mark.
    AtHighestLevel,
    // The money and reward-offer buttons.
    OnSale,
    // Bought as far as the unlocked zones allow: the prompt to unlock the next zone.
    NeedsNextZone,
};

enum class PurchaseResult {
    // Done: the buying item refreshes its look.
    Purchased,
    // Refused for want of money; the insufficient-money notice went out.
    InsufficientMoney,
    // Nothing on sale here (fully bought, capped by the zones, room full): nothing charged.
    NotOffered,
};

// The purchases behind the upgrade and hiring panels and the upgrade floor regions: money is
// taken first, then the level or the hire is applied, the game saved and the owner's record told
// so that the new value is applied. Every operation answers at once; reward offers are granted
// before their call returns.
namespace UpgradePurchases {

// `highestUnlockedZoneIndex` is the gameplay data's GetHighestUnlockedZoneIndex.
UpgradeOffer GetUpgradeOffer(const UpgradeConfig& track, const Faunel::Data::UpgradeState& state,
                             int highestUnlockedZoneIndex);

// The level step every purchase of a level goes through, counted as "upgradesBought": false,
// and nothing changed, at the track's last level. Takes no money and tells nobody.
bool StepUpgradeLevel(const UpgradeConfig& track, Faunel::Data::UpgradeState& state);

// The panel's money button: charges NextUpgradePrice, then completes the purchase.
PurchaseResult BuyUpgradeWithMoney(IGameplayManager& manager, const UpgradeConfig& track,
                                   Faunel::Data::UpgradeState& state,
                                   Faunel::Data::StateChangePublisher& owner);
// The panel's reward-offer button ("GetUpgrade"): the level without money.
PurchaseResult BuyUpgradeWithRewardOffer(IGameplayManager& manager, const UpgradeConfig& track,
                                         Faunel::Data::UpgradeState& state,
                                         Faunel::Data::StateChangePublisher& owner);
// The level step once paid for, then save, tell `owner` (the player's or the zone staff's
// record), sound, haptic and the "upgrade" event. False at the last level.
bool CompleteUpgradePurchase(IGameplayManager& manager, const UpgradeConfig& track,
                             Faunel::Data::UpgradeState& state,
                             Faunel::Data::StateChangePublisher& owner);

// The next hire of a staff room at StaffHireCosts[StaffCount]; the room's site spawns the new
// member when told. Every hire counts as "staffHired".
PurchaseResult HireStaffWithMoney(IGameplayManager& manager, const StaffSiteConfig& config,
                                  Faunel::Data::StaffSiteStateData& room);
// One granted "HireStaff" reward offer towards the next hire; every AdsWatchCountToHire-th one
// hires. Purchased means the reward was counted, whether or not it hired.
PurchaseResult HireStaffWithRewardOffer(IGameplayManager& manager, const StaffSiteConfig& config,
                                        Faunel::Data::StaffSiteStateData& room);

}  // namespace UpgradePurchases
