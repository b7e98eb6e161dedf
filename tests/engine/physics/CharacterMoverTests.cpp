#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Application.h"

namespace {

// The gap a stopped mover keeps from what stopped it.
constexpr float Gap = 1e-3f;
constexpr float Tolerance = 2e-4f;

class MoverTest : public ::testing::Test {
protected:
    Application app;
    CharacterMover* mover = nullptr;

    void SetUp() override {
        // A 20 x 20 floor whose top is at y = 0; the mover (radius 0.5, 2 high) stands on it.
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* o = GameObject::Create("player");
        mover = o->AddComponent<CharacterMover>();
    }
    BoxCollider* Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                     float yaw = 0.0f) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetEulerAngles({0, yaw, 0});
        auto* box = o->AddComponent<BoxCollider>();
        box->Size = size;
        return box;
    }
    // A wall 2 high standing on the floor.
    BoxCollider* Wall(const std::string& name, glm::vec2 centre, glm::vec2 size, float yaw = 0.0f) {
        return Box(name, {centre.x, 1, centre.y}, {size.x, 2, size.y}, yaw);
    }
    glm::vec3 Position() const { return mover->GetTransform()->Position(); }
    void PlaceAt(float x, float z) { mover->GetTransform()->SetPosition({x, 0, z}); }
};

TEST_F(MoverTest, MovesFreelyOnOpenFloor) {
    EXPECT_FALSE(mover->Move({3, 0, -2}));
    EXPECT_NEAR(Position().x, 3.0f, Tolerance);
    EXPECT_NEAR(Position().z, -2.0f, Tolerance);
    EXPECT_TRUE(mover->IsGrounded());
}

TEST_F(MoverTest, WalkingIntoAWallSlidesAlongIt) {
    Wall("wall", {0, 3}, {20, 0.2f});  // its near face is at z = 2.9
    EXPECT_TRUE(mover->Move({2, 0, 4}));
    EXPECT_NEAR(Position().x, 2.0f, Tolerance);
    EXPECT_NEAR(Position().z, 2.9f - 0.5f - Gap, Tolerance);
    // Pushing on against it goes nowhere; walking away is free.
    EXPECT_TRUE(mover->Move({0, 0, 1}));
    EXPECT_NEAR(Position().z, 2.9f - 0.5f - Gap, Tolerance);
    EXPECT_FALSE(mover->Move({0, 0, -1}));
    EXPECT_NEAR(Position().z, 1.4f - Gap, Tolerance);
}

TEST_F(MoverTest, SlidesAlongATurnedWall) {
    // A wall through the origin's diagonal, turned 45 degrees, 3 units off along +x.
    Wall("wall", {3, 0}, {0.2f, 20}, 45.0f);
    mover->Move({5, 0, 0});
    // Held off the wall's plane by radius + half thickness, having slid along it.
    const glm::vec2 normal = glm::normalize(glm::vec2(-1, 1));
    const glm::vec2 p(Position().x, Position().z);
    EXPECT_NEAR(glm::dot(p - glm::vec2(3, 0), normal), 0.1f + 0.5f + Gap, 1e-3f);
    EXPECT_GT(p.y, 0.5f);  // it went along the wall, not just up to it
}

TEST_F(MoverTest, WalkingIntoACornerStops) {
    Wall("north", {0, 3}, {20, 0.2f});
    Wall("east", {3, 0}, {0.2f, 20});
    mover->Move({5, 0, 5});
    EXPECT_NEAR(Position().x, 2.9f - 0.5f - Gap, 2 * Gap);
    EXPECT_NEAR(Position().z, 2.9f - 0.5f - Gap, 2 * Gap);
    const glm::vec3 stuck = Position();
    mover->Move({1, 0, 1});
    EXPECT_NEAR(glm::distance(Position(), stuck), 0.0f, Tolerance);
}

