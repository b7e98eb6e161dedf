#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"

// Walks a figure to a point with its navigation agent and, on arrival, turns it to the point's
// rotation. Enabled from SetDestination until the destination is reached or has gone away.
class WalkgridAgentTracker final : public Component {
public:
    static constexpr float TurnDegreesPerSecond = 240.0f;

    WalkgridAgentTracker() = default;
    WalkgridAgentTracker(const WalkgridAgentTracker&) = default;

    bool DestinationReached = false;

    void SetDestination(Transform* destinationPoint);
    Transform* CurrentDestinationPoint() const { return currentDestinationPoint.Get(); }
    NavAgent* Agent() const { return agent.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Ref<NavAgent> agent;
    Ref<Transform> currentDestinationPoint;
};
