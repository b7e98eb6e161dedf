/*
 * Builds the starting state of an upgrade track and moves it up one level at a time, keeping the
 * stored price that of the level after the current one.
 */
#include "game/persistence/UpgradeStateExtensions.h"

#include "game/config/UpgradeConfig.h"

namespace Faunel::Data {

UpgradeState UpgradeStateExtensions::CreateDefaultFrom(const UpgradeConfig& upgradeConfig) {
    UpgradeState state;
    state.NextUpgradePrice = upgradeConfig.EntryCount() > 1 ? upgradeConfig.PriceAtLevel(1) : 0;
    return state;
}

bool UpgradeStateExtensions::TryUgrade(UpgradeState& upgradeState,
                                       const UpgradeConfig& upgradeConfig) {
    const int level = upgradeState.CurrentUpgradeLevel;
    const int count = upgradeConfig.EntryCount();
    if (level + 1 >= count) return false;
    upgradeState.CurrentUpgradeLevel = level + 1;
    // With 3 entries, stepping from level 0 to 1 stores the price of level 2, and stepping from 1
    // to 2 stores 0.
    upgradeState.NextUpgradePrice = level + 2 < count ? upgradeConfig.PriceAtLevel(level + 2) : 0;
    return true;
}

}  // namespace Faunel::Data
