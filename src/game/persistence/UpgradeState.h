#pragma once

#include "engine/json/JsonTraits.h"

namespace Faunel::Data {

// How far one upgrade track has been bought. NextUpgradePrice is 0 at the track's last level.
struct UpgradeState {
    int CurrentUpgradeLevel = 0;
    int NextUpgradePrice = 0;

    // What a later version saved in this record, written back as it was.
    Json::UnknownFields Unknown;

    UpgradeState() = default;
    UpgradeState(int currentUpgradeLevel, int nextUpgradePrice)
        : CurrentUpgradeLevel(currentUpgradeLevel), NextUpgradePrice(nextUpgradePrice) {}

    template <class A>
    void Describe(A& a) {
        a("CurrentUpgradeLevel", CurrentUpgradeLevel);
        a("NextUpgradePrice", NextUpgradePrice);
        a("unknown", Unknown);
    }
    bool operator==(const UpgradeState&) const = default;
};

}  // namespace Faunel::Data
