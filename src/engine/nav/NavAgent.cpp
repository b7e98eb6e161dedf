/*
 * Checks what is asked of an agent, records it in the per-instance state and passes the work to
 * the navigation surface the agent has joined. Enabling attaches the agent and disabling detaches
 * it. In between, SetDestination issues a path or, while no built surface is there, parks the
 * point as Waiting. That travel state then shapes the answers of PathPending and
 * RemainingDistance. The setters turn away or clamp bad values before they reach the stored
 * settings.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSurface.h"

namespace {
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

NavAgent::~NavAgent() {
    if (run->surface) run->surface->Detach(this);
}

void NavAgent::OnEnable() {
    // The flag goes up before Attach, so a SetDestination or Warp made while joining passes the
    // enabled check.
    run->navEnabled = true;
    body->Hold(GetGameObject());
    if (NavSurface* found = NavSurface::Find(GetGameObject()->GetWorld())) found->Attach(this);
}

// The destination itself is not cleared: Destination() still gives the last point while
// HasDestination() turns false.
void NavAgent::OnDisable() {
    body->Release();
    if (run->surface) run->surface->Detach(this);
    run->navEnabled = false;
    run->travel = Travel::None;
    run->velocity = glm::vec3(0.0f);
}

bool NavAgent::SetDestination(const glm::vec3& point) {
    const std::string who = "NavAgent::SetDestination: '" + GetGameObject()->Name() + "'";
    if (!run->navEnabled) {
        Log::Warning(who + " is disabled");
        return false;
    }
    // Checked before the waiting branch below, which stores the point without looking at it again.
    if (!Finite(point)) {
        Log::Warning(who + ": the destination is not a finite point");
        return false;
    }
    if (!run->surface || !run->surface->IsBuilt()) {
        // Scenes set destinations before their surface is first built; it is planned then.
        run->destination = point;
        run->travel = Travel::Waiting;
        return true;
    }
    unsigned int ref = 0;
    glm::vec3 target;
    // Written to a local first, so a refusal here or just below leaves the current destination and
    // travel state untouched.
    if (!run->surface->Nearest(point, run->surface->QueryExtents, ref, target)) {
        Log::Warning(who + ": no surface near the destination");
        return false;
    }
    if (run->crowdIndex < 0) {
        Log::Warning(who + " is not on the surface");
        return false;
    }
    // Issue is given only the agent, so the snapped point is stored before the call.
    run->destination = target;
    return run->surface->Issue(this);
}

bool NavAgent::Warp(const glm::vec3& position) {
    const std::string who = "NavAgent::Warp: '" + GetGameObject()->Name() + "'";
    if (!run->navEnabled) {
        Log::Warning(who + " is disabled");
        return false;
    }
    // Before the surface's first bake the agent is placed by hand and joins the crowd there.
    if (run->surface && !run->surface->IsBuilt() && Finite(position)) {
        GetTransform()->SetPosition(position);
        return true;
    }
    if (!run->surface || !run->surface->WarpAgent(this, position)) {
        Log::Warning(who + ": no surface near " +
                     (Finite(position) ? "the point" : "a point that is not finite"));
        return false;
    }
    return true;
}

// Works without a surface too, where it cancels a destination that is still Waiting.
void NavAgent::ResetPath() {
    if (run->surface) run->surface->ResetAgent(this);
    run->travel = Travel::None;
}

void NavAgent::Halt() {
    ResetPath();
    if (run->surface) run->surface->HaltAgent(this);
    // Velocity() reads zero straight away instead of the value from the last frame.
    run->velocity = glm::vec3(0.0f);
}

bool NavAgent::PathPending() const {
    if (run->surface) return run->surface->PendingOf(this);
    return run->travel == Travel::Waiting;
}

bool NavAgent::HasPath() const { return run->surface && run->surface->HasPathOf(this); }

// Moving asks the surface. Waiting, Failed, and Moving without a surface all fall to the default
// and give infinity, so a "close enough" test cannot pass by accident.
float NavAgent::RemainingDistance() const {
    if (run->travel == Travel::Moving && run->surface)
        return run->surface->RemainingDistanceOf(this);
    switch (run->travel) {
        case Travel::None:
            return 0.0f;
        case Travel::Arrived:
            return run->arrivedDistance;
        default:
            return std::numeric_limits<float>::infinity();
    }
}

// Zero passes, so a setter that cannot take zero needs a test of its own, as SetHeight has. NaN
// fails at isfinite.
bool NavAgent::CheckFinite(float value, const char* what) const {
    if (std::isfinite(value) && value >= 0.0f) return true;
    Log::Warning(std::string("NavAgent '") + (GetGameObject() ? GetGameObject()->Name() : "") +
                 "': " + what + " must be a finite value of 0 or more; kept at the old value");
    return false;
}

void NavAgent::SetSpeed(float value) {
    if (!CheckFinite(value, "speed")) return;
    speed = value;
    MarkParamsDirty();
}

void NavAgent::SetAcceleration(float value) {
    if (!CheckFinite(value, "acceleration")) return;
    acceleration = value;
    MarkParamsDirty();
}

void NavAgent::SetAngularSpeed(float value) {
    if (CheckFinite(value, "angular speed")) angularSpeed = value;
}

void NavAgent::SetStoppingDistance(float value) {
    if (CheckFinite(value, "stopping distance")) stoppingDistance = value;
}

void NavAgent::SetRadius(float value) {
    if (!CheckFinite(value, "radius")) return;
    radius = value;
    MarkParamsDirty();
}

void NavAgent::SetHeight(float value) {
    if (!CheckFinite(value, "height")) return;
    if (value <= 0.0f) {
        Log::Warning("NavAgent: height must be above 0; kept at the old value");
        return;
    }
    height = value;
    MarkParamsDirty();
}

void NavAgent::SetAvoidancePriority(int value) {
    if (value < 0 || value > 99) {
        Log::Warning("NavAgent: avoidance priority " + std::to_string(value) +
                     " is outside 0..99; clamped");
        // For example 120 becomes 99 and -5 becomes 0; the clamped value is still stored.
        value = std::clamp(value, 0, 99);
    }
    avoidancePriority = value;
}

void NavAgent::SetUpdatePosition(bool value) {
    // Without this the next frame would read the transform's stale spot as a move by hand.
    if (value && !updatePosition && GetTransform())
        run->syncedPosition = GetTransform()->Position();
    updatePosition = value;
}

void NavAgent::SetStopped(bool value) {
    // Setting the same value again does not mark the parameters dirty.
    if (stopped == value) return;
    stopped = value;
    MarkParamsDirty();
}
