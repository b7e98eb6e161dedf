#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"

// Walks a figure to a point with its navigation agent and, on arrival, turns it to the point's
// rotation. Enabled from SetDestination until the destination is reached, has gone away or
// turns out to be out of reach.
class WalkgridAgentTracker final : public Component {
public:
    static constexpr float TurnDegreesPerSecond = 240.0f;

    WalkgridAgentTracker() = default;
    WalkgridAgentTracker(const WalkgridAgentTracker&) = default;

    bool DestinationReached = false;

    // False when the agent refuses the point (nothing walkable near it, or no agent to ask):
    // the figure then stands still and DestinationUnreachable holds. A missing point is refused
    // without changing anything.
    bool SetDestination(Transform* destinationPoint);
    // The last destination was given up: refused when it was set, or the agent could not plan
    // a way there or dropped it on the way. Cleared by the next accepted destination. Each
    // destination given up is logged once.
    bool DestinationUnreachable() const { return destinationUnreachable; }
    Transform* CurrentDestinationPoint() const { return currentDestinationPoint.Get(); }
    NavAgent* Agent() const { return agent.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void GiveUp(const Transform* destinationPoint, const char* why);

    Ref<NavAgent> agent;
    Ref<Transform> currentDestinationPoint;
    bool destinationUnreachable = false;
};