TEST_F(MoverTest, StopsInAnAcuteCornerWithoutShaking) {
    // Two walls 10 long meeting at (3, 0) in a V of 40 degrees that opens towards the mover.
    const float c = std::cos(glm::radians(20.0f)) * 5.0f;
    const float s = std::sin(glm::radians(20.0f)) * 5.0f;
    Wall("upper", {3 - c, s}, {0.2f, 10}, 110.0f);
    Wall("lower", {3 - c, -s}, {0.2f, 10}, 70.0f);
    mover->Move({4, 0, 0.3f});
    const glm::vec3 stuck = Position();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(mover->Move({4, 0, 0.3f}));
        EXPECT_NEAR(glm::distance(Position(), stuck), 0.0f, 2 * Gap);
    }
    // Deep in the V, held 0.6 off both walls: (3 - x) sin 20 = 0.6.
    EXPECT_NEAR(stuck.x, 3.0f - 0.6f / std::sin(glm::radians(20.0f)), 0.01f);
    EXPECT_NEAR(stuck.z, 0.0f, 0.01f);
}

TEST_F(MoverTest, DoesNotTunnelThroughAThinWallAtAnySpeed) {
    Wall("sheet", {0, 3}, {20, 0.01f});
    EXPECT_TRUE(mover->Move({0, 0, 500}));
    EXPECT_LT(Position().z, 3.0f - 0.5f);
    EXPECT_NEAR(Position().z, 3.0f - 0.005f - 0.5f - Gap, Tolerance);
}

TEST_F(MoverTest, CannotLeaveTheFloor) {
    EXPECT_TRUE(mover->Move({100, 0, 0}));
    EXPECT_NEAR(Position().x, 10.0f - Gap, Tolerance);
    // Along the edge it still slides.
    EXPECT_TRUE(mover->Move({5, 0, 3}));
    EXPECT_NEAR(Position().x, 10.0f - Gap, Tolerance);
    EXPECT_NEAR(Position().z, 3.0f, Tolerance);
}

TEST_F(MoverTest, WalksAcrossJoinedFloorsButNotOffTheirEdges) {
    // An L of floors: the main one and a strip reaching out along +x at z in [8, 10].
    Box("strip", {15, -0.5f, 9}, {10, 1, 2});
    PlaceAt(5, 9);
    EXPECT_FALSE(mover->Move({12, 0, 0}));
    EXPECT_NEAR(Position().x, 17.0f, Tolerance);
    // From the strip towards the empty quarter beside it: stopped at the strip's edge.
    EXPECT_TRUE(mover->Move({0, 0, -5}));
    EXPECT_NEAR(Position().z, 8.0f + Gap, Tolerance);
}

TEST_F(MoverTest, MapBoundsHoldTheWholeBody) {
    PhysicsWorld::Current()->SetMapBounds({-4, -4}, {4, 4});
    mover->Move({0, 0, -9});
    EXPECT_NEAR(Position().z, -4.0f + 0.5f + Gap, Tolerance);
    PhysicsWorld::Current()->ClearMapBounds();
    mover->Move({0, 0, -2});
    EXPECT_NEAR(Position().z, -5.5f + Gap, Tolerance);
}

struct IgnoredCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 size;
    bool trigger;
    bool moving;
    friend void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }
};

