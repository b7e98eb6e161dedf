#pragma once

#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

class PhysicsWorld;
class Rigidbody;

// A volume attached to a game object. It follows its transform's world pose (position,
// rotation and lossy scale) and takes part in contacts while it is enabled and its object
// active. Trigger volumes report contacts; solid boxes also block the character mover.
// Contacts are reported only where one side is moving (a Rigidbody or a NavAgent on the
// collider's object or an ancestor, or a CharacterMover) and one side is a trigger. The other
// side's tag is the tag of its game object (Tag(), CompareTag()).
class Collider : public Component {
public:
    bool IsTrigger = false;
    glm::vec3 Center{0.0f};

    // Made again only once the transform's world pose or the collider's own fields changed.
    WorldShape GetWorldShape() const { return UpdatedShape().Shape; }
    Aabb WorldBounds() const { return UpdatedShape().Bounds; }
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
    // The kind's own size fields (besides Center), packed, so the cached shape notices them
    // change.
    virtual glm::vec4 Dimensions() const = 0;
    virtual bool MovesByItself() const { return false; }

    struct ShapeCache {
        // What the shape was made from, first: the check reads only these.
        uint64_t TransformVersion = 0;
        glm::vec3 Center{0.0f};
        glm::vec4 Dimensions{0.0f};
        // Counts the times the shape was made; 0 before the first.
        uint64_t Stamp = 0;
        Aabb Bounds;
        WorldShape Shape;
    };
    const ShapeCache& UpdatedShape() const { return UpdatedShape(GetTransform()); }
    // The same for callers that keep the collider's transform at hand. Most volumes never move,
    // and finding contacts asks for every shape every frame: this check is all they cost.
    const ShapeCache& UpdatedShape(const Transform* t) const {
        const ShapeCache& cache = *shape;
        const glm::vec4 dimensions = Dimensions();
        // Bit for bit, so a field that is not a number does not count as a change every time.
        if (cache.Stamp != 0 && cache.TransformVersion == (t ? t->WorldVersion() : 0) &&
            std::memcmp(&cache.Center, &Center, sizeof Center) == 0 &&
            std::memcmp(&cache.Dimensions, &dimensions, sizeof dimensions) == 0)
            return cache;
        return Remake(t, dimensions);
    }

private:
    friend class PhysicsWorld;
    const ShapeCache& Remake(const Transform* t, const glm::vec4& dimensions) const;

    PerInstance<std::weak_ptr<PhysicsWorld>> registeredWith;
    mutable PerInstance<ShapeCache> shape;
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
    glm::vec4 Dimensions() const override { return glm::vec4(Size, 0.0f); }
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
    glm::vec4 Dimensions() const override { return glm::vec4(Radius, 0.0f, 0.0f, 0.0f); }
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
    glm::vec4 Dimensions() const override { return glm::vec4(Radius, Height, 0.0f, 0.0f); }
};
