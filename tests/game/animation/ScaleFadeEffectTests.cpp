/*
 * Checks an effect that scales its object and fades the shapes below it, then switches the object
 * off. Activating the object starts it, frames carry it along, and its end or an early switch-off
 * restores the authored scale and opacity. The fixture leaves the puff inactive, so each test can
 * adjust it before starting it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Application.h"
#include "game/animation/ScaleFadeEffect.h"

namespace {

constexpr float Dt = 1.0f / 60.0f;

class ScaleFadeTest : public ::testing::Test {
protected:
    Application app;
    GameObject* puff = nullptr;
    ScaleFadeEffect* effect = nullptr;
    MeshRenderer* opaque = nullptr;
    MeshRenderer* faint = nullptr;

    void SetUp() override {
        puff = GameObject::Create("Puff");
        puff->SetActive(false);
        // The effect's scales multiply this authored 2, so the puff goes from 0.5 * 2 = 1 to 1.5 *
        // 2 = 3.
        puff->GetTransform()->SetLocalScale(glm::vec3(2.0f));
        effect = puff->AddComponent<ScaleFadeEffect>();
        effect->Duration = 0.3f;
        effect->StartScale = 0.5f;
        effect->EndScale = 1.5f;
        opaque = GameObject::Create("Ball", puff->GetTransform())->AddComponent<MeshRenderer>();
        faint = GameObject::Create("Wisp", puff->GetTransform())->AddComponent<MeshRenderer>();
        // Authored half transparent, to show that a fade begins at the shape's own alpha and not
        // at 1.
        faint->Color = Color{0.5f, 0.5f, 0.5f, 0.5f};
    }

    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += Dt) app.Frame(Dt);
    }
};

TEST_F(ScaleFadeTest, GrowsFadesThenSwitchesItsObjectOff) {
    puff->SetActive(true);
    // Read before any frame, so the starting scale must be applied on activation.
    EXPECT_NEAR(puff->GetTransform()->LocalScale().x, 1.0f, 1e-5f) << "starts at half its size";
    Run(0.15f);
    ASSERT_TRUE(puff->ActiveSelf());
    const float middle = puff->GetTransform()->LocalScale().x;
    EXPECT_GT(middle, 1.0f);
    EXPECT_LT(middle, 3.0f);
    EXPECT_LT(opaque->Color.a, 0.8f);
    EXPECT_GT(opaque->Color.a, 0.2f);
    EXPECT_LT(faint->Color.a, 0.4f) << "fades from each shape's own opacity";
    EXPECT_FLOAT_EQ(faint->Color.r, 0.5f);

    // Brings the total to 0.45 seconds, past the duration of 0.3.
    Run(0.3f);
    EXPECT_FALSE(puff->ActiveSelf());
    // Left as authored, so the next puff looks the same.
    EXPECT_NEAR(puff->GetTransform()->LocalScale().x, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(opaque->Color.a, 1.0f);
    EXPECT_FLOAT_EQ(faint->Color.a, 0.5f);
}

TEST_F(ScaleFadeTest, PlaysAgainEachTimeItIsSwitchedOn) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        puff->SetActive(true);
        app.Frame(Dt);
        // One frame's worth in both rounds shows that the clock starts again from zero.
        EXPECT_NEAR(effect->Elapsed(), Dt, 1e-5f);
        Run(0.4f);
        EXPECT_FALSE(puff->ActiveSelf());
    }
    // Switched off early by someone else: the look is put back all the same.
    puff->SetActive(true);
    // Well short of the 0.3 seconds, so the effect is still under way when it is switched off.
    Run(0.1f);
    puff->SetActive(false);
    // No frame runs in between, so switching off has to restore the look itself.
    EXPECT_NEAR(puff->GetTransform()->LocalScale().x, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(opaque->Color.a, 1.0f);
}

TEST_F(ScaleFadeTest, ZeroDurationEndsAtOnce) {
    // An effect of no length has to end on its first frame.
    effect->Duration = 0.0f;
    puff->SetActive(true);
    app.Frame(Dt);
    EXPECT_FALSE(puff->ActiveSelf());
}

}  // namespace
