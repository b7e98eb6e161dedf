#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/MovingBody.h"

class NavSurface;

// A figure that walks the navigation surface. While enabled it is one agent of the surface's
// crowd; each frame (step 4) the surface moves it and its transform follows: position from the
// crowd, facing turned toward its velocity. Disabled, it leaves the crowd and its transform is
// left where it was. While enabled it is also a moving body for trigger contacts, as a
// Rigidbody would be, so two agents' volumes meet each other.
//
// Arrival: once the walking distance left (2D, to the end of the path) is within the stopping
// distance, the move ends: no path, velocity zero, RemainingDistance frozen at the distance
// that was left. A path to an unreachable point ends at the reachable point nearest to it.
class NavAgent final : public Component {
public:
    NavAgent() = default;
    ~NavAgent() override;

    // Plans a path to the surface point nearest to `point`. False, with a warning, when the
    // agent is disabled or no polygon lies near the point (the current path is kept then).
    // Before the surface is first built the destination is kept and issued at the build.
    bool SetDestination(const glm::vec3& point);
    // The point the agent is heading (or last headed) for, on the surface.
    glm::vec3 Destination() const { return run->destination; }
    // True from an accepted SetDestination (also once arrived, or when no path could be
    // planned) until ResetPath or disabling; a refused SetDestination leaves it as it was.
    bool HasDestination() const { return run->travel != Travel::None; }
    // Places the agent at the surface point nearest to `position` at once, keeping its
    // destination. False, with a warning, when there is no surface near. Before the surface's
    // first bake the point is kept as it is and the agent joins there at the bake.
    bool Warp(const glm::vec3& position);
    // Drops the path; the agent slows to a stand at its acceleration.
    void ResetPath();
    // Drops the path and stands still at once, as someone stopping dead.
    void Halt();

    // True while the path is still being searched for. SetDestination normally plans the whole
    // path at once, so this is mostly seen for a destination that waits for the surface's
    // first build and for the rare plan the crowd has to queue.
    bool PathPending() const;
    // True while the agent follows a path (also while stopped); false once arrived.
    bool HasPath() const;
    // Walking distance to the end of the path. 0 with no destination, the frozen leftover once
    // arrived, infinity while the path is pending or could not be planned.
    float RemainingDistance() const;
    // Velocity of the crowd agent (zero off the crowd).
    glm::vec3 Velocity() const { return run->velocity; }
    // Where the crowd has the agent, also when UpdatePosition is off.
    glm::vec3 NextPosition() const { return run->nextPosition; }
    // Whether the agent stands on the surface as a member of its crowd.
    bool IsOnSurface() const { return run->crowdIndex >= 0; }

    float Speed() const { return speed; }
    void SetSpeed(float value);
    float Acceleration() const { return acceleration; }
    void SetAcceleration(float value);
    // Degrees per second the facing turns toward the velocity.
    float AngularSpeed() const { return angularSpeed; }
    void SetAngularSpeed(float value);
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float value);
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);
    // 0 is the most important, 99 the least. An agent gives way to agents with a lower value
    // (they ignore it in their avoidance and keep their line); equal values share the effort.
    int AvoidancePriority() const { return avoidancePriority; }
    void SetAvoidancePriority(int value);
    // A stopped agent keeps its path but brakes to a standstill.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool value);
    // With UpdatePosition off the crowd still moves the agent (NextPosition) but the transform
    // is left alone; with UpdateRotation off the facing is.
    bool UpdatePosition() const { return updatePosition; }
    // Turning it back on moves the transform to where the crowd has the agent.
    void SetUpdatePosition(bool value);
    bool UpdateRotation() const { return updateRotation; }
    void SetUpdateRotation(bool value) { updateRotation = value; }

    NavSurface* Surface() const { return run->surface; }

    // Authored values, read as the agent joins a crowd.
    template <class A>
    void Describe(A& a) {
        a("speed", speed);
        a("acceleration", acceleration);
        a("angularSpeed", angularSpeed);
        a("stoppingDistance", stoppingDistance);
        a("radius", radius);
        a("height", height);
        a("avoidancePriority", avoidancePriority);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSurface;
    enum class Travel {
        None,     // no destination, or reset
        Moving,   // a target was handed to the crowd (its path may still be pending)
        Waiting,  // a destination waits for the agent to join a crowd
        Arrived,
        Failed,  // the crowd could not plan a path
    };
    void MarkParamsDirty() { run->paramsDirty = true; }
    bool CheckFinite(float value, const char* what) const;

    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 120.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    int avoidancePriority = 50;
    bool stopped = false;
    bool updatePosition = true;
    bool updateRotation = true;

    // A copy takes the settings only; it joins a crowd when it is enabled itself.
    struct Runtime {
        NavSurface* surface = nullptr;
        int crowdIndex = -1;
        int avoidanceProfile = -1;
        bool paramsDirty = false;
        bool navEnabled = false;
        Travel travel = Travel::None;
        glm::vec3 destination{0.0f};
        float arrivedDistance = 0.0f;
        glm::vec3 velocity{0.0f};
        glm::vec3 nextPosition{0.0f};
        // Where the agent last put its transform; a different position means somebody moved it.
        glm::vec3 syncedPosition{0.0f};
        bool offSurfaceWarned = false;
    };
    PerInstance<Runtime> run;
    PerInstance<MovingBody> body;
};