class MoverIgnores : public MoverTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(MoverIgnores, WalksThrough) {
    const IgnoredCase& c = GetParam();
    BoxCollider* box = Box("thing", c.position, c.size);
    box->IsTrigger = c.trigger;
    if (c.moving) box->GetGameObject()->AddComponent<Rigidbody>();
    EXPECT_FALSE(mover->Move({0, 0, 6}));
    EXPECT_NEAR(Position().z, 6.0f, Tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, MoverIgnores,
    ::testing::Values(IgnoredCase{"TriggerVolume", {0, 1, 3}, {4, 2, 1}, true, false},
                      IgnoredCase{"MovingBox", {0, 1, 3}, {4, 2, 1}, false, true},
                      IgnoredCase{"CurbBelowStepHeight", {0, 0.1f, 3}, {4, 0.2f, 1}, false, false},
                      IgnoredCase{"BeamOverhead", {0, 3, 3}, {4, 1, 1}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoverTest, AMoverStartingInsideAWallIsPushedOut) {
    Wall("wall", {0, 0.2f}, {4, 0.2f});  // overlaps the mover's body
    mover->Move({0.5f, 0, 0});
    EXPECT_NEAR(Position().x, 0.5f, Tolerance);
    EXPECT_NEAR(Position().z, 0.2f - 0.1f - 0.5f - Gap, Tolerance);
}

TEST_F(MoverTest, AMoverOffTheMapWalksBackOn) {
    PlaceAt(14, 0);
    EXPECT_FALSE(mover->IsGrounded());
    mover->Move({-6, 0, 0});
    EXPECT_NEAR(Position().x, 8.0f, Tolerance);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_TRUE(mover->Move({10, 0, 0}));
    EXPECT_NEAR(Position().x, 10.0f - Gap, Tolerance);
}

TEST_F(MoverTest, SimpleMoveWalksForTheFrameAndSettlesOnSteps) {
    // A step 0.2 high (within the step offset) beyond x = 1.
    Box("step", {5, 0.1f, 0}, {8, 0.2f, 4});
    app.Frame();  // Time.DeltaTime is now the fixed 1/60 s
    const float dt = Time::DeltaTime();
    EXPECT_TRUE(mover->SimpleMove({120, 7, 0}));  // the vertical part is ignored
    EXPECT_NEAR(Position().x, 120 * dt, Tolerance);
    EXPECT_NEAR(Position().y, 0.2f, Tolerance);
    EXPECT_NEAR(mover->Velocity().x, 120.0f, 1e-2f);
    mover->SimpleMove({-180, 0, 0});
    EXPECT_NEAR(Position().x, -1.0f, Tolerance);
    EXPECT_NEAR(Position().y, 0.0f, Tolerance);
}

TEST_F(MoverTest, RandomWalksNeverEnterAWallCrossOneOrLeaveTheFloor) {
    // A room split by a thin wall at z = 0 with a gap-free span, plus turned pillars on the
    // mover's side; a thousand random moves, some far longer than the room.
    std::vector<BoxCollider*> walls{Wall("divider", {0, 0}, {20, 0.05f})};
    RandomGenerator random(7);
    for (int i = 0; i < 12; ++i)
        walls.push_back(Wall("pillar", {random.Range(-9.0f, 9.0f), random.Range(-9.0f, -1.5f)},
                             {random.Range(0.1f, 2.0f), random.Range(0.1f, 2.0f)},
                             random.Range(0.0f, 180.0f)));
    PlaceAt(0, -0.6f);
    auto* probe = GameObject::Create("probe")->AddComponent<CapsuleCollider>();
    probe->GetGameObject()->SetActive(false);  // only its shape is used
    probe->Radius = 0.5f - 1e-3f;
    probe->Height = 2.0f;
    probe->Center = {0, 1, 0};
    int cut = 0;
    for (int i = 0; i < 1000; ++i) {
        const float length = i % 10 == 0 ? random.Range(5.0f, 40.0f) : random.Range(0.0f, 1.5f);
        const float angle = random.Range(0.0f, 6.2831853f);
        cut += mover->Move({std::cos(angle) * length, 0, std::sin(angle) * length}) ? 1 : 0;
        const glm::vec3 p = Position();
        ASSERT_LT(p.z, 0.0f) << "crossed the divider at move " << i;
        ASSERT_LE(std::abs(p.x), 10.0f) << "left the floor at move " << i;
        ASSERT_GE(p.z, -10.0f) << "left the floor at move " << i;
        probe->GetTransform()->SetPosition(p);
        for (BoxCollider* wall : walls)
            ASSERT_FALSE(probe->Overlaps(*wall)) << "inside a wall at move " << i;
    }
    EXPECT_GT(cut, 100);  // the walk did meet walls and edges
}

TEST_F(MoverTest, ANonFiniteMoveIsRefusedWithAWarning) {
    Log::Capture capture;
    EXPECT_FALSE(mover->Move({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_EQ(Position(), glm::vec3(0.0f));
    EXPECT_TRUE(capture.Contains("CharacterMover.Move"));
}

}  // namespace
