/*
 * Checks that a group passes animation requests on to the figures in its member list. The fixture
 * builds two figures under one root, the tests talk only to the group, and the members are then
 * ticked and asked which move they play. A destroyed member and an empty list are covered as well.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/animation/AnimalAnimationType.h"
#include "game/animation/AnimatorGroup.h"
#include "game/animation/ProceduralAnimator.h"

namespace {

using Move = ProceduralAnimator::Move;
constexpr float Dt = 1.0f / 60.0f;

// Two bare figures walking as one group; the group is the only thing told what to play.
class AnimatorGroupTest : public ::testing::Test {
protected:
    Application app;
    GameObject* root = nullptr;
    ProceduralAnimator* members[2] = {};
    AnimatorGroup* group = nullptr;

    void SetUp() override {
        root = GameObject::Create("Couple");
        // Kept inactive until the member list is filled, so that the group never wakes with a
        // half-built list.
        root->SetActive(false);
        for (ProceduralAnimator*& member : members)
            member = GameObject::Create("Person", root->GetTransform())
                         ->AddComponent<ProceduralAnimator>();
        group = root->AddComponent<AnimatorGroup>();
        for (ProceduralAnimator* member : members) group->Members.emplace_back(member);
        root->SetActive(true);
    }
    void TearDown() override { app.Quit(); }
    // Ticks the figures directly instead of running a frame, and skips the entries a test has set
    // to null.
    void TickAll() {
        for (ProceduralAnimator* member : members)
            if (member) member->Tick(Dt);
    }
};

TEST_F(AnimatorGroupTest, EveryRequestReachesEveryMember) {
    group->SetBool(ProceduralAnimator::WalkBoolId, true);
    TickAll();
    for (ProceduralAnimator* member : members) EXPECT_EQ(member->CurrentMove(), Move::Walk);

    group->SetBool(ProceduralAnimator::WalkBoolId, false);
    group->SetTrigger(AnimalAnimationTriggerId(AnimalAnimationType::Eat));
    TickAll();
    for (ProceduralAnimator* member : members) EXPECT_EQ(member->CurrentMove(), Move::Eat);
}

// A figure taken out of the group and destroyed is passed over; the rest still move.
TEST_F(AnimatorGroupTest, DestroyedMemberIsPassedOver) {
    Object::Destroy(members[0]->GetGameObject());
    app.Frame(Dt);
    // The group's own reference must read null once the figure is gone, which is what lets the
    // group skip it.
    ASSERT_EQ(group->Members[0].Get(), nullptr);
    // The fixture holds plain pointers, so this one has to be cleared by hand or TickAll would
    // call into a destroyed figure.
    members[0] = nullptr;
    group->SetBool(ProceduralAnimator::WalkBoolId, true);
    group->SetLayerWeight(1, 1.0f);
    TickAll();
    EXPECT_EQ(members[1]->CurrentMove(), Move::Walk);
}

TEST(AnimatorGroup, WithoutMembersSaysSoOnce) {
    Application app;
    Log::Capture log;
    GameObject* root = GameObject::Create("Lonely");
    root->AddComponent<AnimatorGroup>()->SetTrigger(
        AnimalAnimationTriggerId(AnimalAnimationType::Spin));
    // One request gives exactly one line, and the line names the object so that it can be found.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Lonely"));
    app.Quit();
}

}  // namespace
