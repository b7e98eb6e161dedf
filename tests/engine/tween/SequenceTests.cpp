/*
 * Exercises sequences: timelines that own other tweens, callbacks and gaps, and drive them from a
 * single playhead. Each test builds a timeline, steps the fixture's manager by hand and compares
 * values or the recorded order of events with what the playhead should have passed. Building comes
 * before the first frame, because a sequence that has started refuses further changes. The step
 * sizes are mostly binary fractions, so playhead times such as 1.25 are exact.
 */
#include "engine/core/Log.h"
#include "engine/tween/TweenTestSupport.h"

namespace {

// Adds two helpers to the fixture: one makes tweens that reveal the playhead, the other makes
// callbacks that record their order in the shared event list.
class TweenSequences : public TweenFixture {
protected:
    // A linear 0 → 1 tween whose value tells how far into its slot the playhead is.
    Tween Probe(float& value, float duration) {
        // The tween keeps references to the caller's float, so the float must outlive it. Running
        // linearly from 0 to 1, the value is the fraction of the slot played: 0.25 s into a 0.5 s
        // slot reads 0.5.
        return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f,
                          duration)
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(const char* what) {
        // Only the pointer is captured and the string is built when the callback fires, so the
        // text must live that long; string literals do.
        return [this, what] { events.push_back(what); };
    }
};

TEST_F(TweenSequences, AppendJoinInsertPrependAndIntervalsPlaceTweensOnTheTimeline) {
    float a = 0, b = 0, c = 0, d = 0, e = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Probe(a, 1.0f))            // a [0, 1]
        .AppendInterval(0.5f)           //   end 1.5
        .Append(Probe(b, 1.0f))         // b [1.5, 2.5]
        .Join(Probe(c, 0.5f))           // c [1.5, 2]
        .Insert(0.25f, Probe(d, 0.5f))  // d [0.25, 0.75]
        .Prepend(Probe(e, 0.5f))        // everything moves 0.5 later; e [0, 0.5]
        .PrependInterval(0.25f);        // and 0.25 more
    // e [0.25, 0.75], a [0.75, 1.75], d [1, 1.5], b [2.25, 3.25], c [2.25, 2.75]
    EXPECT_FLOAT_EQ(s.Duration(), 3.25f);
    // The playhead is at 1.25: e is over, a is at (1.25 - 0.75) / 1 = 0.5 and d at (1.25 - 1) /
    // 0.5 = 0.5. The slots of b and c open at 2.25, so neither has been written yet.
    Run(1.25f, 0.25f);
    EXPECT_FLOAT_EQ(e, 1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(d, 0.5f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(c, 0.0f);
    // At 2.5 both b and c are 0.25 s into their slots, which is a quarter of b but half of c.
    Run(1.25f, 0.25f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    Run(0.75f, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequences, NestedTweensAreDrivenOnlyByTheSequenceWithTheirOwnEaseAndDelay) {
    Transform* t = NewTransform();
    float late = 0.0f;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(t, {10, 0, 0}, 1.0f))  // default ease inside its slot
        .Join(Probe(late, 0.5f).SetDelay(0.25f));
    // The delay counts as part of the slot: 0.25 + 0.5 = 0.75 s, which still fits beside the 1 s
    // move and does not lengthen the sequence.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    Frame(0.5f);
    // OutQuad at half time gives 1 - 0.5^2 = 0.75 of the way, so x is 7.5; the sequence itself
    // does not ease the playhead a second time.
    EXPECT_FLOAT_EQ(t->Position().x, 7.5f);
    EXPECT_FLOAT_EQ(late, 0.5f);
    Frame(0.5f);
    EXPECT_EQ(t->Position(), glm::vec3(10, 0, 0));
}

TEST_F(TweenSequences, ConsecutiveMovesStartFromWhereThePreviousEnded) {
    Transform* t = NewTransform();
    Tweens::NewSequence()
        .Append(Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, {10, 0, 10}, 1.0f).SetEase(Ease::Linear));
    // One step crosses the border between the moves. The first must be brought to its end before
    // the second reads its start, or the second would set out from x = 0 instead of 10.
    Frame(1.5f);
    ExpectVec3Near(t->Position(), {10, 0, 5});
}

TEST_F(TweenSequences, AFinishedNestedTweenLetsGoOfItsValue) {
    Transform* t = NewTransform();
    int updates = 0;
    Tweens::NewSequence()
        .Append(Tweens::Move(t, {1, 0, 0}, 0.5f).OnUpdate([&] { ++updates; }))
        .AppendCallback([t] {
            // This runs at 0.5, just as the move ends. If the move kept writing its end value
            // during the interval, x would fall back to 1 on the next frame.
            t->SetPosition({7, 0, 0});
        })
        .AppendInterval(1.0f);
    Run(1.0f, 0.25f);
    EXPECT_EQ(t->Position(), glm::vec3(7, 0, 0));
    // The frames at 0.25 and 0.5 update the move; the two frames spent in the interval do not.
    EXPECT_EQ(updates, 2);
}

TEST_F(TweenSequences, CallbacksFireOnceInTimelineOrderEvenInOneLargeStep) {
    Sequence s = Tweens::NewSequence();
    // The middle callback is added last but sits at 0.5, so firing order has to follow timeline
    // position and not the order of the calls.
    s.AppendCallback(Note("start"))
        .AppendInterval(1.0f)
        .AppendCallback(Note("end"))
        .InsertCallback(0.5f, Note("middle"));
    s.OnComplete(Note("complete")).OnKill(Note("kill"));
    Frame(10.0f);
    // A second step after the end shows that nothing fires twice.
    Frame(10.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "middle", "end", "complete", "kill"}));
}

