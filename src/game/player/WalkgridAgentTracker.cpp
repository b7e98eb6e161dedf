#include "game/player/WalkgridAgentTracker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/tween/Tweens.h"
#include "game/player/WalkgridHelper.h"

void WalkgridAgentTracker::Awake() {
    agent = GetComponent<NavAgent>();
    if (!agent)
        Log::Warning("WalkgridAgentTracker: '" + GetGameObject()->Name() +
                     "' has no navigation agent to track");
}

void WalkgridAgentTracker::SetDestination(Transform* destinationPoint) {
    if (!destinationPoint) {
        Log::Warning("WalkgridAgentTracker: '" + GetGameObject()->Name() +
                     "' was sent to a missing destination");
        return;
    }
    currentDestinationPoint = destinationPoint;
    if (NavAgent* navAgent = agent.Get()) navAgent->SetDestination(destinationPoint->Position());
    DestinationReached = false;
    Tweens::Kill(this);
    SetEnabled(true);
}

void WalkgridAgentTracker::Update() {
    Transform* point = currentDestinationPoint.Get();
    // A destination that went away ends the tracking, but this frame's arrival still counts.
    if (!point) SetEnabled(false);
    if (!agent) {
        SetEnabled(false);
        return;
    }
    DestinationReached = WalkgridHelper::IsDestinationReached(agent.Get());
    if (!DestinationReached) return;
    Tweens::Kill(this);
    if (point) {
        Tweens::RotateQuaternion(GetTransform(), point->Rotation(), TurnDegreesPerSecond)
            .SetSpeedBased()
            .SetEase(Ease::Linear)
            .SetTarget(this);
    }
    currentDestinationPoint = nullptr;
    SetEnabled(false);
}

void WalkgridAgentTracker::OnDestroy() { Tweens::Kill(this); }
