/*
 * Answers whether an upgrade or a hire is still on offer and whether the current money covers it.
 * The two item classes work both answers out afresh from the referenced records at each call, so
 * they follow changes of level, staff count or money. The group combines several such answers and
 * shortens its list when asked about purchase.
 */
#include "game/persistence/PurchaseInfo.h"

#include <algorithm>

#include "game/config/SiteConfigs.h"
#include "game/config/UpgradeConfig.h"
#include "game/persistence/GameplayData.h"

namespace Faunel::Data::Purchase {

UpgradeItemPurchaseInfo::UpgradeItemPurchaseInfo(const GameplayData& gameplayData,
                                                 const UpgradeConfig& upgradeConfig,
                                                 const UpgradeState& upgradeState)
    : gameplayData(gameplayData), upgradeConfig(upgradeConfig), upgradeState(upgradeState) {}

bool UpgradeItemPurchaseInfo::IsObservable() {
    // Levels count from 0: with 4 entries, level 2 still has a next level and level 3 does not.
    return upgradeState.CurrentUpgradeLevel < upgradeConfig.EntryCount() - 1;
}

bool UpgradeItemPurchaseInfo::IsPurchasable() {
    // The level is not checked here. At the last level the stored price is 0, which any balance of
    // 0 or more covers, so ask IsObservable first.
    return gameplayData.Money >= upgradeState.NextUpgradePrice;
}

StaffHireItemPurchaseInfo::StaffHireItemPurchaseInfo(const GameplayData& gameplayData,
                                                     const StaffSiteConfig& config,
                                                     const StaffSiteStateData& stateData)
    : gameplayData(gameplayData), config(config), stateData(stateData) {}

bool StaffHireItemPurchaseInfo::IsObservable() {
    return stateData.StaffCount < config.MaxStaffCount;
}

bool StaffHireItemPurchaseInfo::IsPurchasable() {
    const int hired = stateData.StaffCount;
    // A cost table shorter than the room's capacity cannot price the next hire.
    if (hired < 0 || hired >= static_cast<int>(config.StaffHireCosts.size())) return false;
    // The number already hired is the index of the next price: with 2 hired, entry 2 prices the
    // third hire.
    return gameplayData.Money >= config.StaffHireCosts[static_cast<size_t>(hired)];
}

PurchaseInfoGroup::PurchaseInfoGroup(std::vector<std::shared_ptr<IPurchaseInfo>> infos)
    : purchaseInfos(std::move(infos)) {
    // Null entries must go now, because the group's later passes dereference each one unchecked.
    std::erase(purchaseInfos, nullptr);
}

bool PurchaseInfoGroup::IsPurchasable() {
    // Dropping finished infos first keeps a completed upgrade's price of 0 from making the whole
    // group look purchasable.
    std::erase_if(purchaseInfos, [](const auto& info) { return !info->IsObservable(); });
    return std::any_of(purchaseInfos.begin(), purchaseInfos.end(),
                       [](const auto& info) { return info->IsPurchasable(); });
}

}  // namespace Faunel::Data::Purchase
