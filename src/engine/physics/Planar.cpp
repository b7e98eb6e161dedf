/*
 * Builds convex polygons on the ground plane and measures points and moving circles against them.
 * Hull and Rectangle lay down counter-clockwise points, then Finish derives a normal and offset
 * for each edge. The queries read those edges as half-planes: a point is inside when it lies
 * beyond none of them. SweepCircle starts from SignedDistance to sort out overlaps, and
 * UnionExitParameter chains Contains and ExitParameter from polygon to polygon. Changing Points
 * without running Finish again would leave the queries reading stale edges.
 */
#include "engine/physics/Planar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Planar {

namespace {

// Positive when o, a, b turn counter-clockwise, zero when they lie on one line; Hull relies on
// this sign.
float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Projects p onto the line and clamps to the ends; a segment of no length answers with a instead
// of dividing by zero.
glm::vec2 ClosestOnSegment(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

// Needs counter-clockwise points with no two neighbours equal, since an edge of no length cannot
// be normalised. An empty polygon gets zero bounds.
void Finish(ConvexPolygon& poly) {
    const size_t n = poly.Points.size();
    poly.Normals.resize(n);
    poly.Offsets.resize(n);
    poly.Min = poly.Max = n ? poly.Points[0] : glm::vec2(0.0f);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2& a = poly.Points[i];
        const glm::vec2& b = poly.Points[(i + 1) % n];
        const glm::vec2 e = b - a;
        // Turning the edge clockwise by a right angle points outward: the bottom edge (0,0) to
        // (2,0) gives (0,-1).
        const glm::vec2 normal = glm::normalize(glm::vec2(e.y, -e.x));
        poly.Normals[i] = normal;
        poly.Offsets[i] = glm::dot(normal, a);
        poly.Min = glm::min(poly.Min, a);
        poly.Max = glm::max(poly.Max, a);
    }
}

}  // namespace

// Sorting by x, then y, lets one pass left to right build the lower chain and one pass back build
// the upper.
ConvexPolygon ConvexPolygon::Hull(std::span<const glm::vec2> input) {
    std::vector<glm::vec2> pts(input.begin(), input.end());
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Points closer than a tenth of a millimetre are one point.
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const glm::vec2& a, const glm::vec2& b) {
                              return glm::distance(a, b) < 1e-4f;
                          }),
              pts.end());
    ConvexPolygon poly;
    if (pts.size() < 2) return poly;
    // Andrew's monotone chain.
    std::vector<glm::vec2> hull(pts.size() * 2);
    size_t k = 0;
    // Popping on a cross product of zero as well is what drops the middle one of three collinear
    // points.
    for (const glm::vec2& p : pts) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // Starts one before the last point, which already ends the lower chain. The limit k + 1 keeps
    // the way back from popping that chain: two points A, B give A, B, A.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f) --k;
        hull[k++] = pts[i];
    }
    // The way back ends on the first point again; the copy goes, as edges wrap around by index.
    hull.resize(k - 1);
    poly.Points = std::move(hull);
    Finish(poly);
    return poly;
}

// Needs min below max on both axes; otherwise the order turns clockwise or an edge has no length.
ConvexPolygon ConvexPolygon::Rectangle(const glm::vec2& min, const glm::vec2& max) {
    ConvexPolygon poly;
    poly.Points = {min, {max.x, min.y}, max, {min.x, max.y}};
    Finish(poly);
    return poly;
}

bool ConvexPolygon::Contains(const glm::vec2& p, float tolerance) const {
    if (!HasArea()) return false;
    for (size_t i = 0; i < Points.size(); ++i)
        if (glm::dot(Normals[i], p) - Offsets[i] > tolerance) return false;
    return true;
}

// Inside, the answer comes from the edge planes; outside, from the nearest edge segment, since
// planes fall short at corners. For the rectangle (0,0) to (4,2), the point (7,6) is 3 and 4
// beyond two planes but 5 from the corner.
float ConvexPolygon::SignedDistance(const glm::vec2& p, glm::vec2* away) const {
    if (Points.empty()) {
        if (away) *away = glm::vec2(0.0f);
        return std::numeric_limits<float>::infinity();
    }
    const size_t n = Points.size();
    if (HasArea()) {
        // Inside: the shallowest edge is the way out.
        float deepest = -std::numeric_limits<float>::infinity();
        size_t edge = 0;
        for (size_t i = 0; i < n; ++i) {
            const float s = glm::dot(Normals[i], p) - Offsets[i];
            // Inside, all values are negative or zero, so the largest is the nearest edge: -0.5
            // beats -1.
            if (s > deepest) {
                deepest = s;
                edge = i;
            }
        }
        if (deepest <= 0.0f) {
            if (away) *away = Normals[edge];
            return deepest;
        }
    }
    float best = std::numeric_limits<float>::infinity();
    glm::vec2 closest = Points[0];
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 q = ClosestOnSegment(p, Points[i], Points[(i + 1) % n]);
        const float dist = glm::distance(p, q);
        if (dist < best) {
            best = dist;
            closest = q;
        }
    }
    // A point lying exactly on the outline gives no direction to divide out, so the first edge's
    // normal stands in.
    if (away) *away = best > 0.0f ? (p - closest) / best : Normals[0];
    return best;
}

