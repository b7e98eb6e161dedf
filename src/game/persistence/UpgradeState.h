#pragma once

namespace Faunel::Data {

// How far one upgrade track has been bought. NextUpgradePrice is 0 at the track's last level.
struct UpgradeState {
    int CurrentUpgradeLevel = 0;
    int NextUpgradePrice = 0;

    template <class A>
    void Describe(A& a) {
        a("CurrentUpgradeLevel", CurrentUpgradeLevel);
        a("NextUpgradePrice", NextUpgradePrice);
    }
    bool operator==(const UpgradeState&) const = default;
};

}  // namespace Faunel::Data
