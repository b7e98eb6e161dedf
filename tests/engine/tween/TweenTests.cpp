/*
 * Covers single tweens through their public handles: timing and loops, callbacks and their order,
 * handles that outlive their tween, and control by target or id. Tests create tweens through the
 * Tweens functions, which register them with the installed manager, and then advance that manager
 * by known amounts. Many tests probe awkward moments, such as killing from inside a callback or
 * completing after the target is destroyed. A finished or killed tween leaves an inactive handle,
 * and the tests rely on calls through such a handle having no effect.
 */
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenTestSupport.h"

namespace {

class TweenTiming : public TweenFixture {};

TEST_F(TweenTiming, DefaultEaseIsOutQuadAndTheEndValueIsExact) {
    Transform* t = NewTransform();
    Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f);
    Frame(0.5f);
    // OutQuad covers 1 - 0.5^2 = 0.75 of the way in half the time; a linear default would give 5.
    EXPECT_FLOAT_EQ(t->Position().x, 7.5f);
    EXPECT_TRUE(tween.IsActive());
    Frame(0.5f);
    EXPECT_EQ(t->Position(), glm::vec3(10, 0, 0));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTiming, DelayElapsesFirstAndStartValuesAreReadWhenItEnds) {
    Transform* t = NewTransform();
    Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25f);
    EXPECT_EQ(t->Position().x, 0.0f);
    t->SetPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Frame(0.5f);                // 0.25 s of delay left; the other 0.25 s plays
    // From 2 there are 8 units to go, and a quarter of them gives 4. Elapsed leaves the delay out.
    EXPECT_FLOAT_EQ(t->Position().x, 4.0f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
}

TEST_F(TweenTiming, ZeroDurationCompletesOnItsFirstAdvance) {
    Transform* t = NewTransform();
    int completed = 0;
    Tweens::Scale(t, 3.0f, 0.0f).OnComplete([&] { ++completed; });
    // Creating the tween writes nothing, even when it has no duration; the value changes on the
    // next advance.
    EXPECT_EQ(t->LocalScale(), glm::vec3(1.0f));
    // A delta of 0 is enough to finish it, so progress cannot simply be elapsed time divided by
    // duration, which would be 0 / 0 here.
    Frame(0.0f);
    EXPECT_EQ(t->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(completed, 1);
}

// One loop lasts 1 s over 10 units, so the seconds also count loops. A loop count of -1 runs
// without end.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float seconds;
    float expectedX;
    bool active;
};

class TweenLoops : public TweenFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PlaysTheLoopsInOrder) {
    const LoopCase& c = GetParam();
    Transform* t = NewTransform();
    Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(c.seconds, 0.25f);
    EXPECT_NEAR(t->Position().x, c.expectedX, 1e-4f);
    EXPECT_EQ(tween.IsActive(), c.active);
}

// At 1.25 s the Yoyo case is 0.25 into its way back: 10 - 2.5 = 7.5. Incremental adds a full 10
// for each finished loop, so 1.5 s gives 15. EndlessYoyo at 3.25 s is in its fourth loop, which
// runs backwards, hence 7.5 again. A Restart that ends at exactly 2 s must stay on 10 and not wrap
// to the start of a loop that never comes.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenLoops,
    ::testing::Values(
        LoopCase{"RestartSecondLoop", 2, LoopType::Restart, 1.25f, 2.5f, true},
        LoopCase{"RestartEndsOnTheEndValue", 2, LoopType::Restart, 2.0f, 10.0f, false},
        LoopCase{"YoyoGoesBack", 2, LoopType::Yoyo, 1.25f, 7.5f, true},
        LoopCase{"YoyoEndsWhereItStarted", 2, LoopType::Yoyo, 2.0f, 0.0f, false},
        LoopCase{"IncrementalKeepsGoing", 3, LoopType::Incremental, 1.5f, 15.0f, true},
        LoopCase{"IncrementalEnd", 3, LoopType::Incremental, 3.0f, 30.0f, false},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, 5.25f, 2.5f, true},
        LoopCase{"EndlessYoyo", -1, LoopType::Yoyo, 3.25f, 7.5f, true}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST_F(TweenTiming, OneLargeStepSkipsStraightToTheRightLoop) {
    Transform* t = NewTransform();
    Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(4, LoopType::Yoyo);
    // Two whole loops are skipped in one frame. The third runs forwards and is 0.75 done, so x is
    // 7.5.
    Frame(2.75f);
    EXPECT_NEAR(t->Position().x, 7.5f, 1e-4f);
}