std::optional<Hit> SweepCircle(const ConvexPolygon& polygon, const glm::vec2& p, const glm::vec2& d,
                               float radius) {
    if (polygon.Empty() || glm::dot(d, d) <= 0.0f) return std::nullopt;
    // Penetration tolerated as touching; deeper overlaps are resolved by pushing out instead.
    constexpr float slop = 1e-4f;

    glm::vec2 away;
    const float distance = polygon.SignedDistance(p, &away);
    // Already overlapping: only a move against the way out is blocked, so a stuck circle can still
    // leave.
    if (distance < radius - slop) {
        if (glm::dot(d, away) < 0.0f) return Hit{0.0f, away};
        return std::nullopt;
    }

    std::optional<Hit> best;
    const size_t n = polygon.Points.size();
    // Each edge is pushed outward by the radius, so the circle can be swept as a point. With right
    // edge x = 4, radius 1, p = (7,1) and d = (-4,0), gap is -2, approach is -4 and t is 0.5.
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2& normal = polygon.Normals[i];
        const float approach = glm::dot(normal, d);
        if (approach >= 0.0f) continue;
        const float gap = polygon.Offsets[i] + radius - glm::dot(normal, p);  // negative when clear
        // The centre is already behind this pushed-out edge, so first contact must come from
        // another edge or a corner.
        if (gap > slop) continue;
        const float t = std::max(0.0f, gap / approach);
        if (t > 1.0f || (best && t >= best->T)) continue;
        const glm::vec2 touch = p + d * t - normal * radius;
        const glm::vec2& a = polygon.Points[i];
        const glm::vec2 edge = polygon.Points[(i + 1) % n] - a;
        const float s = glm::dot(touch - a, edge) / glm::dot(edge, edge);
        // The circle meets the edge's line beyond the edge's ends; the corner loop below decides
        // there.
        if (s < 0.0f || s > 1.0f) continue;
        best = Hit{t, normal};
    }
    const float dd = glm::dot(d, d);
    // Solves for the time when the centre is one radius from the corner, taking the earlier root.
    // With the corner at the origin, p = (3,0), d = (-4,0) and radius 1: b = -12, c = 8, disc =
    // 16, t = (12 - 4) / 16 = 0.5.
    for (const glm::vec2& v : polygon.Points) {
        const glm::vec2 f = p - v;
        const float b = glm::dot(f, d);
        // The centre is not getting nearer to this corner.
        if (b >= 0.0f) continue;
        const float c = glm::dot(f, f) - radius * radius;
        const float disc = b * b - dd * c;
        if (disc < 0.0f) continue;
        const float t = std::max(0.0f, (-b - std::sqrt(disc)) / dd);
        // On equal times the earlier find stays, so an edge's normal wins over that of its corner.
        if (t > 1.0f || (best && t >= best->T)) continue;
        const glm::vec2 offset = p + d * t - v;
        const float len = glm::length(offset);
        // With radius zero the centre can land on the corner itself, leaving no direction for a
        // normal.
        if (len <= 0.0f) continue;
        best = Hit{t, offset / len};
    }
    return best;
}

// The first edge plane crossed on the way out decides. A move that heads out through no edge, such
// as a zero one, returns infinity and leaves the normal unwritten.
float ExitParameter(const ConvexPolygon& polygon, const glm::vec2& p, const glm::vec2& d,
                    glm::vec2* normal) {
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < polygon.Points.size(); ++i) {
        const float leaving = glm::dot(polygon.Normals[i], d);
        if (leaving <= 0.0f) continue;
        // Clamped because Contains lets a point lie slightly outside, which would give a negative
        // time.
        const float t =
            std::max(0.0f, (polygon.Offsets[i] - glm::dot(polygon.Normals[i], p)) / leaving);
        if (t < best) {
            best = t;
            if (normal) *normal = polygon.Normals[i];
        }
    }
    return best;
}

float UnionExitParameter(std::span<const ConvexPolygon* const> polygons, const glm::vec2& p,
                         const glm::vec2& d, glm::vec2* normal) {
    // Walk along the move: of the polygons covering the current point, the one that carries it
    // furthest decides where the walk goes on; it stops where none carries it any further.
    float t = 0.0f;
    glm::vec2 exitNormal(0.0f);
    // Exits are measured from p, so each polygon has one fixed value and t can grow at most once
    // per polygon; the extra round finds the stop. Floors spanning x 0 to 4 and 3 to 10, with a
    // move of 10 from x = 1, give 0.3, then 0.9.
    for (size_t step = 0; step <= polygons.size(); ++step) {
        const glm::vec2 q = p + d * t;
        float furthest = -std::numeric_limits<float>::infinity();
        glm::vec2 furthestNormal(0.0f);
        for (const ConvexPolygon* poly : polygons) {
            if (!poly->Contains(q)) continue;
            glm::vec2 n(0.0f);
            const float exit = ExitParameter(*poly, p, d, &n);
            if (exit > furthest) {
                furthest = exit;
                furthestNormal = n;
            }
        }
        // Covered for the whole move, so the normal is left unwritten.
        if (furthest >= 1.0f) return furthest;
        // Exits are never negative, so this means that no polygon covers the point; at the start
        // it yields 0 and a zero normal.
        if (furthest < 0.0f) break;
        exitNormal = furthestNormal;
        if (furthest <= t) break;
        t = furthest;
    }
    if (normal) *normal = exitNormal;
    return t;
}

}  // namespace Planar
