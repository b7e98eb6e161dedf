#pragma once

#include "game/persistence/UpgradeState.h"

class UpgradeConfig;

namespace Faunel::Data {

// Level steps of an upgrade track. Neither takes money: callers charge before stepping.
class UpgradeStateExtensions {
public:
    // Level 0, priced at level 1 when the track has one.
    static UpgradeState CreateDefaultFrom(const UpgradeConfig& upgradeConfig);
    // One level up, with the following level's price (0 at the last level). False, and nothing
    // changed, at the last level.
    static bool TryUgrade(UpgradeState& upgradeState, const UpgradeConfig& upgradeConfig);
};

}  // namespace Faunel::Data
