#include "game/player/WalkgridAgentTracker.h"

#include <cmath>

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

bool WalkgridAgentTracker::SetDestination(Transform* destinationPoint) {
    if (!destinationPoint) {
        Log::Warning("WalkgridAgentTracker: '" + GetGameObject()->Name() +
                     "' was sent to a missing destination");
        return false;
    }
    Tweens::Kill(this);
    DestinationReached = false;
    NavAgent* navAgent = agent.Get();
    if (!navAgent || !navAgent->SetDestination(destinationPoint->Position())) {
        GiveUp(destinationPoint, "was refused");
        return false;
    }
    currentDestinationPoint = destinationPoint;
    destinationUnreachable = false;
    SetEnabled(true);
    return true;
}

void WalkgridAgentTracker::GiveUp(const Transform* destinationPoint, const char* why) {
    // A refused agent keeps walking its old path; stopping it means no one takes the end of
    // that path for the point it was refused.
    if (NavAgent* navAgent = agent.Get()) navAgent->ResetPath();
    currentDestinationPoint = nullptr;
    DestinationReached = false;
    destinationUnreachable = true;
    SetEnabled(false);
    Log::Warning(
        "WalkgridAgentTracker: '" + GetGameObject()->Name() + "' cannot reach '" +
        (destinationPoint ? destinationPoint->GetGameObject()->Name() : "its destination") +
        "': the destination " + why);
}

void WalkgridAgentTracker::Update() {
    Transform* point = currentDestinationPoint.Get();
    // A destination that went away ends the tracking, but this frame's arrival still counts.
    if (!point) SetEnabled(false);
    NavAgent* navAgent = agent.Get();
    if (!navAgent) {
        SetEnabled(false);
        return;
    }
    // The agent has no failure state of its own; a lost way shows as a destination it dropped,
    // or as neither a path nor a search for one.
    if (!navAgent->HasDestination()) {
        GiveUp(point, "was dropped by the agent");
        return;
    }
    if (!navAgent->PathPending() && std::isinf(navAgent->RemainingDistance())) {
        GiveUp(point, "has no way to it");
        return;
    }
    DestinationReached = WalkgridHelper::IsDestinationReached(navAgent);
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
