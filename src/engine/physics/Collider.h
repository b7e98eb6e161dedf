#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

class PhysicsWorld;
class Rigidbody;

// A volume attached to a game object. It follows its transform's world pose (position,
// rotation and lossy scale) and takes part in contacts while it is enabled and its object
// active. Trigger volumes report contacts; solid boxes also block the character mover.
// Contacts are reported only where one side is moving (a Rigidbody on the collider's object or
// an ancestor, or a CharacterMover) and one side is a trigger. The other side's tag is the tag
// of its game object (Tag(), CompareTag()).
class Collider : public Component {
public:
    bool IsTrigger = false;
    glm::vec3 Center{0.0f};

    WorldShape GetWorldShape() const;
    Aabb WorldBounds() const { return GetWorldShape().Bounds(); }
    bool Overlaps(const Collider& other) const;

    // The enabled Rigidbody on this object or the nearest ancestor that has one, else null. A
    // disabled Rigidbody hides those further up, as a body of its own would.
    Rigidbody* AttachedRigidbody() const;
    // Moving volumes are tested against every other volume each frame.
    bool IsMoving() const;

protected:
    Collider() = default;
    Collider(const Collider&) = default;

    void OnEnable() final;
    void OnDisable() final;
    virtual WorldShape ShapeFor(const glm::mat4& localToWorld) const = 0;
    virtual bool MovesByItself() const { return false; }

private:
    friend class PhysicsWorld;
    PerInstance<std::weak_ptr<PhysicsWorld>> registeredWith;
};

// A box of `Size` around `Center`, in the object's local space.
class BoxCollider : public Collider {
public:
    glm::vec3 Size{1.0f};

    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;
    template <class A>
    void Describe(A& a) {
        a("IsTrigger", IsTrigger);
        a("Center", Center);
        a("Size", Size);
    }

protected:
    WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
};

// The radius is scaled by the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    float Radius = 0.5f;

    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;
    template <class A>
    void Describe(A& a) {
        a("IsTrigger", IsTrigger);
        a("Center", Center);
        a("Radius", Radius);
    }

protected:
    WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
};

// Upright along the object's local Y axis; Height is the full height including both caps (a
// height under twice the radius makes a sphere). The radius is scaled by the larger of the X and
// Z scales, the height by the Y scale.
class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;

    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;
    template <class A>
    void Describe(A& a) {
        a("IsTrigger", IsTrigger);
        a("Center", Center);
        a("Radius", Radius);
        a("Height", Height);
    }

protected:
    WorldShape ShapeFor(const glm::mat4& localToWorld) const override;
};
