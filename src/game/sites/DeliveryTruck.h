#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/foundation/TweenSequenceExecutor.h"

class DeliveryTruckConfig;
class IGameplayManager;

// One delivery: the truck appears at the start of the zone's route, turns to each stop and
// drives there, refills the shelves of that stop, and after the last stop leaves the zoo
// (destroys itself). With no food source to serve it goes at once.
class DeliveryTruck final : public Component {
public:
    static constexpr float TurnDegreesPerSecond = 240.0f;
    static constexpr float DriveSpeed = 8.0f;
    static constexpr float WaitAfterLastStop = 0.5f;

    // Refills the working shelves listed for that stop; returns how many items they took.
    int FillItemSourcesAtStopIndex(int stopIndex);
    bool IsDriving() const { return run->sequenceExecutor.IsRunning(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    TweenGenerator DeliveryChain();
    void Leave();

    struct Runtime {
        Ref<IGameplayManager> gameplayManager;
        Ref<::Transform> truckTransform;
        Ref<::DeliveryTruckConfig> truckConfig;
        TweenSequenceExecutor sequenceExecutor;
    };
    PerInstance<Runtime> run;
};
