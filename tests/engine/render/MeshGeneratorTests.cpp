/*
 * Checks generated meshes by triangle count, winding, normals, bounds and the exact position of
 * vertices. Meshes are flat lists in which every three vertices form a triangle, so the loops step
 * by three. Small helpers fill a MeshShape for the parameterised suites, which build through
 * MeshGenerator::Build, while the later tests call the individual generators directly. One shared
 * check compares stored normals with winding, and the last test covers equality and hashing of
 * shapes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace {

// Fields not set here keep MeshShape's defaults; the helpers further down add the ones their kind
// needs, such as radius, fill or angle.
MeshShape Shape(MeshKind kind, glm::vec3 size = glm::vec3(1.0f), int segments = 16) {
    MeshShape s;
    s.Kind = kind;
    s.Size = size;
    s.Segments = segments;
    return s;
}

// Every triangle's stored normal is unit length and agrees with its winding (counter-clockwise
// about the normal).
void ExpectConsistentTriangles(const MeshData& mesh) {
    // A fatal assertion inside a helper returns from the helper only, so the calling test goes on.
    // Here it stops the loop from reading past the end when the count is not a multiple of three.
    ASSERT_EQ(mesh.Vertices.size() % 3, 0u);
    for (size_t i = 0; i < mesh.Vertices.size(); i += 3) {
        const MeshVertex &a = mesh.Vertices[i], &b = mesh.Vertices[i + 1],
                         &c = mesh.Vertices[i + 2];
        ASSERT_NEAR(glm::length(a.Normal), 1.0f, 1e-4f) << "triangle " << i / 3;
        // All three corners carry the very same normal, which gives flat shading: neighbouring
        // faces do not share smoothed normals.
        EXPECT_EQ(a.Normal, b.Normal);
        EXPECT_EQ(a.Normal, c.Normal);
        glm::vec3 winding = glm::cross(b.Position - a.Position, c.Position - a.Position);
        // This must precede the next check, since normalising a zero-length cross product would
        // give NaN.
        ASSERT_GT(glm::length(winding), 0.0f) << "collapsed triangle " << i / 3;
        // A cosine above 0.999 allows about 2.5 degrees between the winding and the stored normal.
        EXPECT_GT(glm::dot(glm::normalize(winding), a.Normal), 0.999f) << "triangle " << i / 3;
    }
}

// The name becomes part of the GoogleTest test name, so it must be unique within its suite and
// made of letters, digits or underscores. The triangle count is read only by MeshTriangleCounts;
// ClosedShapes passes 0.
struct CountCase {
    std::string name;
    MeshShape shape;
    size_t triangles;
};

class MeshTriangleCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(MeshTriangleCounts, BuildsTheExpectedTrianglesWithConsistentNormals) {
    MeshData mesh = MeshGenerator::Build(GetParam().shape);
    EXPECT_EQ(mesh.TriangleCount(), GetParam().triangles);
    // For the empty ring this loop has nothing to visit, so the count above is the whole test
    // there.
    ExpectConsistentTriangles(mesh);
}

MeshShape Torus(float radius, float thickness, int segments) {
    MeshShape s = Shape(MeshKind::Torus, glm::vec3(1.0f), segments);
    s.Radius = radius;
    s.Thickness = thickness;
    return s;
}
// A thickness equal to the radius leaves no hole, so each step is one triangle instead of a quad.
MeshShape Ring(float fill, int segments, float radius = 1.0f, float thickness = 0.25f) {
    MeshShape s = Shape(MeshKind::Ring, glm::vec3(1.0f), segments);
    s.Radius = radius;
    s.Thickness = thickness;
    s.Fill = fill;
    return s;
}
// The angle is measured to each side of forward, so 30 gives a fan 60 degrees wide.
MeshShape Fan(float angle, int segments) {
    MeshShape s = Shape(MeshKind::Fan, glm::vec3(1.0f), segments);
    s.Angle = angle;
    s.Radius = 3.0f;
    return s;
}
// The radius is passed on as given, even when larger than the box allows; limiting it is left to
// the generator.
MeshShape Rounded(glm::vec3 size, float radius, int segments) {
    MeshShape s = Shape(MeshKind::RoundedBox, size, segments);
    s.CornerRadius = radius;
    return s;
}

// Where a count is not explained beside its case: a cylinder has two side triangles and one in
// each cap per segment, a cone one side and one base triangle. The torus has 12 steps around and 6
// around its tube, two triangles each, making 144. A quarter ring of 16 segments uses 4 steps, so
// 8 triangles, and half a solid ring of 8 uses 4 single triangles. Zero segments become three,
// giving 4 * 3 = 12.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshTriangleCounts,
    ::testing::Values(
        CountCase{"Box", Shape(MeshKind::Box, {2, 1, 3}), 12},
        CountCase{"Plane", Shape(MeshKind::Plane, {10, 0, 4}), 2},
        // Per face (2c+1)^2 quads with c = segments / 8 corner cells.
        CountCase{"RoundedBox16", Rounded({1, 1, 1}, 0.2f, 16), 6 * 25 * 2},
        CountCase{"RoundedBoxRadiusZeroIsABox", Rounded({1, 1, 1}, 0.0f, 16), 12},
        // The radius clamps to the smallest half extent (0.5), so across x the flat middle
        // vanishes: 2 cells along x, 3 along y and z, one corner cell each side.
        CountCase{"RoundedBoxFullyRounded", Rounded({1, 2, 2}, 5.0f, 8),
                  2 * 2 * (3 * 3 + 3 * 2 + 2 * 3)},
        CountCase{"Cylinder", Shape(MeshKind::Cylinder, {1, 2, 1}, 12), 4 * 12},
        CountCase{"Cone", Shape(MeshKind::Cone, {1, 2, 1}, 12), 2 * 12},
        // Rings = segments / 2: two pole fans plus the quads between.
        CountCase{"Sphere", Shape(MeshKind::Sphere, {1, 1, 1}, 12), 2 * 12 * (6 - 1)},
        // Bands per hemisphere = segments / 4: one pole fan and bands - 1 quad rows each, plus
        // the straight side.
        CountCase{"Capsule", Shape(MeshKind::Capsule, {1, 2, 1}, 16), 2 * (16 + 3 * 32) + 32},
        CountCase{"CapsuleWithoutStraightPart", Shape(MeshKind::Capsule, {1, 1, 1}, 16),
                  2 * (16 + 3 * 32)},
        CountCase{"Torus", Torus(1.0f, 0.25f, 12), 2 * 12 * 6},
        CountCase{"Disc", Shape(MeshKind::Disc, {2, 0, 2}, 10), 10},
        CountCase{"RingFull", Ring(1.0f, 16), 32}, CountCase{"RingQuarter", Ring(0.25f, 16), 8},
        CountCase{"RingEmpty", Ring(0.0f, 16), 0},
        CountCase{"RingSolidSector", Ring(0.5f, 8, 1.0f, 1.0f), 4},
        CountCase{"Fan", Fan(30.0f, 10), 10},
        CountCase{"TooFewSegmentsClampToThree", Shape(MeshKind::Cylinder, {1, 1, 1}, 0), 12}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

// For closed shapes around the origin every face must point away from it, and every vertex
// must lie inside the analytic bounds used for culling.
class ClosedShapes : public ::testing::TestWithParam<CountCase> {};

TEST_P(ClosedShapes, FacesPointOutwardAndStayInsideTheirBounds) {
    const MeshShape& shape = GetParam().shape;
    MeshData mesh = MeshGenerator::Build(shape);
    // An empty mesh would pass both loops below without checking anything.
    ASSERT_GT(mesh.TriangleCount(), 0u);
    glm::vec3 center, half;
    MeshGenerator::ShapeBounds(shape, center, half);
    for (size_t i = 0; i < mesh.Vertices.size(); i += 3) {
        glm::vec3 centroid = (mesh.Vertices[i].Position + mesh.Vertices[i + 1].Position +
                              mesh.Vertices[i + 2].Position) /
                             3.0f;
        // This holds because the shapes are convex and contain the origin, so the vector from the
        // origin to a face's centroid runs outwards.
        EXPECT_GT(glm::dot(mesh.Vertices[i].Normal, centroid), 0.0f) << "triangle " << i / 3;
    }
    for (const MeshVertex& v : mesh.Vertices)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::abs(v.Position[axis]), half[axis] + 1e-4f);
    glm::vec3 meshCenter, meshHalf;
    // These bounds are measured from the vertices and compared with the analytic ones. Tightness
    // depends on vertices landing on the axes: 16 segments can reach all four extremes, while 10
    // starting on x would reach only sin 72 = 0.951 of the extent on z.
    mesh.Bounds(meshCenter, meshHalf);
    // Tight: the bounds are those of the shape, not just some box around it.
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(meshHalf[axis], half[axis], 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosedShapes,
    ::testing::Values(CountCase{"Box", Shape(MeshKind::Box, {2, 1, 3}), 0},
                      CountCase{"RoundedBox", Rounded({2, 1, 3}, 0.3f, 16), 0},
                      CountCase{"Cylinder", Shape(MeshKind::Cylinder, {1, 2, 3}), 0},
                      CountCase{"Cone", Shape(MeshKind::Cone, {1, 2, 1}), 0},
                      CountCase{"Ellipsoid", Shape(MeshKind::Sphere, {1, 2, 3}), 0},
                      CountCase{"Capsule", Shape(MeshKind::Capsule, {1, 3, 1}), 0}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(MeshGenerator, RoundedBoxCornersLieOnTheirSpheres) {
    const glm::vec3 half(1.0f, 0.5f, 1.5f);
    const float r = 0.3f;
    MeshData mesh = MeshGenerator::RoundedBox(half * 2.0f, r, 16);
    for (const MeshVertex& v : mesh.Vertices) {
        // Clamping to the box shrunk by r, here (0.7, 0.2, 1.2), finds the nearest core point.
        // Flat faces pass too: (1, 0.1, 0.1) clamps to (0.7, 0.1, 0.1), exactly 0.3 away.
        glm::vec3 core = glm::clamp(v.Position, -(half - r), half - r);
        EXPECT_NEAR(glm::length(v.Position - core), r, 1e-4f);
    }
}

TEST(MeshGenerator, TorusFacesPointAwayFromTheTubeCentre) {
    const float radius = 1.0f;
    MeshData mesh = MeshGenerator::Torus(radius, 0.25f, 16);
    ExpectConsistentTriangles(mesh);
    for (size_t i = 0; i < mesh.Vertices.size(); i += 3) {
        glm::vec3 centroid = (mesh.Vertices[i].Position + mesh.Vertices[i + 1].Position +
                              mesh.Vertices[i + 2].Position) /
                             3.0f;
        // Faces on the inner side of the tube look towards the origin, so the reference is instead
        // the nearest point on the tube's centre circle, found by dropping y and rescaling to the
        // radius.
        glm::vec3 around = glm::normalize(glm::vec3(centroid.x, 0.0f, centroid.z)) * radius;
        EXPECT_GT(glm::dot(mesh.Vertices[i].Normal, centroid - around), 0.0f);
    }
}

TEST(MeshGenerator, FlatShapesFaceUpAtGroundLevel) {
    // The braced list keeps its temporary meshes alive for the whole loop, so binding them by
    // reference is valid.
    for (const MeshData& mesh :
         {MeshGenerator::Plane({4, 0, 2}), MeshGenerator::Disc({2, 0, 2}, 12),
          MeshGenerator::Ring(1.0f, 0.2f, 0.6f, 12), MeshGenerator::Fan(45.0f, 2.0f, 6)}) {
        ASSERT_GT(mesh.Vertices.size(), 0u);
        for (const MeshVertex& v : mesh.Vertices) {
            EXPECT_EQ(v.Position.y, 0.0f);
            EXPECT_NEAR(v.Normal.y, 1.0f, 1e-5f);
        }
    }
}

TEST(MeshGenerator, RingFillSweepsClockwiseFromForwardSeenFromAbove) {
    // A quarter ring covers the quadrant between +z and +x and nothing else.
    MeshData quarter = MeshGenerator::Ring(1.0f, 0.5f, 0.25f, 16);
    // A quarter of 16 steps is 4 quads, hence 8 triangles.
    ASSERT_EQ(quarter.TriangleCount(), 8u);
    float maxX = 0.0f, maxZ = 0.0f;
    for (const MeshVertex& v : quarter.Vertices) {
        EXPECT_GE(v.Position.x, -1e-5f);
        EXPECT_GE(v.Position.z, -1e-5f);
        float r = glm::length(glm::vec2(v.Position.x, v.Position.z));
        // Vertices lie only on the outer radius of 1 or the inner one, 1 - 0.5 = 0.5.
        EXPECT_TRUE(std::abs(r - 1.0f) < 1e-4f || std::abs(r - 0.5f) < 1e-4f) << r;
        maxX = std::max(maxX, v.Position.x);
        maxZ = std::max(maxZ, v.Position.z);
    }
    // The lower limits above keep the arc inside the quadrant; reaching 1 on both axes shows that
    // it also fills it.
    EXPECT_NEAR(maxX, 1.0f, 1e-4f);
    EXPECT_NEAR(maxZ, 1.0f, 1e-4f);
    // A fill between steps still ends exactly where the fill says.
    MeshData third = MeshGenerator::Ring(1.0f, 0.5f, 1.0f / 3.0f, 16);
    // A third of 16 steps is 5.33, so a shortened sixth step is added: 6 quads, 12 triangles.
    EXPECT_EQ(third.TriangleCount(), 12u);
    float minAngleCos = 1.0f;
    // The normalised z is the cosine of the angle from forward, so its minimum marks the end of
    // the sweep: -0.5 at 120 degrees, where six full steps would give -0.707 at 135. This works
    // only for sweeps up to half a turn, as the cosine rises again beyond that.
    for (const MeshVertex& v : third.Vertices)
        minAngleCos = std::min(minAngleCos, glm::normalize(v.Position).z);
    EXPECT_NEAR(minAngleCos, std::cos(2.0f * 3.14159265f / 3.0f), 1e-4f);
    // Out-of-range fills clamp rather than wrap.
    EXPECT_EQ(MeshGenerator::Ring(1.0f, 0.5f, 1.7f, 16).TriangleCount(), 32u);
    // A negative fill becomes 0 and builds nothing; wrapped round to 0.8 it would give 13 steps.
    EXPECT_EQ(MeshGenerator::Ring(1.0f, 0.5f, -0.2f, 16).TriangleCount(), 0u);
}

TEST(MeshGenerator, FanFollowsTheFieldOfViewLayout) {
    const float angle = 30.0f, radius = 2.0f;
    const int segments = 4;
    MeshData fan = MeshGenerator::Fan(angle, radius, segments);
    // The count is asserted before the loop because the indices below rely on it.
    ASSERT_EQ(fan.Vertices.size(), size_t(3 * segments));
    const float step = 2.0f * angle / segments;
    for (int k = 0; k < segments; ++k) {
        // Angles run from +x towards +z, so 90 is forward. With 30 degrees and 4 segments the step
        // is 15, and the edges go from 60 to 120.
        float a = glm::radians(90.0f - angle + step * float(k));
        float b = glm::radians(90.0f - angle + step * float(k + 1));
        // The origin comes first and the later edge second; that order makes the winding
        // counter-clockwise seen from above, so the normal points up.
        EXPECT_EQ(fan.Vertices[size_t(3 * k)].Position, glm::vec3(0.0f));
        // Triangle k is (origin, edge at a + step, edge at a).
        EXPECT_NEAR(fan.Vertices[size_t(3 * k + 2)].Position.x, std::cos(a) * radius, 1e-5f);
        EXPECT_NEAR(fan.Vertices[size_t(3 * k + 2)].Position.z, std::sin(a) * radius, 1e-5f);
        EXPECT_NEAR(fan.Vertices[size_t(3 * k + 1)].Position.x, std::cos(b) * radius, 1e-5f);
        EXPECT_NEAR(fan.Vertices[size_t(3 * k + 1)].Position.z, std::sin(b) * radius, 1e-5f);
    }
    // Symmetric about +z: the outermost edges mirror each other.
    EXPECT_NEAR(fan.Vertices[2].Position.x, -fan.Vertices[fan.Vertices.size() - 2].Position.x,
                1e-5f);
    EXPECT_NEAR(fan.Vertices[2].Position.z, fan.Vertices[fan.Vertices.size() - 2].Position.z,
                1e-5f);
    ExpectConsistentTriangles(fan);
}

TEST(MeshGenerator, NegativeSizesBuildTheSameShapeAsPositiveOnes) {
    MeshData negative = MeshGenerator::Box({-2, 1, -3});
    MeshData positive = MeshGenerator::Box({2, 1, 3});
    ASSERT_EQ(negative.Vertices.size(), positive.Vertices.size());
    // Comparing index by index asks for more than the same outline. Negative x and z together
    // amount to a half turn about y, which would fill the same box with its vertices in other
    // places, so the signs must be dropped before the corners are laid out.
    for (size_t i = 0; i < negative.Vertices.size(); ++i) {
        EXPECT_EQ(negative.Vertices[i].Position, positive.Vertices[i].Position);
        EXPECT_EQ(negative.Vertices[i].Normal, positive.Vertices[i].Normal);
    }
}

TEST(MeshShape, EqualShapesHashAlikeAndAnyFieldMakesADifferentShape) {
    MeshShape a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(MeshShapeHash()(a), MeshShapeHash()(b));
    b.Fill = 0.5f;
    EXPECT_NE(a, b);
    // Unequal shapes may share a hash in general, and equality then tells them apart; this pins
    // down that Fill takes part in the hash as well as in the comparison.
    EXPECT_NE(MeshShapeHash()(a), MeshShapeHash()(b));
}

}  // namespace
