/*
 * Asks pairs of placed colliders whether they overlap, measures the distance from a segment to a
 * turned box, and reads a collider's world bounds under a moved parent. A table row holds two
 * makers and two poses; the test body turns them into objects and puts the question in both
 * directions. No frame is run here, so the answers must come from the transforms and fields as
 * they stand. The segment test works on plain values and needs no application, while the others
 * have theirs before they create an object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Application.h"

namespace {

// The defaults are the identity pose, so a row may write {} for a volume at the origin or give the
// position alone. Angles are in degrees.
struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
};

// The object has no parent, so the local scale set here is also the world scale the collider sees.
GameObject* Place(const Pose& pose) {
    GameObject* o = GameObject::Create("volume");
    o->GetTransform()->SetPosition(pose.position);
    o->GetTransform()->SetEulerAngles(pose.euler);
    o->GetTransform()->SetLocalScale(pose.scale);
    return o;
}

using Maker = std::function<Collider*(GameObject*)>;

// Rows are built before a fixture exists, so a maker only keeps numbers, by value; the collider is
// added once the test body hands over an object of the running application. Size is the full edge
// length: {2, 2, 2} reaches 1 from its centre.
Maker Box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    return [=](GameObject* o) {
        auto* c = o->AddComponent<BoxCollider>();
        c->Size = size;
        c->Center = center;
        return c;
    };
}
// The centre is an offset from the object: with {2, 0, 0} and radius 0.5 the sphere reaches x =
// 2.5, and so meets one at 2.9 that reaches back to 2.4. Under a scale of {1, 3, 1} the radius
// grows by the largest factor, from 0.5 to 1.5.
Maker Sphere(float radius, glm::vec3 center = glm::vec3(0.0f)) {
    return [=](GameObject* o) {
        auto* c = o->AddComponent<SphereCollider>();
        c->Radius = radius;
        c->Center = center;
        return c;
    };
}
// Height runs from tip to tip, caps included: radius 0.5 and height 3 put the lower tip 1.5 below
// the centre, so at y = 2.45 it is at 0.95, inside a box whose top is at 1, and at 2.55 it is
// clear. A height under twice the radius is expected to act as a plain sphere.
Maker Capsule(float radius, float height) {
    return [=](GameObject* o) {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->Radius = radius;
        c->Height = height;
        return c;
    };
}

struct OverlapCase {
    const char* name;
    Maker a;
    Pose poseA;
    Maker b;
    Pose poseB;
    bool overlaps;
    friend void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }
};

class ShapeOverlap : public ::testing::TestWithParam<OverlapCase> {
protected:
    Application app;
};

// Exact touching counts: spheres of radius 0.5 whose centres are 1.0 apart overlap. Gaps on single
// axes do not decide: a sphere of radius 0.5 at (1.4, 1.4) is 0.4 off the box corner (1, 1) on
// each axis, but about 0.57 away in a straight line, so it misses.
TEST_P(ShapeOverlap, AgreesBothWays) {
    const OverlapCase& c = GetParam();
    Collider* a = c.a(Place(c.poseA));
    Collider* b = c.b(Place(c.poseB));
    EXPECT_EQ(a->Overlaps(*b), c.overlaps);
    EXPECT_EQ(b->Overlaps(*a), c.overlaps);
    // Bounds may only err on the large side, since a pair whose bounds are apart can be skipped
    // unasked. The reverse is not checked, because bounds can overlap where the shapes do not.
    if (c.overlaps) {
        EXPECT_TRUE(a->WorldBounds().Overlaps(b->WorldBounds()));
    }
}

// A unit-size box turned 45 degrees about Y reaches sqrt(0.5) ~ 0.707 along x and z.
INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeOverlap,
    ::testing::Values(
        OverlapCase{"SpheresTouching", Sphere(0.5f), {}, Sphere(0.5f), {{1.0f, 0, 0}}, true},
        OverlapCase{"SpheresApart", Sphere(0.5f), {}, Sphere(0.5f), {{1.01f, 0, 0}}, false},
        OverlapCase{
            "SphereCentreOffset", Sphere(0.5f, {2, 0, 0}), {}, Sphere(0.5f), {{2.9f, 0, 0}}, true},
        OverlapCase{"SphereScaledByLargestAxis",
                    Sphere(0.5f),
                    {{0, 0, 0}, {0, 0, 0}, {1, 3, 1}},
                    Sphere(0.1f),
                    {{1.5f, 0, 0}},
                    true},
        OverlapCase{"SphereNearBoxFace", Box({2, 2, 2}), {}, Sphere(0.5f), {{1.45f, 0, 0}}, true},
        OverlapCase{
            "SphereOffBoxCorner", Box({2, 2, 2}), {}, Sphere(0.5f), {{1.4f, 1.4f, 0}}, false},
        OverlapCase{
            "SphereInsideBox", Box({4, 4, 4}), {}, Sphere(0.1f), {{0.5f, 0.5f, 0.5f}}, true},
        OverlapCase{"SphereBesideTurnedBoxCorner",
                    Box({1, 1, 1}),
                    {{0, 0, 0}, {0, 45, 0}},
                    Sphere(0.1f),
                    {{0.55f, 0, 0.55f}},
                    false},
        OverlapCase{"SphereAtTurnedBoxTip",
                    Box({1, 1, 1}),
                    {{0, 0, 0}, {0, 45, 0}},
                    Sphere(0.1f),
                    {{0.78f, 0, 0}},
                    true},
        OverlapCase{"BoxStretchedByScale",
                    Box({1, 1, 1}),
                    {{0, 0, 0}, {0, 0, 0}, {6, 1, 1}},
                    Sphere(0.1f),
                    {{3.05f, 0, 0}},
                    true},
        OverlapCase{"BoxesFaceToFace", Box({1, 1, 1}), {}, Box({1, 1, 1}), {{1.0f, 0, 0}}, true},
        OverlapCase{"BoxesApart", Box({1, 1, 1}), {}, Box({1, 1, 1}), {{1.02f, 0, 0}}, false},
        // Their axis-aligned bounds overlap; the turned boxes do not.
        OverlapCase{"TurnedBoxesEdgeGap",
                    Box({1, 1, 1}),
                    {{0, 0, 0}, {0, 45, 0}},
                    Box({1, 1, 1}),
                    {{1.2f, 0, 1.2f}, {0, 45, 0}},
                    false},
        OverlapCase{"TurnedBoxTipIntoFace",
                    Box({1, 1, 1}),
                    {{0, 0, 0}, {0, 45, 0}},
                    Box({1, 1, 1}),
                    {{1.2f, 0, 0}},
                    true},
        // No face normal separates these two; only the cross product of two edges does.
        OverlapCase{"BoxesSeparatedOnlyAcrossEdges",
                    Box({1, 1, 1}),
                    {},
                    Box({1, 1, 1}),
                    {{1.2f, -1.0f, -0.3f}, {30, 45, 60}},
                    false},
        OverlapCase{"TiltedBoxes",
                    Box({4, 0.2f, 4}),
                    {{0, 0, 0}, {30, 0, 0}},
                    Box({0.2f, 0.2f, 0.2f}),
                    {{0, 0.5f, 0}},
                    false},
        OverlapCase{
            "CapsuleCapAboveBox", Box({2, 2, 2}), {}, Capsule(0.5f, 3.0f), {{0, 2.45f, 0}}, true},
        OverlapCase{"CapsuleCapClearOfBox",
                    Box({2, 2, 2}),
                    {},
                    Capsule(0.5f, 3.0f),
                    {{0, 2.55f, 0}},
                    false},
        OverlapCase{"CapsuleSideAlongBoxEdge",
                    Box({2, 2, 2}),
                    {},
                    Capsule(0.5f, 4.0f),
                    {{1.4f, 0, 1.4f}},
                    false},
        OverlapCase{"CapsuleSideTouchesBoxEdge",
                    Box({2, 2, 2}),
                    {},
                    Capsule(0.5f, 4.0f),
                    {{1.3f, 0, 1.0f}},
                    true},
        OverlapCase{"LyingCapsuleReachesSideways",
                    Capsule(0.25f, 4.0f),
                    {{0, 0, 0}, {0, 0, 90}},
                    Sphere(0.25f),
                    {{2.2f, 0, 0}},
                    true},
        OverlapCase{"LyingCapsuleIsThin",
                    Capsule(0.25f, 4.0f),
                    {{0, 0, 0}, {0, 0, 90}},
                    Sphere(0.25f),
                    {{0, 0.6f, 0}},
                    false},
        OverlapCase{"CapsulesCrossed",
                    Capsule(0.2f, 4.0f),
                    {},
                    Capsule(0.2f, 4.0f),
                    {{0.35f, 0, 0}, {90, 0, 0}},
                    true},
        OverlapCase{"CapsulesParallelApart",
                    Capsule(0.2f, 4.0f),
                    {},
                    Capsule(0.2f, 4.0f),
                    {{0.45f, 1, 0}},
                    false},
        OverlapCase{"ShortCapsuleIsASphere",
                    Capsule(0.5f, 0.4f),
                    {},
                    Sphere(0.5f),
                    {{0, 1.05f, 0}},
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentBoxDistance, MatchesDenseSamplingAlongTheSegment) {
    const WorldShape box =
        WorldShape::MakeBox({0.5f, 0, -0.25f}, glm::mat3_cast(Transform::EulerToQuat({20, 35, 0})),
                            {1.0f, 0.5f, 0.75f});
    // The axes are orthonormal, so the transpose is the inverse rotation and takes world
    // directions into the box's own frame.
    const glm::mat3 toLocal = glm::transpose(box.Axes);
    // Keeps only what sticks out past the half extents on each axis; a point inside gives zero.
    // With half extents (1, 0.5, 0.75), local (1.5, 0.2, 0) leaves (0.5, 0, 0), a squared distance
    // of 0.25.
    auto pointDistance2 = [&](const glm::vec3& p) {
        const glm::vec3 local = toLocal * (p - box.Center);
        const glm::vec3 outside = glm::max(glm::abs(local) - box.HalfExtents, glm::vec3(0.0f));
        return glm::dot(outside, outside);
    };
    // The fixed seed gives the same segments in each run, so a failing index can be reproduced.
    RandomGenerator random(11);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 a, b;
        for (int k = 0; k < 3; ++k) {
            a[k] = random.Range(-3.0f, 3.0f);
            b[k] = random.Range(-3.0f, 3.0f);
        }
        // Starts from the end at a; the loop then covers the rest up to and including b.
        float sampled = pointDistance2(a);
        for (int step = 1; step <= 4000; ++step)
            sampled = std::min(sampled, pointDistance2(glm::mix(a, b, step / 4000.0f)));
        const float exact = Shapes::SegmentBoxDistanceSquared(a, b, box);
        // A sample can never be closer than the true nearest point, so the exact value may exceed
        // the sampled one only by rounding.
        ASSERT_LE(exact, sampled + 1e-5f) << "segment " << i;
        // The longest segment is about 10.4, so samples lie at most 0.0026 apart and one falls
        // within 0.0013 of the nearest point. The distance can be off by no more than that, hence
        // 2e-3 on the roots, not the squares.
        ASSERT_NEAR(std::sqrt(exact), std::sqrt(sampled), 2e-3f) << "segment " << i;
    }
}

TEST(ColliderWorldShape, FollowsParentPoseAndLossyScale) {
    Application app;
    GameObject* parent = GameObject::Create("parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    parent->GetTransform()->SetEulerAngles({0, 90, 0});
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    child->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* box = child->AddComponent<BoxCollider>();
    box->Size = {1, 1, 3};

    // Local +x of the parent is world -z; the child sits 2 units that way, its long side along x.
    const Aabb bounds = box->WorldBounds();
    // The child's centre is at (10, 0, -2) and the doubled size is (2, 2, 6), with the 6 along
    // world x: 10 - 3 = 7 and 10 + 3 = 13, while z spans -2 - 1 to -2 + 1.
    EXPECT_NEAR(bounds.Min.x, 7.0f, 1e-4f);
    EXPECT_NEAR(bounds.Max.x, 13.0f, 1e-4f);
    EXPECT_NEAR(bounds.Min.z, -3.0f, 1e-4f);
    EXPECT_NEAR(bounds.Max.z, -1.0f, 1e-4f);
    EXPECT_NEAR(bounds.Max.y, 1.0f, 1e-4f);

    // Moving only the parent must show in the child's bounds at once, with no frame between: the
    // centre is now at y = 5 and the half height is 1, so the lowest point is 4.
    parent->GetTransform()->SetPosition({0, 5, 0});
    EXPECT_NEAR(box->WorldBounds().Min.y, 4.0f, 1e-4f);
}

}  // namespace
