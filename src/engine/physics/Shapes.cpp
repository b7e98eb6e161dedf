/*
 * Makes the volumes used for contacts and decides whether two of them overlap. There are two
 * kinds: a box with its own axes, and a segment with a radius around it, which serves for capsules
 * and, with both ends equal, for spheres. Overlap picks the test by kind: separating axes for two
 * boxes, otherwise a squared distance between cores compared with the squared reach, which spares
 * a square root. Volumes that just touch count as overlapping. The box tests need axes of unit
 * length at right angles, with any scale held in the half extents.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

WorldShape WorldShape::MakeBox(const glm::vec3& center, const glm::mat3& axes,
                               const glm::vec3& halfExtents) {
    WorldShape s;
    s.Type = Kind::Box;
    s.Center = center;
    s.Axes = axes;
    // Negative extents would turn the box inside out and break the comparisons with its faces.
    s.HalfExtents = glm::abs(halfExtents);
    return s;
}

// A segment of no length; the distance functions below handle that case, so spheres need no tests
// of their own.
WorldShape WorldShape::MakeSphere(const glm::vec3& center, float radius) {
    return MakeCapsule(center, center, radius);
}

WorldShape WorldShape::MakeCapsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.Type = Kind::Rounded;
    s.Center = (a + b) * 0.5f;
    s.A = a;
    s.B = b;
    s.Radius = std::abs(radius);
    return s;
}

// A box reaches along each world axis by the sum of its axes' absolute parts. Half extents of 1
// turned by 45 degrees about the vertical reach 1.414 in x and z.
Aabb WorldShape::Bounds() const {
    if (Type == Kind::Box) {
        glm::vec3 extent{0.0f};
        for (int i = 0; i < 3; ++i) extent += glm::abs(Axes[i]) * HalfExtents[i];
        return {Center - extent, Center + extent};
    }
    const glm::vec3 r{Radius};
    return {glm::min(A, B) - r, glm::max(A, B) + r};
}

// Only meaningful for boxes, as MakeCapsule sets neither axes nor half extents. The bits of the
// index choose the signs: corner 5 is +x, -y, +z.
std::array<glm::vec3, 8> WorldShape::Corners() const {
    std::array<glm::vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        glm::vec3 p = Center;
        p += Axes[0] * ((i & 1) ? HalfExtents.x : -HalfExtents.x);
        p += Axes[1] * ((i & 2) ? HalfExtents.y : -HalfExtents.y);
        p += Axes[2] * ((i & 4) ? HalfExtents.z : -HalfExtents.z);
        out[size_t(i)] = p;
    }
    return out;
}

namespace Shapes {

float PointSegmentDistanceSquared(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length counts as its point a.
    float t = len2 > 0.0f ? glm::dot(p - a, ab) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

float SegmentSegmentDistanceSquared(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& q0,
                                    const glm::vec3& q1) {
    // Closest points of two segments; degenerate segments fall back to point queries.
    const glm::vec3 d1 = p1 - p0;
    const glm::vec3 d2 = q1 - q0;
    const glm::vec3 r = p0 - q0;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    constexpr float tiny = 1e-12f;
    float s = 0.0f;
    float t = 0.0f;
    // Both are points, so r already joins them.
    if (a <= tiny && e <= tiny) {
        return glm::dot(r, r);
    }
    // With the first segment a point, s stays 0 and p0 is projected onto the second.
    if (a <= tiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= tiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Closest point on the first segment to the second's line. For parallel segments any s
            // is equally near to that line, so 0 is taken and the clamping below corrects it.
            s = denom > tiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t falls off an end, it is held there and s is worked out again for that end.
            // Segments (0,0,0)-(4,0,0) and (6,1,0)-(6,3,0) give t = -0.5, held at 0, then s = 1.5,
            // held at 1, and a squared distance of 5.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(diff, diff);
}

float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const WorldShape& box) {
    // In box space the squared distance along the segment is a convex piecewise quadratic whose
    // pieces change where the segment crosses a face plane; minimise each piece exactly.
    const glm::mat3 toLocal = glm::transpose(box.Axes);
    const glm::vec3 p = toLocal * (a - box.Center);
    const glm::vec3 d = toLocal * (b - a);
    const glm::vec3& h = box.HalfExtents;

    // Sums how far the point sticks out past the faces on each axis; an axis within its faces adds
    // nothing, so a point inside gives zero.
    auto distance2 = [&](float t) {
        float sum = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = std::abs(p[i] + d[i] * t) - h[i];
            if (x > 0.0f) sum += x * x;
        }
        return sum;
    };

    // Room for both ends and two face crossings on each of three axes.
    float breaks[8];
    int count = 0;
    breaks[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these faces never crosses them, and the division would fail.
        if (d[i] == 0.0f) continue;
        for (float side : {-h[i], h[i]}) {
            const float t = (side - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) breaks[count++] = t;
        }
    }
    breaks[count++] = 1.0f;
    for (int i = 1; i < count; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j)
            std::swap(breaks[j], breaks[j - 1]);

    float best = std::min(distance2(0.0f), distance2(1.0f));
    for (int k = 0; k + 1 < count; ++k) {
        const float t0 = breaks[k];
        const float t1 = breaks[k + 1];
        if (t1 <= t0) continue;
        // No face plane is crossed within a piece, so its midpoint tells which axes stick out over
        // all of it.
        const float mid = 0.5f * (t0 + t1);
        float num = 0.0f;
        float den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float x = p[i] + d[i] * mid;
            float offset;
            if (x > h[i])
                offset = p[i] - h[i];
            else if (x < -h[i])
                offset = p[i] + h[i];
            else
                continue;
            // The squared distance here is a sum of (offset + d * t) squared, smallest at -num /
            // den. With half extents 1, p = (2,5,0) and d = (4,-4,0), offsets 1 and 4 give num =
            // -12, den = 32 and t = 0.375.
            num += offset * d[i];
            den += d[i] * d[i];
        }
        // A zero den means the distance does not change within the piece, so any point in it will
        // do.
        const float t = den > 0.0f ? std::clamp(-num / den, t0, t1) : mid;
        best = std::min(best, distance2(t));
    }
    return best;
}

// Works in the frame of a: r holds b's axes as seen from a, and t the offset between centres. One
// axis on which the boxes' shadows are apart proves them separate.
bool BoxBoxOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: three face normals of each box and the nine edge cross products.
    constexpr float epsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.Axes[i], b.Axes[j]);
            // For nearly parallel edges the cross product shrinks to almost nothing and rounding
            // could fake a gap; the small addition prevents that.
            absR[i][j] = std::abs(r[i][j]) + epsilon;
        }
    const glm::vec3 delta = b.Center - a.Center;
    const float t[3] = {glm::dot(delta, a.Axes[0]), glm::dot(delta, a.Axes[1]),
                        glm::dot(delta, a.Axes[2])};
    const glm::vec3& ea = a.HalfExtents;
    const glm::vec3& eb = b.HalfExtents;

    // Face normals of a. Aligned boxes with half extents 1 and centres 3 apart part here, as 3
    // exceeds 1 + 1; at 2 apart they would still touch.
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        // Turns the centre offset onto b's axis j, since t is held in a's axes.
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    // The axis is a's axis i crossed with b's axis j. Those two are perpendicular to it and cast
    // no shadow, so only the other two extents of each box count. It is not normalised, as both
    // sides scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            const float dist = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (dist > ra + rb) return false;
        }
    }
    return true;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    using Kind = WorldShape::Kind;
    if (a.Type == Kind::Box && b.Type == Kind::Box) return BoxBoxOverlap(a, b);
    // The box has to go last, so the two mixed cases swap their arguments.
    if (a.Type == Kind::Box) return SegmentBoxDistanceSquared(b.A, b.B, a) <= b.Radius * b.Radius;
    if (b.Type == Kind::Box) return SegmentBoxDistanceSquared(a.A, a.B, b) <= a.Radius * a.Radius;
    // Two rounded volumes meet when their core segments are no further apart than both radii
    // together: spheres of radius 1 and 2 with centres 3 apart give 9 <= 9 and touch.
    const float reach = a.Radius + b.Radius;
    return SegmentSegmentDistanceSquared(a.A, a.B, b.A, b.B) <= reach * reach;
}

}  // namespace Shapes
