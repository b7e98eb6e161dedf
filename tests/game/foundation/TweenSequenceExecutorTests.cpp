/*
 * Checks chains of tweens written as coroutines: the generator yields a tween, the executor waits
 * for it to end and then resumes the generator for the next. The generators write to a journal
 * between yields, so its lines show how far a chain has come. Tests advance the application by
 * frames and check the journal, the node's position and the number of done calls, for chains that
 * finish, are stopped, are killed from outside or have nothing to wait for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "engine/tween/Tweens.h"
#include "game/foundation/TweenSequenceExecutor.h"

namespace {

using Lines = std::vector<std::string>;

// Each journal line is written when the generator is resumed, so "second" proves that the first
// move has ended and "end" that both have.
TweenGenerator TwoMoves(Transform* t, Lines* journal) {
    journal->push_back("first");
    co_yield Tweens::Move(t, glm::vec3(1, 0, 0), 0.5f);
    journal->push_back("second");
    co_yield Tweens::Move(t, glm::vec3(1, 2, 0), 0.5f);
    journal->push_back("end");
}

TweenGenerator Nothing(Lines* journal) {
    journal->push_back("ran");
    co_return;
}

// Notes when the generator's frame goes away.
struct FrameGuard {
    bool* released;
    ~FrameGuard() { *released = true; }
};

TweenGenerator Guarded(Transform* t, bool* released, Lines* journal) {
    // The guard lives in the coroutine frame across the yield, so its destructor runs when the
    // body ends or when a suspended frame is destroyed.
    FrameGuard guard{released};
    co_yield Tweens::Move(t, glm::vec3(4, 0, 0), 1.0f);
    journal->push_back("after");
}

TweenGenerator WithAnEmptyStep(Lines* journal) {
    co_yield Tween();
    journal->push_back("went on");
    co_yield Tweens::DelayedCall(0.1f, [journal] { journal->push_back("delayed"); });
}

class TweenSequenceExecutorTest : public ::testing::Test {
protected:
    Application app;
    Lines journal;
    Transform* node = nullptr;
    int done = 0;
    void SetUp() override { node = GameObject::Create("Truck")->GetTransform(); }
    // The frame counts leave slack: 15 frames fall inside a half-second move, and 32 are just past
    // it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
};

TEST_F(TweenSequenceExecutorTest, RunsEachTweenAfterThePreviousEndsThenTheDoneAction) {
    TweenSequenceExecutor chain = TwoMoves(node, &journal).Execute().OnComplete([this] { ++done; });
    // The generator runs up to its first yield inside Execute, before any frame.
    EXPECT_EQ(journal, (Lines{"first"}));
    EXPECT_TRUE(chain.IsRunning());

    Frames(15);
    EXPECT_EQ(journal, (Lines{"first"}));
    EXPECT_GT(node->Position().x, 0.0f);
    EXPECT_LT(node->Position().x, 1.0f);

    Frames(17);  // 32 frames: past the first half second
    EXPECT_EQ(journal, (Lines{"first", "second"}));
    EXPECT_EQ(node->Position().x, 1.0f);
    EXPECT_EQ(done, 0);

    Frames(32);
    EXPECT_EQ(journal, (Lines{"first", "second", "end"}));
    EXPECT_EQ(node->Position(), glm::vec3(1, 2, 0));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(chain.IsRunning());
    // More frames after the end must not repeat the done action.
    Frames(60);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequenceExecutorTest, AnEmptyChainFinishesInsideExecute) {
    TweenSequenceExecutor chain = TweenSequenceExecutor::Execute(Nothing(&journal));
    // The chain has already ended by the time Execute returns, so an action attached now is too
    // late and is not called, even in later frames.
    chain.OnComplete([this] { ++done; });
    EXPECT_EQ(journal, (Lines{"ran"}));
    EXPECT_FALSE(chain.IsRunning());
    Frames(5);
    EXPECT_EQ(done, 0);

    // Attached before the start, the done action runs at once.
    TweenSequenceExecutor prepared(Nothing(&journal));
    prepared.OnComplete([this] { ++done; });
    EXPECT_EQ(done, 0);
    prepared.StartExecute();
    EXPECT_EQ(done, 1);
    // Starting a finished chain again must not call the done action a second time.
    prepared.StartExecute();
    EXPECT_EQ(done, 1);
}

TEST_F(TweenSequenceExecutorTest, StopEndsTheChainSilentlyWhereItIs) {
    TweenSequenceExecutor chain = TwoMoves(node, &journal).Execute().OnComplete([this] { ++done; });
    Frames(15);
    const glm::vec3 stoppedAt = node->Position();
    // A copy is a handle on the same chain.
    TweenSequenceExecutor copy = chain;
    copy.Stop();
    EXPECT_FALSE(chain.IsRunning());
    Frames(90);
    EXPECT_EQ(node->Position(), stoppedAt);
    EXPECT_EQ(journal, (Lines{"first"}));
    EXPECT_EQ(done, 0);
    // Stopping twice, or stopping a handle that has no chain, must do nothing.
    chain.Stop();
    TweenSequenceExecutor().Stop();
}

TEST_F(TweenSequenceExecutorTest, ATweenKilledByOthersEndsTheChainAndReleasesIt) {
    bool released = false;
    // The returned handle is dropped at once, yet the chain keeps running; the unreleased guard
    // ten frames later shows it.
    TweenSequenceExecutor::Execute(Guarded(node, &released, &journal)).OnComplete([this] {
        ++done;
    });
    Frames(10);
    EXPECT_FALSE(released);
    Tweens::KillAll(false);
    Frames(70);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(done, 0);
    // The empty journal shows that the generator was not resumed, so the guard was released by
    // destroying the suspended frame.
    EXPECT_TRUE(released);
}

TEST_F(TweenSequenceExecutorTest, AnEmptyTweenInTheChainCountsAsDone) {
    TweenSequenceExecutor chain = TweenSequenceExecutor::Execute(WithAnEmptyStep(&journal));
    chain.OnComplete([this] { ++done; });
    // The empty tween takes no time: the generator has passed it before Execute returns.
    EXPECT_EQ(journal, (Lines{"went on"}));
    Frames(10);
    EXPECT_EQ(journal, (Lines{"went on", "delayed"}));
    EXPECT_EQ(done, 1);
}

}  // namespace
