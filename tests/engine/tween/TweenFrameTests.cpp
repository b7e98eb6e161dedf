/*
 * Runs tweens inside a whole Application instead of a manager stepped by hand, to fix where tweens
 * advance within a frame and how their life is tied to the application.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

// Starts a tween from its first Update, the way game components do.
struct Mover : Component {
    Tween tween;
    void Update() override {
        // An empty handle tests as false, so the move is created on the first Update and not again
        // while it runs.
        if (!tween) tween = Tweens::Move(GetTransform(), {1, 0, 0}, 10.0f).SetEase(Ease::Linear);
    }
};

TEST(TweenFrame, ATweenStartedFromUpdateAdvancesInTheSameFrameByTheFullDelta) {
    Application app;
    Mover* mover = GameObject::Create("mover")->AddComponent<Mover>();
    app.Frame(0.25f);
    ASSERT_TRUE(mover->tween.IsActive());
    EXPECT_FLOAT_EQ(mover->tween.Elapsed(), 0.25f);
    // 0.25 s of a 10 s move over 1 unit is 0.025, so tweens advance after Update within the frame.
    EXPECT_FLOAT_EQ(mover->GetTransform()->Position().x, 0.025f);
}

TEST(TweenFrame, ShutdownKillsTheRemainingTweensWithTheirKillCallbacks) {
    // The counter is declared outside the block because the kill callback writes to it while the
    // application is being destroyed.
    int killed = 0;
    {
        Application app;
        Tweens::DelayedCall(5.0f, [] {}).OnKill([&] { ++killed; });
        app.Frame();
    }
    EXPECT_EQ(killed, 1);
}

TEST(TweenFrame, EachApplicationHasItsOwnTweens) {
    Application outer;
    Tween outerTween = Tweens::DelayedCall(5.0f, [] {});
    {
        Application inner;
        EXPECT_FALSE(Tweens::IsTweening(nullptr));
        EXPECT_EQ(Tweens::KillAll(), 0);
    }
    EXPECT_TRUE(outerTween.IsActive());
    // The inner application's end has to make the outer manager current again.
    EXPECT_EQ(&TweenManager::Current(), &outer.Tweens());
}

}  // namespace
