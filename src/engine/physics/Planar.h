#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

// Geometry on the ground plane, for the character mover: a point (x, z) of the world is
// glm::vec2(x, z) here.
namespace Planar {

inline glm::vec2 Ground(const glm::vec3& p) { return {p.x, p.z}; }

// A convex polygon, counter-clockwise, with the outward normal of each edge
// (edge i runs from Points[i] to Points[i + 1]).
struct ConvexPolygon {
    std::vector<glm::vec2> Points;
    std::vector<glm::vec2> Normals;
    std::vector<float> Offsets;  // dot(Normals[i], Points[i])
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    // The convex hull of the points; collinear points are dropped. Fewer than two distinct
    // points give an empty polygon; two give a segment (an edge each way).
    static ConvexPolygon Hull(std::span<const glm::vec2> points);
    static ConvexPolygon Rectangle(const glm::vec2& min, const glm::vec2& max);

    bool Empty() const { return Points.empty(); }
    // A polygon with area (a segment contains nothing).
    bool HasArea() const { return Points.size() >= 3; }
    bool Contains(const glm::vec2& p, float tolerance = 1e-4f) const;
    // Signed distance from p to the polygon (negative inside) and the unit direction in which
    // p gets away from it fastest.
    float SignedDistance(const glm::vec2& p, glm::vec2* away) const;
};

struct Hit {
    float T = 0.0f;          // fraction of the move
    glm::vec2 Normal{0.0f};  // unit, pointing back towards where the mover may go
};

// The first time in [0, 1] at which a circle of `radius` moving from p by d touches the polygon.
// Only approaching contacts count, so a circle resting against an edge may slide along it or
// leave. A circle already overlapping the polygon hits at 0 when it moves further in.
std::optional<Hit> SweepCircle(const ConvexPolygon& polygon, const glm::vec2& p, const glm::vec2& d,
                               float radius);

// For p inside the polygon: the largest t for which p + d * t is still inside (may exceed 1),
// and the outward normal of the edge it leaves by.
float ExitParameter(const ConvexPolygon& polygon, const glm::vec2& p, const glm::vec2& d,
                    glm::vec2* normal);

// The same for a union of polygons: how far along d the point stays covered by one or another.
// Returns a value of at least 1 when it stays covered for the whole move; p must be covered.
float UnionExitParameter(std::span<const ConvexPolygon* const> polygons, const glm::vec2& p,
                         const glm::vec2& d, glm::vec2* normal);

}  // namespace Planar
