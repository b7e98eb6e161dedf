#pragma once

#include "engine/json/JsonTraits.h"
#include "game/persistence/StateChangePublisher.h"
#include "game/persistence/UpgradeState.h"

namespace Faunel::Data {

// The player's bought upgrades. Publishing a state change makes the player re-apply them.
class PlayerStateData final : public StateChangePublisher {
public:
    UpgradeState HandCapacityUpgradeState;
    UpgradeState MovementSpeedUpgradeState;
    // What a later version saved in this record, written back as it was.
    Json::UnknownFields Unknown;

    template <class A>
    void Describe(A& a) {
        a("HandCapacityUpgradeState", HandCapacityUpgradeState);
        a("MovementSpeedUpgradeState", MovementSpeedUpgradeState);
        a("unknown", Unknown);
    }
};

// The upgrades shared by all staff of one zone.
class StaffStateData final : public StateChangePublisher {
public:
    UpgradeState HandCapacityUpgradeState;
    UpgradeState MovementSpeedUpgradeState;
    // What a later version saved in this record, written back as it was.
    Json::UnknownFields Unknown;

    template <class A>
    void Describe(A& a) {
        a("HandCapacityUpgradeState", HandCapacityUpgradeState);
        a("MovementSpeedUpgradeState", MovementSpeedUpgradeState);
        a("unknown", Unknown);
    }
};

// The tuning every visitor walks and watches by. Never saved: it comes from the configuration at
// each initialization and is swapped while the peak-hour boost runs.
class VisitorStateData final : public StateChangePublisher {
public:
    float MovementSpeed = 0.0f;
    float ZooSiteVisitDuration = 0.0f;
};

}  // namespace Faunel::Data
