/*
 * Sells upgrade levels and staff hires, for money or for a watched reward ad. A purchase first
 * checks that gameplay data exists and that the item can be had, then takes the payment and
 * changes the state record, which the caller owns and passes by reference. The checks come before
 * payment because nothing here gives money back. Both ways of buying an upgrade meet in
 * CompleteUpgradePurchase, and both ways of hiring in AnnounceHire, so feedback and analytics are
 * the same however the player paid.
 */
#include "game/upgrades/UpgradePurchases.h"

#include <string>

#include "engine/core/Log.h"
#include "game/config/SiteConfigs.h"
#include "game/config/UpgradeConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/StateChangePublisher.h"
#include "game/persistence/UpgradeStateExtensions.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"
#include "game/world/GameplayInterfaces.h"

namespace UpgradePurchases {
namespace {

using Faunel::Data::GameplayData;
using Faunel::Data::StaffSiteStateData;
using Faunel::Data::StateChangePublisher;
using Faunel::Data::UpgradeState;

GameplayData* DataOf(IGameplayManager& manager, const char* operation) {
    GameplayData* data = manager.Data();
    // The operation name serves only the warning; callers still have to handle the null.
    if (!data)
        Log::Warning(std::string("UpgradePurchases: ") + operation + " without gameplay data");
    return data;
}

void Celebrate() {
    SoundPlayer::Instance().Shot(TYPE_SOUND::Upgrade);
    TbVibrate::Haptic(HapticKind::Success);
}

bool RoomHasPlace(const StaffSiteConfig& config, const StaffSiteStateData& room) {
    // Refusing a negative count also makes the later cast of StaffCount to size_t valid.
    return room.StaffCount >= 0 && room.StaffCount < config.MaxStaffCount;
}

// The room's site spawns whoever is missing when its record changes.
void AnnounceHire(const StaffSiteConfig& config, StaffSiteStateData& room) {
    // The caller must have raised StaffCount already, since the logged current_staff_count is read
    // from the room here.
    RunTally::Add("staffHired");
    RunTally::NoteProgress();
    Celebrate();
    room.NotifyStateChange();
    AnalyticManager::LogEvent2("hire_staff", AnalyticManager::ParameterList()
                                                 .Add("staff_type", EnumToString(config.StaffType))
                                                 .Add("current_staff_count", room.StaffCount));
}

}  // namespace

UpgradeOffer GetUpgradeOffer(const UpgradeConfig& track, const UpgradeState& state,
                             int highestUnlockedZoneIndex) {
    // Levels count from 0, so a track of five entries ends at level 4. At level 3, a zone cap of 4
    // gives OnSale and a cap of 3 gives NeedsNextZone. The end of the track is tested first, so a
    // finished track does not point the player to another zone.
    if (state.CurrentUpgradeLevel + 1 >= track.EntryCount()) return UpgradeOffer::AtHighestLevel;
    if (state.CurrentUpgradeLevel <
        track.GetMaxUpgradeLevelForZoneProgress(highestUnlockedZoneIndex))
        return UpgradeOffer::OnSale;
    return UpgradeOffer::NeedsNextZone;
}

bool StepUpgradeLevel(const UpgradeConfig& track, UpgradeState& state) {
    // A refused step leaves the tallies alone. Saving and notifying are left to
    // CompleteUpgradePurchase.
    if (!Faunel::Data::UpgradeStateExtensions::TryUgrade(state, track)) return false;
    RunTally::Add("upgradesBought");
    RunTally::NoteProgress();
    return true;
}

PurchaseResult BuyUpgradeWithMoney(IGameplayManager& manager, const UpgradeConfig& track,
                                   UpgradeState& state, StateChangePublisher& owner) {
    GameplayData* data = DataOf(manager, "BuyUpgradeWithMoney");
    if (!data) return PurchaseResult::NotOffered;
    // The level step refuses only after the money is gone, so nothing is charged that it would
    // then refuse.
    if (GetUpgradeOffer(track, state, data->GetHighestUnlockedZoneIndex()) != UpgradeOffer::OnSale)
        return PurchaseResult::NotOffered;
    // Charges the price held in the state before the level step runs. If the money is short, the
    // level stays as it was.
    if (!data->SubtractMoney(state.NextUpgradePrice)) return PurchaseResult::InsufficientMoney;
    CompleteUpgradePurchase(manager, track, state, owner);
    return PurchaseResult::Purchased;
}

PurchaseResult BuyUpgradeWithRewardOffer(IGameplayManager& manager, const UpgradeConfig& track,
                                         UpgradeState& state, StateChangePublisher& owner) {
    GameplayData* data = DataOf(manager, "BuyUpgradeWithRewardOffer");
    if (!data) return PurchaseResult::NotOffered;
    if (GetUpgradeOffer(track, state, data->GetHighestUnlockedZoneIndex()) != UpgradeOffer::OnSale)
        return PurchaseResult::NotOffered;
    // Turns true only when the reward callback has run and the level step succeeded; an ad that
    // gives no reward comes back as NotOffered.
    bool completed = false;
    AdManager::Instance().ShowAdsReward(
        [&](int) { completed = CompleteUpgradePurchase(manager, track, state, owner); },
        "GetUpgrade");
    return completed ? PurchaseResult::Purchased : PurchaseResult::NotOffered;
}

bool CompleteUpgradePurchase(IGameplayManager& manager, const UpgradeConfig& track,
                             UpgradeState& state, StateChangePublisher& owner) {
    if (!StepUpgradeLevel(track, state)) return false;
    // Saved before the owner is notified, so listeners react to a level that has already been
    // handed to the save. The analytics event below reports the new level, not the one paid from.
    manager.SaveData();
    owner.NotifyStateChange();
    Celebrate();
    AnalyticManager::LogEvent2("upgrade", AnalyticManager::ParameterList()
                                              .Add("upgrade_type", track.AnalyticFriendlyID())
                                              .Add("upgrade_level", state.CurrentUpgradeLevel));
    return true;
}

PurchaseResult HireStaffWithMoney(IGameplayManager& manager, const StaffSiteConfig& config,
                                  StaffSiteStateData& room) {
    GameplayData* data = DataOf(manager, "HireStaffWithMoney");
    if (!data || !RoomHasPlace(config, room)) return PurchaseResult::NotOffered;
    // The current head count is the index of the next price: with two hired, StaffHireCosts[2] is
    // the price of the third. MaxStaffCount may allow more places than there are prices, so the
    // list's size is checked separately and the warning names hire 3.
    const size_t hired = static_cast<size_t>(room.StaffCount);
    if (hired >= config.StaffHireCosts.size()) {
        Log::Warning("UpgradePurchases: staff room " + std::string(EnumToString(config.StaffType)) +
                     " has no price for hire " + std::to_string(hired + 1));
        return PurchaseResult::NotOffered;
    }
    if (!data->SubtractMoney(config.StaffHireCosts[hired]))
        return PurchaseResult::InsufficientMoney;
    // Raised only after the payment went through, and saved before the hire is announced.
    ++room.StaffCount;
    manager.SaveData();
    AnnounceHire(config, room);
    return PurchaseResult::Purchased;
}

PurchaseResult HireStaffWithRewardOffer(IGameplayManager& manager, const StaffSiteConfig& config,
                                        StaffSiteStateData& room) {
    if (!DataOf(manager, "HireStaffWithRewardOffer") || !RoomHasPlace(config, room))
        return PurchaseResult::NotOffered;
    AdManager::Instance().ShowAdsReward(
        [&](int) {
            AnalyticManager::LogEvent("hire_staff_with_ads");
            // Counts down one per rewarded ad. From 3, the first two ads leave 2 and 1; the third
            // reaches 0, refills the counter from the config and adds one member of staff. The <=
            // also lets a counter that starts at 0 hire on the first ad.
            if (--room.CurrentAdsWatchCountToHire <= 0) {
                room.CurrentAdsWatchCountToHire = config.AdsWatchCountToHire;
                ++room.StaffCount;
                AnnounceHire(config, room);
            }
            // Saves after each rewarded ad, not just after a hire, so a partly finished countdown
            // is kept.
            manager.SaveData();
        },
        "HireStaff");
    return PurchaseResult::Purchased;
}

}  // namespace UpgradePurchases
