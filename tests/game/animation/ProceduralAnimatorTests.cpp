/*
 * Checks the animator that moves a figure's parts from code: its parameter table, the walk cycle,
 * the carry layer, one-shot and held moves, cross-fades and the authored pose. The fixture builds
 * a small figure of named parts, maps bones to paths and switches it on. A test then sets bools,
 * floats, triggers or layer weights, runs frames, and reads back the current move or the
 * transforms themselves. Parameters are addressed by an id made from their name, which is also how
 * the character controller reaches the animator in the last test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Application.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/player/CharacterAnimationController.h"

namespace {

using Bone = ProceduralAnimator::Bone;
using Move = ProceduralAnimator::Move;

constexpr float Dt = 1.0f / 60.0f;
constexpr int32_t Id(const char* name) { return IAnimationPlayer::ParameterId(name); }

// Which way a limb hanging along -Y points once posed, in its parent's frame.
glm::vec3 LimbDirection(const Transform* limb) {
    // For a unit rotation the result has length 1, so z is the sine of the forward swing: 0 hangs
    // straight down, 0.5 is 30 degrees forward, and a negative value points back.
    return limb->LocalRotation() * glm::vec3(0.0f, -1.0f, 0.0f);
}

// A little figure: a body with head, arms and legs. The arms are authored tilted outwards so
// that posing relative to the authored pose shows.
class AnimatorTest : public ::testing::Test {
protected:
    Application app;
    GameObject* figure = nullptr;
    ProceduralAnimator* animator = nullptr;

    // Creates the figure inactive, fills in the bone paths and only then switches it on, because
    // the animator looks its bones up when it wakes. Paths are relative to the figure, and may
    // name parts that do not exist.
    ProceduralAnimator* Build(const std::vector<std::pair<Bone, std::string>>& paths) {
        figure = GameObject::Create("Figure");
        figure->SetActive(false);
        Transform* root = figure->GetTransform();
        Transform* body = GameObject::Create("Body", root)->GetTransform();
        GameObject::Create("Head", body)->GetTransform()->SetLocalPosition({0, 1.6f, 0});
        struct Limb {
            const char* name;
            glm::vec3 position;
            glm::vec3 euler;
        };
        // With a turn of -10 degrees about z the left arm points to x = -0.17, and the right arm
        // mirrors it. The legs hang straight.
        const Limb limbs[] = {{"LeftArm", {-0.4f, 1.5f, 0}, {0, 0, -10}},
                              {"RightArm", {0.4f, 1.5f, 0}, {0, 0, 10}},
                              {"LeftLeg", {-0.15f, 0.9f, 0}, {0, 0, 0}},
                              {"RightLeg", {0.15f, 0.9f, 0}, {0, 0, 0}}};
        for (const Limb& limb : limbs) {
            Transform* node = GameObject::Create(limb.name, body)->GetTransform();
            node->SetLocalPosition(limb.position);
            node->SetLocalEulerAngles(limb.euler);
        }
        animator = figure->AddComponent<ProceduralAnimator>();
        for (const auto& [bone, path] : paths)
            animator->BonePaths[static_cast<size_t>(bone)] = path;
        figure->SetActive(true);
        return animator;
    }

    // A person has no tail, so that bone is given no path.
    ProceduralAnimator* BuildHuman() {
        return Build({{Bone::Body, "Body"},
                      {Bone::Head, "Body/Head"},
                      {Bone::LeftArm, "Body/LeftArm"},
                      {Bone::RightArm, "Body/RightArm"},
                      {Bone::LeftLeg, "Body/LeftLeg"},
                      {Bone::RightLeg, "Body/RightLeg"}});
    }

    // Steps whole frames, so 0.5 seconds is 30 of them, or one more when the rounded sum falls
    // just short of the limit.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += Dt) app.Frame(Dt);
    }
};

TEST_F(AnimatorTest, ParametersAreKeptById) {
    BuildHuman();
    // Defaults: nothing set reads false / 0, except the walk rate, which starts at 1.
    EXPECT_FALSE(animator->GetBool(ProceduralAnimator::WalkBoolId));
    EXPECT_FLOAT_EQ(animator->GetFloat(ProceduralAnimator::WalkSpeedMultiplierId), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat(Id("Never set")), 0.0f);

    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    animator->SetFloat(ProceduralAnimator::WalkSpeedMultiplierId, 1.5f);
    animator->SetBool(Id("Custom bool"), true);
    animator->SetFloat(Id("Custom float"), -2.0f);
    animator->SetTrigger(Id("Custom trigger"));
    animator->SetTrigger(Id("Catch"));
    EXPECT_TRUE(animator->GetBool(ProceduralAnimator::WalkBoolId));
    EXPECT_FLOAT_EQ(animator->GetFloat(ProceduralAnimator::WalkSpeedMultiplierId), 1.5f);
    EXPECT_TRUE(animator->GetBool(Id("Custom bool")));
    EXPECT_FLOAT_EQ(animator->GetFloat(Id("Custom float")), -2.0f);
    EXPECT_TRUE(animator->IsTriggerSet(Id("Custom trigger")));
    EXPECT_TRUE(animator->IsTriggerSet(Id("Catch")));
    // The name was used for a bool, and setting a bool must not count as firing a trigger.
    EXPECT_FALSE(animator->IsTriggerSet(Id("Custom bool")));

    animator->ResetTrigger(Id("Catch"));
    EXPECT_FALSE(animator->IsTriggerSet(Id("Catch")));
    // The walk bool is still set, so with the catch withdrawn this frame has nothing but walking
    // to show.
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::Walk) << "a reset trigger must not fire";
    // A trigger no move answers to stays set, as nothing consumed it.
    EXPECT_TRUE(animator->IsTriggerSet(Id("Custom trigger")));
}

TEST_F(AnimatorTest, ParameterTableFullWarnsOnceAndKeepsWhatItHas) {
    BuildHuman();
    Log::Capture log;
    // Twice as many names as the table has room for: the early ones are stored, the late ones
    // dropped. Each value is its index, so the last name would read well above 0 if it had been
    // stored.
    for (int i = 0; i < 2 * ProceduralAnimator::MaxParameters; ++i)
        animator->SetFloat(Id(("p" + std::to_string(i)).c_str()), float(i));
    EXPECT_FLOAT_EQ(animator->GetFloat(Id("p3")), 3.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat(Id(
                        ("p" + std::to_string(2 * ProceduralAnimator::MaxParameters - 1)).c_str())),
                    0.0f);
    // All the dropped names together give a single warning.
    EXPECT_EQ(log.Lines().size(), 1u);
    // The built-in parameters still work.
    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::Walk);
}

TEST_F(AnimatorTest, WalkCycleRateFollowsTheMultiplier) {
    struct Case {
        float multiplier;
    };
    for (const Case c : {Case{0.5f}, Case{1.0f}, Case{2.0f}, Case{0.0f}}) {
        SCOPED_TRACE(c.multiplier);
        BuildHuman();
        animator->WalkCyclesPerSecond = 1.5f;
        animator->SetFloat(ProceduralAnimator::WalkSpeedMultiplierId, c.multiplier);
        animator->SetBool(ProceduralAnimator::WalkBoolId, true);
        for (int i = 0; i < 30; ++i) app.Frame(Dt);
        EXPECT_EQ(animator->CurrentMove(), Move::Walk);
        // Thirty frames are half a second, so at 1.5 cycles per second the phase is 0.75 times the
        // multiplier: 0.375, 0.75, 1.5 and 0. The third value shows that the phase is not wrapped
        // back at 1.
        EXPECT_NEAR(animator->WalkPhase(), 30 * Dt * 1.5f * c.multiplier, 1e-4f);
        // Each case builds a figure of its own, so the old one is destroyed and a frame is run
        // before the next.
        Object::Destroy(figure);
        app.Frame(Dt);
    }
}

TEST_F(AnimatorTest, WalkingSwingsTheLegsAndIdleDoesNot) {
    BuildHuman();
    Transform* leg = animator->BoneTransform(Bone::LeftLeg);
    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        app.Frame(Dt);
        // The leg passes through the vertical during a stride, so one frame could catch it at 0;
        // the widest swing seen is what counts.
        widest = std::max(widest, std::abs(LimbDirection(leg).z));
    }
    // A z of 0.35 is a swing of about 20 degrees.
    EXPECT_GT(widest, 0.35f) << "the stride should swing the leg well forward and back";

    animator->SetBool(ProceduralAnimator::WalkBoolId, false);
    // Half a second leaves time for the walk to fade out before the leg is measured.
    Run(0.5f);
    EXPECT_EQ(animator->CurrentMove(), Move::Idle);
    EXPECT_LT(std::abs(LimbDirection(leg).z), 0.05f);
    const float phase = animator->WalkPhase();
    Run(0.5f);
    // The phase stands still while the figure does not walk.
    EXPECT_FLOAT_EQ(animator->WalkPhase(), phase);
}

TEST_F(AnimatorTest, CarryLayerWeightRaisesTheArmsForward) {
    BuildHuman();
    Transform* arm = animator->BoneTransform(Bone::RightArm);
    Run(0.5f);
    EXPECT_LT(LimbDirection(arm).z, 0.1f);

    animator->SetLayerWeight(ProceduralAnimator::CarryLayer, 1.0f);
    Run(0.5f);
    // A z above 0.8 puts the arm at least 53 degrees away from hanging down.
    EXPECT_GT(LimbDirection(arm).z, 0.8f) << "carrying arms reach forward";
    EXPECT_GT(LimbDirection(animator->BoneTransform(Bone::LeftArm)).z, 0.8f);
    // The legs belong to the base layer and keep walking.
    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    Run(0.3f);
    // Walking must not take the arms back while the carry layer has full weight.
    EXPECT_GT(LimbDirection(arm).z, 0.8f);

    animator->SetLayerWeight(ProceduralAnimator::CarryLayer, 0.0f);
    animator->SetBool(ProceduralAnimator::WalkBoolId, false);
    Run(0.5f);
    EXPECT_LT(LimbDirection(arm).z, 0.1f);

    Log::Capture log;
    // Neither 5 nor -1 is a layer. The two calls share one warning, and reading such a layer gives
    // 0.
    animator->SetLayerWeight(5, 1.0f);
    animator->SetLayerWeight(-1, 1.0f);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FLOAT_EQ(animator->LayerWeight(5), 0.0f);
    // Weights above 1 are clamped, so 3 is stored as 1.
    animator->SetLayerWeight(ProceduralAnimator::CarryLayer, 3.0f);
    EXPECT_FLOAT_EQ(animator->LayerWeight(ProceduralAnimator::CarryLayer), 1.0f);
}

// A bad number from a caller must not leave the figure's parts at NaN for good.
TEST_F(AnimatorTest, NonFiniteWeightsAndRatesAreIgnored) {
    struct Case {
        const char* name;
        int layer;  // -1: the walk multiplier instead
        float value;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Layer -1 is only a mark in this table that sends the value to the walk rate; it is never
    // passed on as a layer.
    for (const Case& c : {Case{"base layer NaN", 0, nan}, Case{"carry layer NaN", 1, nan},
                          Case{"base layer infinite", 0, inf}, Case{"walk rate NaN", -1, nan},
                          Case{"walk rate infinite", -1, inf}}) {
        SCOPED_TRACE(c.name);
        BuildHuman();
        animator->SetBool(ProceduralAnimator::WalkBoolId, true);
        if (c.layer < 0)
            animator->SetFloat(ProceduralAnimator::WalkSpeedMultiplierId, c.value);
        else
            animator->SetLayerWeight(c.layer, c.value);
        Run(0.3f);
        EXPECT_TRUE(std::isfinite(animator->WalkPhase()));
        for (int b = 0; b < 6; ++b) {
            const Transform* node = animator->BoneTransform(static_cast<Bone>(b));
            const glm::quat q = node->LocalRotation();
            const glm::vec3 p = node->LocalPosition();
            // One NaN or infinity among the seven numbers makes the whole sum non-finite, so a
            // single check covers them.
            EXPECT_TRUE(std::isfinite(q.w + q.x + q.y + q.z + p.x + p.y + p.z)) << "bone " << b;
        }
        Object::Destroy(figure);
        app.Frame(Dt);
    }
}

TEST_F(AnimatorTest, OneShotTriggersPlayOnceThenReturnToTheBaseMotion) {
    struct Case {
        const char* trigger;
        Move move;
        bool walking;
    };
    // One case starts from walking, to show that a one-shot goes back to whatever the base motion
    // is and not simply to idle.
    const Case cases[] = {
        {"Catch", Move::Catch, false},   {"Angry 1", Move::Angry1, false},
        {"Angry 2", Move::Angry2, true}, {"Fall", Move::Fall, false},
        {"Idle B", Move::IdleB, false},  {"Idle C", Move::IdleC, false},
        {"Spin", Move::Spin, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        BuildHuman();
        animator->SetBool(ProceduralAnimator::WalkBoolId, c.walking);
        // Lets the base motion begin first, so that the trigger interrupts something.
        app.Frame(Dt);
        animator->SetTrigger(Id(c.trigger));
        app.Frame(Dt);
        EXPECT_EQ(animator->CurrentMove(), c.move);
        EXPECT_FALSE(animator->IsTriggerSet(Id(c.trigger))) << "the move consumes its trigger";
        // Two seconds outlast each of these moves; the second wait below would show a trigger that
        // fires again.
        Run(2.0f);
        const Move base = c.walking ? Move::Walk : Move::Idle;
        EXPECT_EQ(animator->CurrentMove(), base);
        Run(2.0f);
        EXPECT_EQ(animator->CurrentMove(), base) << "a consumed trigger never plays again";
        Object::Destroy(figure);
        app.Frame(Dt);
    }
}

TEST_F(AnimatorTest, HeldMovesLastUntilTheNextTriggerOrAWalkChange) {
    BuildHuman();
    // Fishing: the figure stands still while it fishes, and walks off to end it.
    animator->SetTrigger(Id("FishIdle"));
    Run(4.0f);
    EXPECT_EQ(animator->CurrentMove(), Move::FishIdle);
    animator->SetTrigger(Id("FishReel"));
    Run(4.0f);
    EXPECT_EQ(animator->CurrentMove(), Move::FishReel);
    animator->SetBool(ProceduralAnimator::WalkBoolId, false);  // no change: still reeling
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::FishReel);
    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::Walk);

    // Animals walk and eat on triggers, and "Idle A" settles them.
    animator->SetBool(ProceduralAnimator::WalkBoolId, false);
    app.Frame(Dt);
    for (auto [trigger, move] : {std::pair{"Walk", Move::Walk}, std::pair{"Eat", Move::Eat}}) {
        animator->SetTrigger(Id(trigger));
        Run(3.0f);
        EXPECT_EQ(animator->CurrentMove(), move) << trigger;
        animator->SetTrigger(Id("Idle A"));
        app.Frame(Dt);
        EXPECT_EQ(animator->CurrentMove(), Move::Idle) << trigger;
    }
}

TEST_F(AnimatorTest, ChangesCrossFadeInsteadOfSnapping) {
    BuildHuman();
    Transform* body = animator->BoneTransform(Bone::Body);
    auto pitch = [body] {
        // Angles above 180 are brought below zero, so 290 degrees reads as -70. Without this a
        // figure lying on its back would seem to lean far forward.
        const float x = Transform::QuatToEuler(body->LocalRotation()).x;
        return x > 180.0f ? x - 360.0f : x;
    };
    Run(0.2f);
    animator->SetTrigger(Id("Fall"));
    app.Frame(Dt);
    app.Frame(Dt);
    EXPECT_GT(pitch(), -20.0f) << "two frames in, the fall has barely begun";
    Run(0.5f);
    EXPECT_LT(pitch(), -60.0f) << "then the figure lies on its back";
}

TEST_F(AnimatorTest, DisablingRestoresTheAuthoredPose) {
    BuildHuman();
    // Taken before any frame has run, so these are the poses as authored, in bone order.
    std::vector<std::pair<glm::vec3, glm::quat>> rest;
    for (int b = 0; b < 6; ++b) {
        Transform* node = animator->BoneTransform(static_cast<Bone>(b));
        rest.emplace_back(node->LocalPosition(), node->LocalRotation());
    }
    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    animator->SetLayerWeight(ProceduralAnimator::CarryLayer, 1.0f);
    Run(0.4f);
    // Makes sure the pose really changed, or the restore below would prove nothing. Entry 3 is the
    // right arm, and a distance of 0.5 between unit directions is a turn of about 29 degrees.
    EXPECT_GT(
        glm::length(animator->BoneTransform(Bone::RightArm)->LocalRotation() * glm::vec3(0, -1, 0) -
                    rest[3].second * glm::vec3(0, -1, 0)),
        0.5f);
    // No frame follows, so the pose has to be put back within this call.
    animator->SetEnabled(false);
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        Transform* node = animator->BoneTransform(static_cast<Bone>(b));
        EXPECT_NEAR(glm::length(node->LocalPosition() - rest[static_cast<size_t>(b)].first), 0.0f,
                    1e-5f);
        // A quaternion and its negative are the same rotation, hence the absolute value: 1 means
        // equal either way.
        EXPECT_NEAR(std::abs(glm::dot(node->LocalRotation(), rest[static_cast<size_t>(b)].second)),
                    1.0f, 1e-5f);
    }
}

TEST_F(AnimatorTest, IdleKeepsLimbsNearTheirAuthoredPose) {
    BuildHuman();
    Transform* arm = animator->BoneTransform(Bone::LeftArm);
    const glm::vec3 authored = LimbDirection(arm);
    Run(1.0f);
    // 0.99 allows about 8 degrees. An arm reset to hang straight down would be 10 degrees off and
    // give 0.985, so dropping the authored tilt fails here.
    EXPECT_GT(glm::dot(LimbDirection(arm), authored), 0.99f);
    EXPECT_LT(authored.x, -0.1f) << "the fixture's left arm leans outwards";
}

TEST_F(AnimatorTest, MissingPartsAreReportedOnceAndTheRestStillMoves) {
    // Capturing starts before the figure is built, since the report is made while it wakes.
    Log::Capture log;
    // Two of the paths lead nowhere: the head sits directly under the body with no neck between,
    // and the figure has no tail.
    Build({{Bone::Body, "Body"},
           {Bone::LeftLeg, "Body/LeftLeg"},
           {Bone::Head, "Body/Neck/Head"},
           {Bone::Tail, "Tail"}});
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_NE(line.find("Figure"), std::string::npos) << line;
    EXPECT_NE(line.find("'Body/Neck/Head' (head)"), std::string::npos) << line;
    EXPECT_NE(line.find("'Tail' (tail)"), std::string::npos) << line;
    EXPECT_EQ(animator->BoneTransform(Bone::Head), nullptr);

    animator->SetBool(ProceduralAnimator::WalkBoolId, true);
    float widest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        app.Frame(Dt);
        widest =
            std::max(widest, std::abs(LimbDirection(animator->BoneTransform(Bone::LeftLeg)).z));
    }
    EXPECT_GT(widest, 0.35f);
    // Forty frames later there is still one line, so the missing parts are not reported again each
    // frame.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnimatorTest, CharacterControllerDrivesItThroughTheSharedVocabulary) {
    BuildHuman();
    auto* controller = figure->AddComponent<CharacterAnimationController>();
    using Type = CharacterAnimationController::AnimationType;
    controller->PlayAnimation(Type::Walk);
    controller->SetWalkSpeed(2.0f);
    controller->SetCarryState(true);
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::Walk);
    EXPECT_FLOAT_EQ(animator->LayerWeight(ProceduralAnimator::CarryLayer), 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat(ProceduralAnimator::WalkSpeedMultiplierId), 2.0f);
    // The catch is asked for while the figure walks and carries, and has to take over from the
    // walk.
    controller->PlayAnimation(Type::Catch);
    app.Frame(Dt);
    EXPECT_EQ(animator->CurrentMove(), Move::Catch);
    Run(0.4f);
    // Without the restart the catch would run out before the check; with it, only 0.5 seconds have
    // passed.
    controller->PlayAnimation(Type::Catch, true);  // forced again: starts over
    Run(0.5f);
    // 0.9 s after the first catch began, longer than one catch lasts.
    EXPECT_EQ(animator->CurrentMove(), Move::Catch);
    // The walk requested at the start must not come back once the catch is over.
    controller->PlayAnimation(Type::Idle);
    Run(1.0f);
    EXPECT_EQ(animator->CurrentMove(), Move::Idle);
}

}  // namespace
