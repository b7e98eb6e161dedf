/*
 * Moves a capsule by treating it as a circle on the ground plane. Both public moves end in one
 * routine, which sorts nearby solid boxes into floors and blockers by height, pushes the circle
 * out of overlaps, sweeps and slides it, then checks the end point before writing the transform.
 * Grounding and velocity are derived last, from where the circle really ended.
 */
#include "engine/physics/CharacterMover.h"

#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Planar.h"

using Planar::ConvexPolygon;
using Planar::Ground;

namespace {

// The gap kept between the mover and what stopped it, so the next move starts clear of it.
constexpr float ContactOffset = 1e-3f;

bool Depenetrate(const std::vector<const ConvexPolygon*>& blockers, float radius, glm::vec2& p) {
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (const ConvexPolygon* b : blockers) {
            glm::vec2 away;
            const float distance = b->SignedDistance(p, &away);
            if (distance < radius - 1e-4f) {
                p += away * (radius - distance + ContactOffset);
                moved = true;
            }
        }
        if (!moved) return true;
    }
    return false;
}

bool OnAny(const std::vector<const ConvexPolygon*>& polygons, const glm::vec2& p) {
    for (const ConvexPolygon* poly : polygons)
        if (poly->Contains(p)) return true;
    return false;
}

}  // namespace

bool CharacterMover::Move(const glm::vec3& displacement) {
    return MoveOnGround(displacement, false);
}

bool CharacterMover::SimpleMove(const glm::vec3& velocity) {
    const float dt = Time::DeltaTime();
    MoveOnGround(glm::vec3(velocity.x * dt, 0.0f, velocity.z * dt), true);
    return grounded;
}

bool CharacterMover::MoveOnGround(const glm::vec3& displacement, bool settle) {
    // NaN or infinity would spread into the position, so the move is refused before position,
    // velocity or grounded change.
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
        !std::isfinite(displacement.z)) {
        Log::Warning("CharacterMover.Move: '" + GetGameObject()->Name() +
                     "' was given a displacement that is not finite");
        return false;
    }
    Transform* transform = GetTransform();
    const WorldShape shape = GetWorldShape();
    const float radius = shape.Radius;
    const float feet = std::min(shape.A.y, shape.B.y) - radius;
    const float head = std::max(shape.A.y, shape.B.y) + radius;
    const glm::vec2 start = Ground(shape.Center);
    glm::vec2 d = Ground(displacement);
    const float reach = glm::length(d) + radius + 0.01f;

    Surroundings& around = *this->around;
    around.Blockers.clear();
    around.Floors.clear();
    around.FloorTops.clear();
    bool hasBounds = false;
    if (PhysicsWorld* physics = PhysicsWorld::Current()) {
        const glm::vec2 near(reach);
        for (const PhysicsWorld::SolidBox& box :
             physics->SolidBoxesNear(start - near, start + near)) {
            const float top = box.Top;
            // With feet at 0, head at 2 and a step of 0.3, a top at 0.2 is floor, a top at -0.5 is
            // ignored, and a box from 0.5 to 1 blocks.
            if (top <= feet + StepOffset + 1e-4f) {
                if (top >= feet - StepOffset - 1e-4f && box.Footprint->HasArea()) {
                    around.Floors.push_back(box.Footprint);
                    around.FloorTops.push_back(top);
                }
                continue;
            }
            if (box.Bottom >= head) continue;  // overhead
            if (!box.Footprint->Empty()) around.Blockers.push_back(box.Footprint);
        }
        if (const auto& rect = physics->MapBounds()) {
            const glm::vec2 min = rect->Min + glm::vec2(radius);
            const glm::vec2 max = rect->Max - glm::vec2(radius);
            // A map no wider than the capsule leaves nothing after shrinking, and is then treated
            // as having no bounds.
            if (min.x < max.x && min.y < max.y) {
                hasBounds = true;
                if (!around.HasBounds || min != around.BoundsMin || max != around.BoundsMax) {
                    around.Bounds = ConvexPolygon::Rectangle(min, max);
                    around.BoundsMin = min;
                    around.BoundsMax = max;
                }
            }
        }
    }
    around.HasBounds = hasBounds;
    const ConvexPolygon* bounds = hasBounds ? &around.Bounds : nullptr;

    glm::vec2 p = start;
    Depenetrate(around.Blockers, radius, p);
    const glm::vec2 clearStart = p;
    // Containment only holds a mover that is already inside, so one placed off the map can
    // walk back onto it.
    const bool onFloor = OnAny(around.Floors, p);
    const bool inBounds = bounds && bounds->Contains(p);

    bool cut = false;
    // Each contact uses up part of the displacement; whatever is left after the third is dropped.
    for (int contact = 0; contact < 3 && glm::dot(d, d) > 1e-12f; ++contact) {
        std::optional<Planar::Hit> first;
        auto consider = [&first](const Planar::Hit& hit) {
            // Strictly less, so on a tie the earlier candidate wins: blockers, then floor edge,
            // then map bounds.
            if (!first || hit.T < first->T) first = hit;
        };
        for (const ConvexPolygon* blocker : around.Blockers)
            if (auto hit = Planar::SweepCircle(*blocker, p, d, radius)) consider(*hit);
        if (onFloor) {
            glm::vec2 outward(0.0f);
            const float t = Planar::UnionExitParameter(around.Floors, p, d, &outward);
            // The exit normal points outwards; negated, it faces back inside, so the slide below
            // treats an edge like a wall.
            if (t < 1.0f) consider({t, -outward});
        }
        if (inBounds) {
            glm::vec2 outward(0.0f);
            const float t = Planar::ExitParameter(*bounds, p, d, &outward);
            if (t < 1.0f) consider({t, -outward});
        }
        if (!first) {
            p += d;
            d = glm::vec2(0.0f);
            break;
        }
        cut = true;
        p += d * first->T + first->Normal * ContactOffset;
        // Only the part heading into the surface is removed. With d (2, -2), normal (0, 1) and T
        // 0.5, the rest (1, -1) becomes (1, 0).
        glm::vec2 rest = d * (1.0f - first->T);
        const float into = glm::dot(rest, first->Normal);
        if (into < 0.0f) rest -= first->Normal * into;
        d = rest;
    }

    // Sliding or the contact gap may end in another blocker or past an edge. The ground move is
    // then given up, but the initial push out of walls is kept.
    const bool clear = Depenetrate(around.Blockers, radius, p);
    if (!clear || (onFloor && !OnAny(around.Floors, p)) ||
        (inBounds && !bounds->Contains(p, 1e-3f))) {
        p = clearStart;
        cut = true;
    }

    glm::vec3 moved(p.x - start.x, settle ? 0.0f : displacement.y, p.y - start.y);
    grounded = false;
    float groundTop = 0.0f;
    // Where floors overlap the highest top wins, so settling never sinks the mover into the upper
    // one.
    for (size_t i = 0; i < around.Floors.size(); ++i)
        if (around.Floors[i]->Contains(p) && (!grounded || around.FloorTops[i] > groundTop)) {
            groundTop = around.FloorTops[i];
            grounded = true;
        }
    if (settle && grounded) moved.y = groundTop - feet;
    transform->SetPosition(transform->Position() + moved);
    // Measured from the original start, so pushes and settling count towards velocity; a zero
    // delta time gives zero instead of a division by zero.
    const float dt = Time::DeltaTime();
    velocity = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    return cut;
}
