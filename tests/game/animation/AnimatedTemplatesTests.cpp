/*
 * Builds the shipped player template in a test scene and checks that it comes out as a working
 * animated figure. One test follows the whole chain: the template is instantiated from the data
 * folder, its controller is asked to walk, frames are run, and the animator on the same object
 * must show the walk. It then hides the player and follows the puff effect from being switched on
 * until it switches itself off.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/animation/ScaleFadeEffect.h"
#include "game/player/PlayerControllerFixture.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

class AnimatedPlayerTemplate : public PlayerTest::Scene {
protected:
    std::unique_ptr<AssetDatabase> assets;

    void SetUp() override {
        Scene::SetUp();
        // Everything the game registers: the player template uses components of many folders.
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
    }
};

TEST_F(AnimatedPlayerTemplate, ThePlayerIsAFigureThatMoves) {
    Log::Capture log;
    GameObject* object = assets->Instantiate("player/Player");
    ASSERT_NE(object, nullptr);
    auto* animator = object->GetComponent<ProceduralAnimator>();
    ASSERT_NE(animator, nullptr);
    // Bones 0 to 5 are body, head, arms and legs; the tail comes after them and is not asked of a
    // person.
    for (int b = 0; b < 6; ++b)
        EXPECT_NE(animator->BoneTransform(static_cast<ProceduralAnimator::Bone>(b)), nullptr) << b;

    auto* controller = object->GetComponent<PlayerController>();
    controller->IsGameControlled = true;  // no stick input here to walk with
    controller->AnimationController()->PlayAnimation(
        CharacterAnimationController::AnimationType::Walk);
    for (int i = 0; i < 20; ++i) app.Frame(1.0f / 60.0f);
    EXPECT_EQ(animator->CurrentMove(), ProceduralAnimator::Move::Walk);
    EXPECT_GT(animator->WalkPhase(), 0.0f);
    EXPECT_FALSE(log.Contains("no animation player"));
    EXPECT_FALSE(log.Contains("ProceduralAnimator"));

    // A head, shirt, arms, legs and shoes: several shapes under the body.
    std::vector<MeshRenderer*> shapes;
    object->GetTransform()->Find("Body")->GetComponentsInChildren(shapes, true);
    EXPECT_GE(shapes.size(), 10u);

    for (const char* effect : {"PoofFX", "HitFX"}) {
        SCOPED_TRACE(effect);
        GameObject* fx = object->GetTransform()->Find(effect)->GetGameObject();
        ASSERT_NE(fx->GetComponent<ScaleFadeEffect>(), nullptr);
        std::vector<MeshRenderer*> puffs;
        fx->GetTransform()->GetComponentsInChildren(puffs, true);
        EXPECT_FALSE(puffs.empty());
    }
    controller->ToggleVisibility(false, true);
    GameObject* poof = object->GetTransform()->Find("PoofFX")->GetGameObject();
    EXPECT_TRUE(poof->ActiveSelf());
    // Sixty frames are one second, within which the effect has to end with nobody switching it
    // off.
    for (int i = 0; i < 60; ++i) app.Frame(1.0f / 60.0f);
    EXPECT_FALSE(poof->ActiveSelf()) << "the puff ends by itself";
}

}  // namespace
