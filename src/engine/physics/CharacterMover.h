#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Planar.h"

// The player's kinematic mover: an upright capsule that walks on the ground plane and slides
// along whatever it meets. It is a moving volume of its own (no Rigidbody needed), so its object
// hears trigger contacts.
//
// What stops it, seen from above (x, z): solid BoxColliders that are not moving and reach into
// the capsule's body above its step height (walls, fences, rotated or not), the edge of the
// floor it stands on, and the physics' map bounds when set. Floors are solid boxes whose top
// lies within StepOffset of the feet; when the mover stands on one, its centre stays on the
// union of such floors. A mover that starts off every floor walks freely until it is on one.
class CharacterMover final : public CapsuleCollider {
public:
    // How high a ledge it steps onto (or down from) without noticing.
    float StepOffset = 0.3f;

    CharacterMover() {
        Center = glm::vec3(0.0f, 1.0f, 0.0f);  // the transform sits at the feet
        Radius = 0.5f;
        Height = 2.0f;
    }
    CharacterMover(const CharacterMover&) = default;
    template <class A>
    void Describe(A& a) {
        a("Center", Center);
        a("Radius", Radius);
        a("Height", Height);
        a("StepOffset", StepOffset);
    }

    // Moves by `displacement`: the ground part slides along walls and edges (up to three
    // contacts per move; never through a wall, however fast), the vertical part is applied as
    // it is. True when something cut the move short.
    bool Move(const glm::vec3& displacement);
    // Walks at `velocity` (units per second) for this frame's delta time; the vertical part is
    // ignored and the mover settles onto the floor beneath it. True when it stands on a floor.
    bool SimpleMove(const glm::vec3& velocity);

    // Whether a floor was under the mover after its last move.
    bool IsGrounded() const { return grounded; }
    // The distance actually covered by the last move, per second of that frame.
    glm::vec3 Velocity() const { return velocity; }

protected:
    bool MovesByItself() const override { return true; }

private:
    bool MoveOnGround(const glm::vec3& displacement, bool settle);

    // What one move meets, kept between moves so that moving allocates nothing once warm. The
    // polygons belong to the physics world and last for the move.
    struct Surroundings {
        std::vector<const Planar::ConvexPolygon*> Blockers;
        std::vector<const Planar::ConvexPolygon*> Floors;
        std::vector<float> FloorTops;
        // The map bounds shrunk by the radius, made again only when either changes.
        bool HasBounds = false;
        glm::vec2 BoundsMin{0.0f};
        glm::vec2 BoundsMax{0.0f};
        Planar::ConvexPolygon Bounds;
    };
    PerInstance<Surroundings> around;

    glm::vec3 velocity{0.0f};
    bool grounded = false;
};
