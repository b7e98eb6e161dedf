/*
 * Drives tweens that move, turn and scale transforms, and checks the resulting poses after
 * hand-made frames. Rotation is judged by the yaw of the forward vector, not by stored angles,
 * because one orientation has many angle values. Most tests use a linear ease and look at the
 * halfway point as well as the end, since that is where a wrong direction, space or start value
 * shows.
 */
#include <cmath>

#include "engine/tween/TweenTestSupport.h"

namespace {

// Yaw is measured from +z towards +x, so facing {1, 0, 0} gives 90. The result lies between -180
// and 180 degrees.
float Yaw(const Transform* t) {
    const glm::vec3 f = t->Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// The same angle in (-180, 180].
float Wrapped(float degrees) {
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction in either
    // direction is enough: 350 becomes -10 and -180 becomes 180.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

class TweenTransforms : public TweenFixture {};

TEST_F(TweenTransforms, MoveYLeavesTheOtherAxesFree) {
    Transform* t = NewTransform();
    Tweens::MoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear);
    Frame(0.5f);
    // Another writer changes x and z while y is handed back as it stands (2 at this point). The
    // tween must touch y alone, which reaches 3 at 0.75 s.
    t->SetPosition({5, t->Position().y, -1});
    Frame(0.25f);
    ExpectVec3Near(t->Position(), {5, 3, -1});
}

TEST_F(TweenTransforms, WorldAndLocalMovesUnderAParent) {
    Transform* parent = NewTransform({10, 0, 0});
    Transform* world = NewTransform();
    Transform* local = NewTransform();
    Transform* localY = NewTransform();
    // With false the child keeps its local position, so all three children now sit at {10, 0, 0}
    // in world space.
    world->SetParent(parent, false);
    local->SetParent(parent, false);
    localY->SetParent(parent, false);
    Tweens::Move(world, {20, 0, 0}, 1.0f);
    Tweens::MoveLocal(local, {1, 0, 0}, 1.0f);
    Tweens::MoveLocalY(localY, 2.0f, 1.0f);
    Frame(1.0f);
    ExpectVec3Near(world->Position(), {20, 0, 0});
    // A world target of 20 under a parent at 10 means a local x of 10.
    ExpectVec3Near(world->LocalPosition(), {10, 0, 0});
    ExpectVec3Near(local->Position(), {11, 0, 0});
    ExpectVec3Near(localY->Position(), {10, 2, 0});
}

// One turn about the y axis in degrees. The expected yaws may lie outside -180 to 180, since they
// are compared by wrapped difference.
struct RotateCase {
    const char* name;
    float startYaw;
    float targetYaw;
    RotateMode mode;
    float halfwayYaw;
    float endYaw;
};

class TweenRotateModes : public TweenFixture, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(TweenRotateModes, TurnTheWayTheModeSays) {
    const RotateCase& c = GetParam();
    Transform* t = NewTransform();
    t->SetEulerAngles({0, c.startYaw, 0});
    Tweens::Rotate(t, {0, c.targetYaw, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    Frame(0.5f);
    // The difference is wrapped, not each angle: a measured -15 against an expected 345 gives
    // -360, which wraps to 0. The halfway check is what tells the direction of turn, as both ways
    // round share the same end.
    EXPECT_NEAR(Wrapped(Yaw(t) - c.halfwayYaw), 0.0f, 1e-2f);
    Frame(0.5f);
    EXPECT_NEAR(Wrapped(Yaw(t) - c.endYaw), 0.0f, 1e-2f);
}

// From 0 to 350, Fast goes 10 degrees back and is at -5 halfway, while FastBeyond360 goes all the
// way forward through 175. From 300 to 30, Fast turns 90 degrees forward through 345. LocalAxisAdd
// treats 90 as an amount, so 30 becomes 120 by way of 75.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenRotateModes,
    ::testing::Values(
        RotateCase{"FastTakesTheShortWay", 0, 350, RotateMode::Fast, -5, -10},
        RotateCase{"FastAcrossZero", 300, 30, RotateMode::Fast, 345, 30},
        RotateCase{"FastBeyond360GoesTheLiteralWay", 0, 350, RotateMode::FastBeyond360, 175, 350},
        RotateCase{"LocalAxisAddTurnsByTheAngles", 30, 90, RotateMode::LocalAxisAdd, 75, 120}),
    [](const ::testing::TestParamInfo<RotateCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTransforms, IncrementalRotationKeepsTurning) {
    Transform* t = NewTransform();
    Tween spin = Tweens::RotateLocal(t, {0, 0, 180}, 1.5f, RotateMode::FastBeyond360)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    // 2.25 s is one and a half loops of 1.5 s, so the turn adds up to 1.5 * 180 = 270 degrees. A
    // loop that restarted would show 90.
    Run(2.25f, 0.25f);
    EXPECT_NEAR(t->LocalEulerAngles().z, 270.0f, 1e-2f);
    EXPECT_TRUE(spin.IsActive());
}

TEST_F(TweenTransforms, SpeedBasedLookAtTurnsAt240DegreesPerSecond) {
    Transform* truck = NewTransform();
    // With SetSpeedBased the third argument is a speed and not a duration, and 90 degrees at 240
    // per second take 0.375 s.
    Tween turn = Tweens::LookAt(truck, {10, 0, 0}, 240.0f).SetSpeedBased().SetEase(Ease::Linear);
    Frame(0.1875f);
    EXPECT_FLOAT_EQ(turn.Duration(), 0.375f);  // a quarter turn
    EXPECT_NEAR(Yaw(truck), 45.0f, 1e-2f);
    Frame(0.1875f);
    EXPECT_FALSE(turn.IsActive());
    ExpectVec3Near(truck->Forward(), {1, 0, 0});
}

TEST_F(TweenTransforms, LookAtReadsTheFacingWhenTheTurnStarts) {
    Transform* t = NewTransform();
    Tweens::LookAt(t, {10, 0, 0}, 1.0f).SetDelay(0.5f);
    Frame(0.25f);
    t->SetPosition({20, 0, 0});  // the point is now behind on the left
    // The delay ends on this frame, and the direction is taken from x = 20 towards the point at x
    // = 10. A direction worked out at creation would have given {1, 0, 0}.
    Frame(0.25f);
    Frame(1.0f);
    ExpectVec3Near(t->Forward(), {-1, 0, 0});
}

TEST_F(TweenTransforms, SpeedBasedRotateTakesTheShortWay) {
    Transform* visitor = NewTransform();
    Tween turn = Tweens::Rotate(visitor, {0, 240, 0}, 240.0f).SetSpeedBased().SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(turn.Duration(), 0.5f);  // 120 degrees the other way round
    EXPECT_NEAR(Yaw(visitor), -60.0f, 1e-2f);
    Frame(0.25f);
    EXPECT_NEAR(Yaw(visitor), -120.0f, 1e-2f);
}

TEST_F(TweenTransforms, RotateQuaternionAndScaleReachTheirEnds) {
    Transform* t = NewTransform();
    const glm::quat to = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The quaternion turn is linear so that its halfway yaw can be checked; the scale keeps the
    // default ease and is compared only at its end.
    Tweens::RotateQuaternion(t, to, 1.0f).SetEase(Ease::Linear);
    Tweens::Scale(t, {2, 3, 4}, 1.0f);
    Frame(0.5f);
    EXPECT_NEAR(Yaw(t), 45.0f, 1e-2f);
    Frame(0.5f);
    EXPECT_EQ(t->LocalScale(), glm::vec3(2, 3, 4));
    EXPECT_NEAR(Yaw(t), 90.0f, 1e-2f);
}

// The elasticity decides whether the swing crosses the starting scale or stays on one side of it.
struct PunchCase {
    const char* name;
    float elasticity;
    bool dipsBelowStart;
};

class TweenPunchScale : public TweenFixture, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(TweenPunchScale, SwingsAroundTheStartAndSettlesExactlyOnIt) {
    Transform* t = NewTransform();
    t->SetLocalScale(glm::vec3(2.0f));
    Tween punch = Tweens::PunchScale(t, glm::vec3(0.5f), 0.5f, 10, GetParam().elasticity);
    // Both extremes begin at the starting scale, so a punch that never dips leaves the lowest
    // value at 2.
    float highest = 2.0f;
    float lowest = 2.0f;
    while (punch.IsActive()) {
        // Small steps are needed to sample the swing near its peaks; coarse frames could jump over
        // them.
        Frame(1.0f / 120.0f);
        highest = std::max(highest, t->LocalScale().x);
        lowest = std::min(lowest, t->LocalScale().x);
    }
    EXPECT_GT(highest, 2.2f);
    // The punch adds at most its own size: 2 + 0.5.
    EXPECT_LE(highest, 2.5f);
    if (GetParam().dipsBelowStart)
        EXPECT_LT(lowest, 1.9f);
    else
        EXPECT_GE(lowest, 2.0f - 1e-6f);
    // An exact return matters because a leftover error would build up over repeated punches.
    EXPECT_EQ(t->LocalScale(), glm::vec3(2.0f));
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenPunchScale,
                         ::testing::Values(PunchCase{"FullyElastic", 1.0f, true},
                                           PunchCase{"NotElastic", 0.0f, false}),
                         [](const ::testing::TestParamInfo<PunchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