TEST_F(TweenTiming, DurationAndElapsedCountLoopsWhenAsked) {
    Tween tween = Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 2.0f).SetLoops(3);
    // Three loops of 2 s make 6 s in total; passing false asks about a single loop.
    EXPECT_FLOAT_EQ(tween.Duration(), 6.0f);
    EXPECT_FLOAT_EQ(tween.Duration(false), 2.0f);
    Frame(2.5f);
    EXPECT_FLOAT_EQ(tween.Elapsed(), 2.5f);
    // 2.5 s is 0.5 s into the second loop.
    EXPECT_FLOAT_EQ(tween.Elapsed(false), 0.5f);
    tween.SetLoops(-1);
    // Endless loops have no total, so the duration is infinity and not a negative product of -1
    // and 2.
    EXPECT_EQ(tween.Duration(), std::numeric_limits<float>::infinity());
}

TEST_F(TweenTiming, IgnoringTimeScaleFollowsTheUnscaledDelta) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    // The first argument is the scaled delta and the second the unscaled one; SetUpdate(true)
    // makes a tween follow the second.
    manager.Advance(0.0f, 0.5f);  // the game is paused by a time scale of 0
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
}

TEST_F(TweenTiming, PausedTweensHoldStillAndStayActive) {
    Transform* t = NewTransform();
    Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frame(0.25f);
    tween.Pause();
    // Time that passes during a pause is dropped, not caught up later: after Play the tween goes
    // on from 2.5 and reaches 5, not 7.5.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 2.5f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    tween.Play();
    Frame(0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
}

TEST_F(TweenTiming, SpeedBasedDurationIsWorkedOutWhenTheTweenStarts) {
    Transform* t = NewTransform();
    Tween tween =
        Tweens::Move(t, {8, 0, 0}, 8.0f).SetSpeedBased().SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25f);
    t->SetPosition({4, 0, 0});  // 4 units left at 8 units per second
    Frame(0.5f);                // the last 0.25 s of delay, then 0.25 s of travel
    // 4 units at 8 per second take 0.5 s. Worked out at creation, from 8 units, it would have been
    // 1 s.
    EXPECT_FLOAT_EQ(tween.Duration(), 0.5f);
    EXPECT_FLOAT_EQ(t->Position().x, 6.0f);
    Frame(0.25f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(t->Position().x, 8.0f);
}

TEST_F(TweenTiming, ATweenCreatedWhileTweensAdvanceStartsNextFrame) {
    Transform* t = NewTransform();
    Tween second;
    // This call fires while the manager is advancing, so its callback adds a tween in the middle
    // of the pass. The new tween must not receive the current delta.
    Tweens::DelayedCall(0.0f, [&] {
        second = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    });
    Frame(0.25f);
    // An assertion is used because the checks that follow mean nothing if the callback did not
    // create the tween.
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(second.Elapsed(), 0.0f);
    EXPECT_EQ(t->Position().x, 0.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(second.Elapsed(), 0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 2.5f);
}

class TweenCallbacks : public TweenFixture {
protected:
    // Hooks all four callbacks to the shared event list and returns the handle, so it can wrap a
    // tween while it is being built.
    Tween Logged(Tween tween) {
        return tween.OnStart([this] { events.push_back("start"); })
            .OnUpdate([this] { events.push_back("update"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }
};

TEST_F(TweenCallbacks, CompletionRunsOnCompleteThenOnKill) {
    Logged(Tweens::Move(NewTransform(), {1, 0, 0}, 0.5f));
    Frame(0.25f);
    Frame(0.25f);
    // The tween ended on the second frame; this third one shows that nothing fires afterwards. The
    // last update still comes before complete.
    Frame(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "complete", "kill"}));
}

TEST_F(TweenCallbacks, KillRunsOnlyOnKillAndLeavesTheValueWhereItIs) {
    Transform* t = NewTransform();
    Tween tween = Logged(Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear));
    Frame(0.5f);
    // Dropping the start and update events leaves only what the kill itself causes.
    events.clear();
    tween.Kill();
    // The second kill finds a dead tween and must not run the callback again.
    tween.Kill();
    Frame(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenCallbacks, KillWithCompleteJumpsToTheEndEvenDuringTheDelay) {
    Transform* t = NewTransform({1, 0, 0});
    Tween tween = Logged(Tweens::Move(t, {10, 0, 0}, 1.0f).SetDelay(5.0f));
    Frame(0.5f);
    // The delay still has 4.5 s to run. Completing skips it but starts the tween first, so start
    // is reported before complete, and no update is reported.
    tween.Kill(true);
    EXPECT_EQ(t->Position(), glm::vec3(10, 0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST_F(TweenCallbacks, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    Transform* t = NewTransform();
    Tween tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Frame(1.5f);
    // With no last loop to jump to, completion means the end of the loop in progress.
    tween.Complete();
    EXPECT_EQ(t->Position().x, 0.0f);  // the second loop runs back to the start
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenCallbacks, KillingAndCompletingFromInsideCallbacksIsSafe) {
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    Transform* c = NewTransform();
    int aKilled = 0;
    int bCompleted = 0;
    int cKilled = 0;
    // The handle is declared first so that the callbacks can capture it by reference; it is filled
    // before they run, since they fire only during a frame.
    Tween self;
    self = Tweens::Move(a, {10, 0, 0}, 1.0f).OnUpdate([&] { self.Kill(); }).OnKill([&] {
        ++aKilled;
        self.Complete();  // already dead: nothing more happens
    });
    Tween other = Tweens::Move(c, {10, 0, 0}, 1.0f).OnKill([&] { ++cKilled; });
    Tweens::Move(b, {10, 0, 0}, 0.0f).OnComplete([&] {
        ++bCompleted;
        // The tween is in the middle of completing when it kills everything and then completes
        // itself by target. Its own completion must not run again, while the untouched tween on c
        // must die once.
        Tweens::KillAll();
        Tweens::Complete(b);
    });
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(aKilled, 1);
    EXPECT_EQ(bCompleted, 1);
    EXPECT_EQ(cKilled, 1);
    EXPECT_FALSE(other.IsActive());
    // The second frame gives the manager a chance to clear dead records, after which none may be
    // left.
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenCallbacks, ACallbackThatCreatesManyTweensKeepsRunningSafely) {
    // Growing the record array while a callback runs must not move the callback.
    int calls = 0;
    std::vector<Tween> made;
    // A string of 64 characters is too long for the usual in-place storage, so the closure owns
    // heap memory. Reading its size after the loop would be invalid if the closure had been moved
    // or destroyed meanwhile.
    Tweens::DelayedCall(0.0f, [&, tag = std::string(64, 'x')] {
        for (int i = 0; i < 1000; ++i) made.push_back(Tweens::DelayedCall(1.0f, [] {}));
        calls += static_cast<int>(tag.size());
    });
    Frame(0.1f);
    EXPECT_EQ(calls, 64);
    // The call that made them has finished and is not counted.
    EXPECT_EQ(manager.ActiveCount(), 1000u);
}

TEST_F(TweenCallbacks, ATweenWhoseTargetIsDestroyedDiesSilently) {
    Transform* moved = NewTransform();
    Transform* other = NewTransform();
    Logged(Tweens::Move(moved, {10, 0, 0}, 1.0f));
    // Re-targeted: the transform it drives still decides its life.
    Tween retargeted =
        Logged(Tweens::Move(moved, {10, 0, 0}, 1.0f).SetTarget(other->GetGameObject()));
    GameObject* owner = GameObject::Create("owner");
    float value = 0.0f;
    // A value tween drives no object, so the owner given as its target decides when it dies.
    Tween valueTween =
        Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(owner);
    Frame(0.25f);
    // The first frame's start and update events are removed, so an empty list later means that
    // neither complete nor kill was reported.
    events.clear();
    const float before = value;
    Destroy(moved->GetGameObject());
    Destroy(owner);
    Frame(0.25f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(retargeted.IsActive());
    EXPECT_FALSE(valueTween.IsActive());
    EXPECT_EQ(value, before);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenCallbacks, CompletingATweenWhoseTransformIsGoneLeavesItAlone) {
    // The transform's memory is gone after the flush: nothing may write to it.
    Transform* t = NewTransform();
    Tween direct = Logged(Tweens::Move(t, {1, 0, 0}, 1.0f));
    // Clearing the target does not untie the tween from the transform it writes to.
    Logged(Tweens::Scale(t, 2.0f, 1.0f).SetTarget(nullptr));
    Sequence s = Tweens::NewSequence();
    s.Append(Logged(Tweens::Move(t, {5, 0, 0}, 1.0f))).AppendCallback([this] {
        events.push_back("sequence callback");
    });
    Destroy(t->GetGameObject());
    // The move is dropped here without an event, which is why it is missing from the count of 2
    // below.
    direct.Complete();
    EXPECT_EQ(Tweens::KillAll(true), 2);  // the scale and the sequence, both silently
    // The sequence outlives its nested move, so its own callback still runs, while the move's
    // callbacks stay silent.
    EXPECT_EQ(events, (std::vector<std::string>{"sequence callback"}));
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

class TweenHandles : public TweenFixture {};

TEST_F(TweenHandles, EmptyAndFinishedHandlesAreInert) {
    Tween empty;
    // Setters on an empty handle ignore the call and still return a handle, so a chain works even
    // when creation failed.
    empty.SetEase(Ease::Linear).SetDelay(1).SetLoops(2).OnComplete([] {});
    empty.Kill();
    empty.Complete();
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.Duration(), 0.0f);

    int completed = 0;
    Tween done = Tweens::DelayedCall(0.0f, [] {});
    Frame(0.1f);
    ASSERT_FALSE(done.IsActive());
    // Hooking a callback onto a finished tween and completing it must not bring it back to life.
    done.OnComplete([&] { ++completed; }).SetLoops(3);
    done.Complete();
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(done.Elapsed(), 0.0f);
}

TEST_F(TweenHandles, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    Tween old = Tweens::DelayedCall(0.0f, [] {});
    Frame(0.1f);
    Frame(0.1f);  // swept: the slot is free again
    int killed = 0;
    Tween fresh = Tweens::DelayedCall(5.0f, [] {}).OnKill([&] { ++killed; });
    old.Kill();
    // If this reached the new tween, its duration below would be infinite instead of 5.
    old.SetLoops(-1);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(killed, 0);
    EXPECT_FLOAT_EQ(fresh.Duration(), 5.0f);
    // Handles differ even when the slot is the same, so equality cannot rest on the slot alone.
    EXPECT_NE(old, fresh);
}

TEST_F(TweenHandles, AHandleOutlivingItsManagerIsInert) {
    Tween orphan;
    {
        TweenManager other;
        TweenManager::Install(&other);
        orphan = Tweens::DelayedCall(1.0f, [] {});
        EXPECT_TRUE(orphan.IsActive());
        // The fixture's manager goes back in before the local one is destroyed, so the current
        // pointer never dangles.
        TweenManager::Install(&manager);
    }
    EXPECT_FALSE(orphan.IsActive());
    // The handle must notice that its manager is gone and not reach into it, even when asked to
    // complete.
    orphan.Kill(true);
}

class TweensByTarget : public TweenFixture {};

TEST_F(TweensByTarget, KillCompleteAndIsTweeningReachTopLevelTweensOfTheTarget) {
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    Tweens::Move(a, {10, 0, 0}, 1.0f);
    Tweens::Scale(a, 2.0f, 1.0f);
    Tween onB = Tweens::Move(b, {0, 5, 0}, 1.0f);
    Tween nested = Tweens::Scale(a, 4.0f, 1.0f);
    Tweens::NewSequence().Append(nested);  // the sequence has no target: Kill(a) leaves it
    Frame(0.25f);

    EXPECT_TRUE(Tweens::IsTweening(a));
    // The move and the first scale are counted. The second scale also belongs to a, but it is
    // nested and only its sequence can end it.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(nested.IsActive());
    EXPECT_TRUE(onB.IsActive());

    EXPECT_EQ(Tweens::Complete(b), 1);
    EXPECT_EQ(b->Position(), glm::vec3(0, 5, 0));
    // Completing b already ended its tween, so there is nothing left to kill.
    EXPECT_EQ(Tweens::Kill(b), 0);
}

TEST_F(TweensByTarget, KillByIdAndKillAllCountWhatTheyReach) {
    Tweens::DelayedCall(1.0f, [] {}).SetId(7);
    Tweens::DelayedCall(1.0f, [] {}).SetId(7);
    Tweens::DelayedCall(1.0f, [] {}).SetId(8);
    int fired = 0;
    Tweens::DelayedCall(1.0f, [&] { ++fired; });
    EXPECT_EQ(Tweens::KillById(7), 2);
    // The tween with id 8 and the one without an id remain. Passing true completes them first,
    // which is why the delayed call below fires once.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Tweens::KillAll(), 0);
}

// Builds its own world and manager because it does not use the fixture, so it also has to install
// and uninstall the manager itself.
TEST(TweenGuards, BadArgumentsLogOneLineAndGiveSafeResults) {
    World world;
    TweenManager manager;
    TweenManager::Install(&manager);
    Log::Capture log;
    EXPECT_FALSE(Tweens::Move(nullptr, {1, 0, 0}, 1.0f));
    EXPECT_FALSE(Tweens::To(
        std::function<float()>(), [](float) {}, 1.0f, 1.0f));
    EXPECT_FALSE(Tweens::DelayedCall(1.0f, nullptr));
    EXPECT_EQ(Tweens::Kill(nullptr), 0);
    Transform* t = GameObject::Create("t")->GetTransform();
    Tween negative = Tweens::Move(t, {1, 0, 0}, -2.0f);
    Tweens::DelayedCall(1.0f, [] {}).SetLoops(-5).SetDelay(-1.0f);
    // One line each for the missing transform, the empty getter, the empty callback, the null
    // target, the negative duration, the loop count of -5 and the negative delay.
    EXPECT_EQ(log.Lines().size(), 7u);
    EXPECT_TRUE(log.Contains("Tweens::Move: no transform given"));
    EXPECT_TRUE(log.Contains("Tweens::Move: negative duration"));
    // A negative duration is treated as 0, so an advance of no time is enough to reach the end
    // value.
    manager.Advance(0.0f, 0.0f);
    EXPECT_EQ(t->Position(), glm::vec3(1, 0, 0));
    EXPECT_FALSE(negative.IsActive());
    // Uninstalled by hand before the local manager goes out of scope.
    TweenManager::Install(nullptr);
}

}  // namespace