TEST_F(TweenSequences, ACallbackFiresOnTheFrameThePlayheadReachesIt) {
    Sequence s = Tweens::NewSequence();
    s.InsertCallback(0.5f, Note("half")).AppendInterval(1.0f);
    Frame(0.25f);
    EXPECT_TRUE(events.empty());
    // The playhead lands exactly on 0.5, and reaching the time is enough: the callback does not
    // wait for a later frame.
    Frame(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"half"}));
}

TEST_F(TweenSequences, NestedCallbacksRunAsTheSequencePassesTheirTweens) {
    Tween inner = Tweens::DelayedCall(0.5f, Note("call"));
    // The inner tween starts with the first frame, while its call waits for the end of its 0.5 s.
    // At that moment the call, the completion and the next callback on the timeline share one
    // time, so their order is fixed by the nesting.
    inner.OnStart(Note("start")).OnComplete(Note("complete"));
    Tweens::NewSequence().Append(inner).AppendCallback(Note("after"));
    Frame(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    Frame(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "call", "complete", "after"}));
}

TEST_F(TweenSequences, RestartLoopsRewindTheNestedTweens) {
    Transform* t = NewTransform();
    int starts = 0;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([&] { ++starts; })
        .Append(Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, {10, 0, 10}, 1.0f).SetEase(Ease::Linear));
    s.SetLoops(2);
    // One pass lasts 2 s, so 2.25 s is 0.25 s into the second. The z axis has to be back at 0,
    // which holds only if the second move's effect was undone along with the first's.
    Run(2.25f, 0.25f);
    ExpectVec3Near(t->Position(), {2.5f, 0, 0});
    // A callback at time 0 fires at the start of each pass, not just the first.
    EXPECT_EQ(starts, 2);
    Run(1.75f, 0.25f);
    ExpectVec3Near(t->Position(), {10, 0, 10});
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequences, YoyoLoopsPlayTheTimelineBackwards) {
    Transform* t = NewTransform();
    int marks = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { ++marks; })
        .InsertCallback(1.0f, [&] { ++marks; });
    s.SetLoops(2, LoopType::Yoyo);
    // After 1 s forward and 0.5 s back the playhead is at 0.5, so x is 5. The marks so far are
    // 0.25 and 1.0 on the way out.
    Run(1.5f, 0.25f);
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
    EXPECT_EQ(marks, 2);  // the turning point fires once
    // On the way back the playhead passes 0.25 again, which gives the third mark, and the tween
    // ends where it began.
    Run(0.5f, 0.25f);
    EXPECT_EQ(t->Position().x, 0.0f);
    EXPECT_EQ(marks, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSequences, ASequenceNestedInASequencePlaysInItsSlot) {
    float inner1 = 0, inner2 = 0;
    Sequence inner = Tweens::NewSequence();
    inner.Append(Probe(inner1, 1.0f)).Append(Probe(inner2, 1.0f));
    Sequence outer = Tweens::NewSequence();
    outer.AppendInterval(1.0f).Append(inner).AppendCallback(Note("done"));
    EXPECT_FLOAT_EQ(outer.Duration(), 3.0f);
    // The inner sequence starts after the 1 s gap, so at 2.5 its own playhead is at 1.5: its first
    // probe is done and its second is halfway.
    Run(2.5f, 0.25f);
    EXPECT_FLOAT_EQ(inner1, 1.0f);
    EXPECT_FLOAT_EQ(inner2, 0.5f);
    Run(0.5f, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

TEST_F(TweenSequences, CompleteRunsTheRestOfTheTimelineAtOnce) {
    Transform* t = NewTransform();
    Tween move = Tweens::Move(t, {0, 0, 5}, 1.0f).OnComplete(Note("move complete"));
    Sequence s = Tweens::NewSequence();
    s.Append(move).AppendCallback(Note("callback")).AppendInterval(2.0f);
    s.OnComplete(Note("complete")).OnKill(Note("kill"));
    Frame(0.25f);
    // The playhead is only at 0.25, yet everything still ahead runs in timeline order and the 2 s
    // gap is not waited for.
    s.Complete();
    EXPECT_EQ(t->Position(), glm::vec3(0, 0, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"move complete", "callback", "complete", "kill"}));
    EXPECT_FALSE(move.IsActive());
}

TEST_F(TweenSequences, KillingTheSequenceEndsItsNestedTweens) {
    Transform* t = NewTransform();
    Tween move = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnKill(Note("move kill"));
    Sequence s = Tweens::NewSequence();
    s.Append(move).SetTarget(t->GetGameObject());
    s.OnKill(Note("sequence kill"));
    Frame(0.5f);
    // The count is 1 because only the sequence is reached by target; the nested move ends as part
    // of it, and its kill callback comes first.
    EXPECT_EQ(Tweens::Kill(t->GetGameObject()), 1);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(t->Position().x, 5.0f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"move kill", "sequence kill"}));
}

