/*
 * Generates flat-shaded triangle lists for the procedural shapes. Build dispatches on the kind to
 * one generator; the round solids, the torus and the disc describe a profile and let Lathe spin it
 * about the y axis, while the boxes, plane and ring feed triangles straight to Builder. Fan writes
 * its vertices itself. Winding carries the normals, so the order of corners and profile points
 * matters throughout. ShapeBounds repeats the clamping of the generators and has to change along
 * with them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

constexpr float Pi = 3.14159265358979f;

// Collects triangles without sharing vertices, since each triangle stores its own face normal on
// all three corners.
struct Builder {
    MeshData mesh;

    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        // The normal follows the winding: corners must run counter-clockwise as seen from outside.
        // The length is twice the triangle's area.
        glm::vec3 n = glm::cross(b - a, c - a);
        float length = glm::length(n);
        // Collapsed triangles (a zero-width band) would carry no usable normal.
        if (length < 1e-10f) return;
        n /= length;
        mesh.Vertices.push_back({a, n});
        mesh.Vertices.push_back({b, n});
        mesh.Vertices.push_back({c, n});
    }
    // Splits along the a-c diagonal; if the four corners are not in one plane, the halves get
    // different normals.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// The six faces as (normal, u, v) with u x v = normal, so that a grid walked along u then v
// winds counter-clockwise about the outward normal.
struct Face {
    glm::vec3 N, U, V;
};
constexpr Face Faces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

int ClampSegments(int segments) { return std::clamp(segments, 3, 256); }
// A negative extent would mirror the shape along that axis and turn its winding inside out.
glm::vec3 AbsSize(glm::vec3 size) { return glm::abs(size); }

// A surface of revolution about +y. `profile` holds (radius, height) pairs from the top down;
// radius 0 is a pole. Going down the outside of the shape gives outward normals.
MeshData Lathe(const std::vector<glm::vec2>& profile, float scaleX, float scaleZ, int segments) {
    Builder b;
    auto point = [&](const glm::vec2& p, int j) {
        // The modulo makes the last column reuse angle 0 exactly, so the seam closes without a
        // rounding gap.
        float phi = 2.0f * Pi * float(j % segments) / float(segments);
        return glm::vec3(p.x * std::cos(phi) * scaleX, p.y, p.x * std::sin(phi) * scaleZ);
    };
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 top = profile[k], bottom = profile[k + 1];
        if (top == bottom) continue;
        for (int j = 0; j < segments; ++j) {
            glm::vec3 a = point(top, j), bb = point(top, j + 1);
            glm::vec3 c = point(bottom, j + 1), d = point(bottom, j);
            // At a pole two corners of the quad coincide, so one triangle is enough. The test is
            // for exactly 0, which is why the profiles write poles as a literal 0 rather than a
            // computed sine.
            if (top.x == 0.0f) {
                b.Triangle(a, c, d);
            } else if (bottom.x == 0.0f) {
                b.Triangle(a, bb, c);
            } else {
                b.Quad(a, bb, c, d);
            }
        }
    }
    // b.mesh is a member, not a local variable, so without the move the return would copy the
    // vertices.
    return std::move(b.mesh);
}

// Grid offsets along one axis of a rounded box face: flat in the middle, and in each corner
// zone spaced so that the normals turn by equal angles.
std::vector<float> CornerGrid(float half, float radius, int cells) {
    float inner = half - radius;
    std::vector<float> offsets;
    for (int i = cells; i >= 0; --i)
        offsets.push_back(-(inner + radius * std::tan(float(i) / float(cells) * Pi / 4.0f)));
    for (int i = 0; i <= cells; ++i) {
        float o = inner + radius * std::tan(float(i) / float(cells) * Pi / 4.0f);
        // When the radius takes up the whole half extent, inner is 0 and both halves meet at 0;
        // the duplicate is dropped.
        if (o > offsets.back()) offsets.push_back(o);
    }
    return offsets;
}

}  // namespace

// Mixes in every field that MeshShape's equality compares. A field left out would still be correct
// but would make shapes differing only there collide.
size_t MeshShapeHash::operator()(const MeshShape& s) const {
    size_t h = std::hash<int>()(int(s.Kind));
    auto mix = [&h](float f) {
        h ^= std::hash<float>()(f) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    };
    mix(s.Size.x);
    mix(s.Size.y);
    mix(s.Size.z);
    mix(s.CornerRadius);
    mix(s.Radius);
    mix(s.Thickness);
    mix(s.Fill);
    mix(s.Angle);
    mix(float(s.Segments));
    return h;
}

void MeshData::Bounds(glm::vec3& center, glm::vec3& halfExtents) const {
    if (Vertices.empty()) {
        center = halfExtents = glm::vec3(0.0f);
        return;
    }
    // Starting from the first vertex rather than the origin keeps the box tight for shapes that
    // lie to one side, such as a fan.
    glm::vec3 lo = Vertices[0].Position, hi = lo;
    for (const MeshVertex& v : Vertices) {
        lo = glm::min(lo, v.Position);
        hi = glm::max(hi, v.Position);
    }
    center = (lo + hi) * 0.5f;
    halfExtents = (hi - lo) * 0.5f;
}

namespace MeshGenerator {

// An axis of size 0 collapses the four side faces along it, which Triangle drops, leaving two
// coincident faces with opposite normals.
MeshData Box(glm::vec3 size) {
    glm::vec3 h = AbsSize(size) * 0.5f;
    Builder b;
    for (const Face& f : Faces) {
        glm::vec3 c = f.N * h, u = f.U * h, v = f.V * h;
        b.Quad(c - u - v, c + u - v, c + u + v, c - u + v);
    }
    return std::move(b.mesh);
}

MeshData RoundedBox(glm::vec3 size, float cornerRadius, int segments) {
    glm::vec3 h = AbsSize(size) * 0.5f;
    float r = std::clamp(cornerRadius, 0.0f, std::min({h.x, h.y, h.z}));
    // With no radius, p and core in round would coincide and the normalize would divide by zero.
    if (r <= 1e-5f) return Box(size);
    // Each corner zone of a face spans 45 degrees, an eighth of a circle: 16 segments give 2
    // cells.
    int cells = std::max(1, ClampSegments(segments) / 8);
    glm::vec3 inner = h - glm::vec3(r);
    // Pulls a point of the sharp box onto the rounded one: core is the nearest point of the inner
    // box, and the result lies r away from it. In the flat middle of a face this returns p
    // unchanged.
    auto round = [&](const glm::vec3& p) {
        glm::vec3 core = glm::clamp(p, -inner, inner);
        return core + glm::normalize(p - core) * r;
    };
    Builder b;
    for (const Face& f : Faces) {
        // The dot product picks the half extent along the face's u axis.
        std::vector<float> us = CornerGrid(glm::dot(glm::abs(f.U), h), r, cells);
        std::vector<float> vs = CornerGrid(glm::dot(glm::abs(f.V), h), r, cells);
        glm::vec3 c = f.N * h;
        auto at = [&](size_t i, size_t j) { return round(c + f.U * us[i] + f.V * vs[j]); };
        for (size_t i = 0; i + 1 < us.size(); ++i)
            for (size_t j = 0; j + 1 < vs.size(); ++j)
                b.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
    }
    return std::move(b.mesh);
}

MeshData Cylinder(glm::vec3 size, int segments) {
    glm::vec3 s = AbsSize(size);
    float h = s.y * 0.5f;
    // Top cap, side, bottom cap. The profile radius of 0.5 times the size makes x and z diameters.
    // With 16 segments this gives 16 + 32 + 16 = 64 triangles.
    return Lathe({{0, h}, {0.5f, h}, {0.5f, -h}, {0, -h}}, s.x, s.z, ClampSegments(segments));
}

MeshData Cone(glm::vec3 size, int segments) {
    glm::vec3 s = AbsSize(size);
    float h = s.y * 0.5f;
    return Lathe({{0, h}, {0.5f, -h}, {0, -h}}, s.x, s.z, ClampSegments(segments));
}

MeshData Sphere(glm::vec3 size, int segments) {
    glm::vec3 s = AbsSize(size);
    int n = ClampSegments(segments);
    // Half as many rings as segments gives equal angular steps: 16 segments make 8 rings of 22.5
    // degrees. Three segments would give 1 ring, hence the minimum of 2.
    int rings = std::max(2, n / 2);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = Pi * float(i) / float(rings);
        float radius = (i == 0 || i == rings) ? 0.0f : 0.5f * std::sin(theta);
        profile.push_back({radius, 0.5f * s.y * std::cos(theta)});
    }
    return Lathe(profile, s.x, s.z, n);
}

MeshData Capsule(glm::vec3 size, int segments) {
    glm::vec3 s = AbsSize(size);
    int n = ClampSegments(segments);
    int bands = std::max(1, n / 4);
    float radius = 0.5f * s.x;
    // Half the length of the straight part. Size (1, 2, 1) gives radius 0.5 and straight 0.5; size
    // (2, 1, 2) gives radius 1 and straight 0, so the height grows to 2.
    float straight = std::max(0.0f, 0.5f * s.y - radius);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= bands; ++i) {
        float theta = 0.5f * Pi * float(i) / float(bands);
        profile.push_back(
            {i == 0 ? 0.0f : 0.5f * std::sin(theta), straight + radius * std::cos(theta)});
    }
    // The lower cap starts at the equator again, and the band between the two equator points forms
    // the straight side.
    for (int i = 0; i <= bands; ++i) {
        float theta = 0.5f * Pi + 0.5f * Pi * float(i) / float(bands);
        profile.push_back(
            {i == bands ? 0.0f : 0.5f * std::sin(theta), -straight + radius * std::cos(theta)});
    }
    return Lathe(profile, s.x, s.z, n);
}

MeshData Torus(float radius, float thickness, int segments) {
    float r = std::max(0.0f, radius), t = std::max(0.0f, thickness);
    int n = ClampSegments(segments);
    int sides = std::max(3, n / 2);
    std::vector<glm::vec2> profile;
    for (int k = 0; k <= sides; ++k) {
        // Starts at the top of the tube and runs down the outer side, then up the inner one, which
        // keeps the normals pointing out of the tube. The modulo closes the loop exactly.
        float psi = 0.5f * Pi - 2.0f * Pi * float(k % sides) / float(sides);
        profile.push_back({r + t * std::cos(psi), t * std::sin(psi)});
    }
    return Lathe(profile, 1.0f, 1.0f, n);
}

MeshData Plane(glm::vec3 size) {
    glm::vec3 h = AbsSize(size) * 0.5f;
    Builder b;
    // u runs along z and v along x because z cross x is +y, the upward normal.
    glm::vec3 u(0, 0, h.z), v(h.x, 0, 0);
    b.Quad(-u - v, u - v, u + v, -u + v);
    return std::move(b.mesh);
}

MeshData Disc(glm::vec3 size, int segments) {
    glm::vec3 s = AbsSize(size);
    return Lathe({{0, 0}, {0.5f, 0}}, s.x, s.z, ClampSegments(segments));
}

MeshData Ring(float radius, float thickness, float fill, int segments) {
    float outer = std::max(0.0f, radius);
    // A thickness of at least the radius leaves no hole: inner is 0 and the second triangle of
    // each step collapses and is dropped.
    float inner = std::clamp(outer - std::max(0.0f, thickness), 0.0f, outer);
    float amount = std::clamp(fill, 0.0f, 1.0f);
    int n = ClampSegments(segments);
    // Rounds up so that a partial ring keeps at least the requested smoothness: 16 segments at
    // fill 0.3 give 4.8, so 5 steps of 21.6 degrees. The small offset stops rounding error from
    // adding a step to a whole number. Fill 0 gives no steps and an empty mesh.
    int steps = int(std::ceil(float(n) * amount - 1e-4f));
    Builder b;
    auto at = [](float r, float alpha) {
        return glm::vec3(r * std::sin(alpha), 0.0f, r * std::cos(alpha));
    };
    float sweep = 2.0f * Pi * amount;
    for (int k = 0; k < steps; ++k) {
        float a0 = sweep * float(k) / float(steps), a1 = sweep * float(k + 1) / float(steps);
        glm::vec3 i0 = at(inner, a0), i1 = at(inner, a1), o0 = at(outer, a0), o1 = at(outer, a1);
        b.Triangle(i0, o0, o1);
        b.Triangle(i0, o1, i1);
    }
    return std::move(b.mesh);
}

MeshData Fan(float angleDegrees, float radius, int segments) {
    // Kept vertex for vertex as the field-of-view cone is laid out: triangle k is (origin,
    // the edge at a + step, the edge at a), a starting at 90 - angle.
    float r = std::max(0.0f, radius);
    // The opening on each side of +z. Angle 30 with 16 segments runs from 60 to 120 degrees in
    // steps of 3.75.
    float half = std::clamp(angleDegrees, 0.0f, 180.0f);
    int n = std::clamp(segments, 1, 256);
    float step = 2.0f * half / float(n);
    float a = 90.0f - half;
    MeshData mesh;
    for (int k = 0; k < n; ++k, a += step) {
        float r0 = glm::radians(a), r1 = glm::radians(a + step);
        glm::vec3 v1(std::cos(r0) * r, 0.0f, std::sin(r0) * r);
        glm::vec3 v2(std::cos(r1) * r, 0.0f, std::sin(r1) * r);
        const glm::vec3 up(0, 1, 0);
        // Pushed directly rather than through Triangle, so the vertex count stays 3 * n even when
        // a zero angle or radius collapses the fan.
        mesh.Vertices.push_back({glm::vec3(0.0f), up});
        mesh.Vertices.push_back({v2, up});
        mesh.Vertices.push_back({v1, up});
    }
    return mesh;
}

MeshData Build(const MeshShape& s) {
    switch (s.Kind) {
        case MeshKind::Box:
            return Box(s.Size);
        case MeshKind::RoundedBox:
            return RoundedBox(s.Size, s.CornerRadius, s.Segments);
        case MeshKind::Cylinder:
            return Cylinder(s.Size, s.Segments);
        case MeshKind::Cone:
            return Cone(s.Size, s.Segments);
        case MeshKind::Sphere:
            return Sphere(s.Size, s.Segments);
        case MeshKind::Capsule:
            return Capsule(s.Size, s.Segments);
        case MeshKind::Torus:
            return Torus(s.Radius, s.Thickness, s.Segments);
        case MeshKind::Plane:
            return Plane(s.Size);
        case MeshKind::Disc:
            return Disc(s.Size, s.Segments);
        case MeshKind::Ring:
            return Ring(s.Radius, s.Thickness, s.Fill, s.Segments);
        case MeshKind::Fan:
            return Fan(s.Angle, s.Radius, s.Segments);
    }
    return {};
}

// The box may be larger than the mesh: a coarse polygon does not reach its full circle on every
// side, and a ring or fan gets the box of the whole disc whatever its fill or angle.
void ShapeBounds(const MeshShape& s, glm::vec3& center, glm::vec3& halfExtents) {
    glm::vec3 size = AbsSize(s.Size);
    float r = std::max(0.0f, s.Radius);
    center = glm::vec3(0.0f);
    switch (s.Kind) {
        case MeshKind::Box:
        case MeshKind::RoundedBox:
        case MeshKind::Cylinder:
        case MeshKind::Cone:
        case MeshKind::Sphere:
            halfExtents = size * 0.5f;
            return;
        case MeshKind::Capsule:
            // The height is at least the x diameter, as in Capsule, where the two caps alone take
            // up that much.
            halfExtents = glm::vec3(size.x, std::max(size.x, size.y), size.z) * 0.5f;
            return;
        case MeshKind::Torus: {
            float t = std::max(0.0f, s.Thickness);
            halfExtents = glm::vec3(r + t, t, r + t);
            return;
        }
        case MeshKind::Plane:
        case MeshKind::Disc:
            halfExtents = glm::vec3(size.x, 0.0f, size.z) * 0.5f;
            return;
        case MeshKind::Ring:
        case MeshKind::Fan:
            halfExtents = glm::vec3(r, 0.0f, r);
            return;
    }
    halfExtents = glm::vec3(0.0f);
}

}  // namespace MeshGenerator
