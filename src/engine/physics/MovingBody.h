#pragma once

#include <memory>

class GameObject;
class PhysicsWorld;

// Marks an object as a moving body for trigger contacts while it is held: the colliders of the
// object and of its descendants are then tested as moving. Components that move their object
// (Rigidbody, NavAgent) keep one as a PerInstance member and hold it while they are enabled.
class MovingBody {
public:
    MovingBody() = default;
    MovingBody(const MovingBody&) = delete;
    MovingBody& operator=(const MovingBody&) = delete;
    ~MovingBody() { Release(); }

    // Does nothing when no application runs; holding another object releases the first.
    void Hold(const GameObject* object);
    void Release();

private:
    std::weak_ptr<PhysicsWorld> physics;
    const GameObject* object = nullptr;
};