TEST_F(TweenSequences, ANestedTweenWhoseTransformIsDestroyedDropsOutAndTheRestPlays) {
    Transform* gone = NewTransform();
    float after = 0.0f;
    Sequence s = Tweens::NewSequence();
    s.Append(Tweens::Move(gone, {1, 0, 0}, 1.0f)).Append(Probe(after, 1.0f));
    Frame(0.5f);
    Destroy(gone->GetGameObject());
    Frame(1.0f);
    // The lost move keeps its 1 s slot. At 1.5 the probe is half done; had the slot closed up, the
    // probe would already read 1.
    EXPECT_FLOAT_EQ(after, 0.5f);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(TweenSequences, AnEmptySequenceWithAnIntervalWaitsExactlyThatLong) {
    Sequence wait = Tweens::NewSequence();
    wait.AppendInterval(0.7f).OnComplete(Note("done"));
    int frames = 0;
    // The limit of 100 keeps a sequence that never ends from hanging the test run.
    while (wait.IsActive() && frames < 100) {
        Frame(1.0f / 60.0f);
        ++frames;
    }
    // 0.7 * 60 = 42. A sixtieth has no exact float value, so the sum of the steps drifts slightly,
    // and the exact count shows that this neither adds nor drops a frame.
    EXPECT_EQ(frames, 42);
    EXPECT_EQ(events, (std::vector<std::string>{"done"}));
}

TEST_F(TweenSequences, ChangesThatWouldBreakTheTimelineAreRefusedWithOneLine) {
    Transform* t = NewTransform();
    Tween running = Tweens::Move(t, {1, 0, 0}, 1.0f);
    Sequence started = Tweens::NewSequence();
    started.AppendInterval(1.0f);
    // This frame starts the two objects above it. The sequence and the scale tween below are
    // created afterwards and can still be put together.
    Frame(0.1f);
    Sequence s = Tweens::NewSequence();
    Tween nested = Tweens::Scale(t, 2.0f, 1.0f);
    s.Append(nested);

    // Capturing begins after the setup, so only the six calls below can add lines, one each.
    Log::Capture log;
    s.Append(running);                                        // already playing on its own
    s.Append(s);                                              // itself
    started.AppendInterval(1.0f);                             // already started
    Tweens::NewSequence().Append(nested);                     // already nested elsewhere
    nested.SetDelay(1.0f);                                    // would move its slot
    s.Append(Tweens::DelayedCall(1.0f, [] {}).SetLoops(-1));  // plays once instead
    EXPECT_EQ(log.Lines().size(), 6u);
    // The scale gives 1 s and the endless call, counted as a single pass, another 1 s. The refused
    // calls added nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    EXPECT_FLOAT_EQ(started.Duration(), 1.0f);
    EXPECT_TRUE(running.IsActive());
}

}  // namespace
