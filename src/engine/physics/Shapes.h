#pragma once

#include <array>
#include <glm/glm.hpp>

// An axis-aligned box in world space, used to reject far-apart volumes cheaply.
struct Aabb {
    glm::vec3 Min{0.0f};
    glm::vec3 Max{0.0f};

    bool Overlaps(const Aabb& other) const {
        return Min.x <= other.Max.x && other.Min.x <= Max.x && Min.y <= other.Max.y &&
               other.Min.y <= Max.y && Min.z <= other.Max.z && other.Min.z <= Max.z;
    }
};

// A collider's volume in world space. Spheres and capsules are both "rounded" shapes: the points
// within Radius of the segment A..B (a sphere has A == B).
struct WorldShape {
    enum class Kind { Box, Rounded };
    Kind Type = Kind::Rounded;
    // Box: centre, unit axes (columns) and half extents along them.
    glm::vec3 Center{0.0f};
    glm::mat3 Axes{1.0f};
    glm::vec3 HalfExtents{0.0f};
    // Rounded: the core segment and the radius around it.
    glm::vec3 A{0.0f};
    glm::vec3 B{0.0f};
    float Radius = 0.0f;

    static WorldShape MakeBox(const glm::vec3& center, const glm::mat3& axes,
                              const glm::vec3& halfExtents);
    static WorldShape MakeSphere(const glm::vec3& center, float radius);
    static WorldShape MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius);

    Aabb Bounds() const;
    // Box only: bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
    std::array<glm::vec3, 8> Corners() const;
};

namespace Shapes {

// Touching counts as overlapping, so a character standing exactly on a region's edge is inside.
bool Overlap(const WorldShape& a, const WorldShape& b);

float PointSegmentDistanceSquared(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b);
float SegmentSegmentDistanceSquared(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                                    const glm::vec3& q1);
// Exact distance from a segment to a solid box (zero when they meet).
float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const WorldShape& box);
bool BoxBoxOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace Shapes
