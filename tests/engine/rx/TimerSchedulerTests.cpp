/*
 * Drives timers and time-based streams by setting a scheduler's two clocks by hand, so results
 * depend on exact readings and no test sleeps. The fixture installs its scheduler before the test
 * body runs, and streams built there use it, while the scheduler tests also call it directly.
 * Callbacks run inside Advance and record into locals or fixture members, which the assertions
 * read once it returns. Variables captured by reference must therefore outlive the last Advance
 * that can fire their timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/Subject.h"
#include "engine/rx/TimerScheduler.h"
#include "engine/rx/Timers.h"

namespace {

using Rx::Disposable;
using Rx::Subject;
using Rx::TimerScheduler;

// Installs its own scheduler so streams created in a test run on it.
class RxTimeTest : public testing::Test {
protected:
    void SetUp() override { TimerScheduler::Install(&scheduler); }
    // Runs while the scheduler member is still alive, since gtest calls TearDown before destroying
    // the fixture.
    void TearDown() override { TimerScheduler::Install(nullptr); }
    // Both clocks at `seconds`, as when the time scale is 1.
    void At(double seconds) { scheduler.Advance(seconds, seconds); }

    // gtest builds a new fixture for each test, so no timers carry over and tests can count from
    // zero on both clocks.
    TimerScheduler scheduler;
};

using RxTimerScheduler = RxTimeTest;

TEST_F(RxTimerScheduler, FiresInDueOrderThenInOrderOfScheduling) {
    std::vector<std::string> fired;
    // The name is copied into the returned callback because the parameter is gone by the time a
    // timer fires.
    auto note = [&](std::string name) { return [&fired, name] { fired.push_back(name); }; };
    Disposable late = scheduler.Schedule(2.0, note("late"));
    Disposable tieA = scheduler.Schedule(1.0, note("tieA"));
    Disposable early = scheduler.Schedule(0.5, note("early"));
    Disposable tieB = scheduler.Schedule(1.0, note("tieB"));
    At(0.4);
    EXPECT_TRUE(fired.empty());
    // This single step from 0.4 to 5.0 passes all four due times, so the order comes from the
    // scheduler and not from separate advances.
    At(5.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "tieA", "tieB", "late"}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(RxTimerScheduler, DelaysCountFromTheLastAdvance) {
    At(10.0);
    int fired = 0;
    // Due at 10.0 + 1.0 = 11.0. The timer is silent at 10.9 and fires at exactly 11.0, so the due
    // time itself counts as reached.
    Disposable timer = scheduler.Schedule(1.0, [&] { ++fired; });
    At(10.9);
    EXPECT_EQ(fired, 0);
    At(11.0);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(scheduler.GameNow(), 11.0);
}

TEST_F(RxTimerScheduler, TimerScheduledWhileFiringWaitsForTheNextAdvance) {
    std::vector<std::string> fired;
    Disposable inner;
    Disposable outer = scheduler.Schedule(1.0, [&] {
        fired.push_back("outer");
        inner = scheduler.Schedule(0.0, [&] { fired.push_back("inner"); });
    });
    At(3.0);
    EXPECT_EQ(fired, std::vector<std::string>{"outer"});
    // The clock does not move here. The inner timer was already due at 3.0 and needed only another
    // Advance, a rule that keeps a zero-delay timer that reschedules itself from looping for ever.
    At(3.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RxTimerScheduler, CancelledTimersDoNotFireEvenWhenCancelledByAnEarlierOne) {
    std::vector<std::string> fired;
    Disposable second;
    Disposable first = scheduler.Schedule(1.0, [&] {
        fired.push_back("first");
        // By now the clock has passed the second timer's due time as well, so cancellation has to
        // be honoured between callbacks of the same Advance.
        second.Dispose();
    });
    second = scheduler.Schedule(1.0, [&] { fired.push_back("second"); });
    Disposable third = scheduler.Schedule(1.0, [&] { fired.push_back("third"); });
    third.Dispose();
    At(2.0);
    EXPECT_EQ(fired, std::vector<std::string>{"first"});
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(RxTimerScheduler, PeriodicTimerPaysEveryPeriodItOwes) {
    std::vector<double> firedAt;
    Disposable timer =
        scheduler.SchedulePeriodic(1.0, 1.0, [&] { firedAt.push_back(scheduler.GameNow()); });
    At(0.5);
    At(1.0);
    At(3.5);
    At(4.0);
    // Due times are 1, 2, 3 and 4. The step to 3.5 owes the runs for 2 and 3, and both read the
    // clock as 3.5. The next run stays due at 4.0, not 4.5, so a late advance causes no drift.
    EXPECT_EQ(firedAt, (std::vector<double>{1.0, 3.5, 3.5, 4.0}));
}

TEST_F(RxTimerScheduler, ZeroPeriodFiresOncePerAdvance) {
    int fired = 0;
    // Paying every period owed would never end with a period of zero, so this case is limited to
    // one run per Advance.
    Disposable timer = scheduler.SchedulePeriodic(0.0, 0.0, [&] { ++fired; });
    At(0.1);
    At(0.2);
    At(0.3);
    EXPECT_EQ(fired, 3);
}

TEST_F(RxTimerScheduler, ScaledAndUnscaledClocksAreSeparate) {
    std::vector<std::string> fired;
    Disposable game = scheduler.Schedule(1.0, [&] { fired.push_back("game"); });
    Disposable real = scheduler.Schedule(
        1.0, [&] { fired.push_back("unscaled"); }, true);
    // The game clock comes first and the unscaled one second, both as absolute readings rather
    // than steps.
    scheduler.Advance(0.5, 1.0);
    EXPECT_EQ(fired, std::vector<std::string>{"unscaled"});
    scheduler.Advance(1.0, 2.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"unscaled", "game"}));
}

TEST_F(RxTimerScheduler, NegativeDelayWarnsAndRunsAtTheNextAdvance) {
    Log::Capture capture;
    int fired = 0;
    Disposable timer = scheduler.Schedule(-2.0, [&] { ++fired; });
    EXPECT_TRUE(capture.Contains("timer delay"));
    // The clock stays at zero, so the timer fires only if the negative delay is treated as already
    // due.
    At(0.0);
    EXPECT_EQ(fired, 1);
}

TEST_F(RxTimerScheduler, ActionMayCancelItselfAndReuseOfItsSlotIsKeptApart) {
    std::vector<std::string> fired;
    Disposable replacement;
    Disposable periodic;
    periodic = scheduler.SchedulePeriodic(1.0, 1.0, [&] {
        fired.push_back("periodic");
        // The callback goes on using its captures after cancelling itself, so the scheduler must
        // keep the running action alive. If the replacement takes the freed slot, finishing the
        // periodic run must neither rearm nor remove it: it fires once at 2.0 and not again at
        // 3.0.
        periodic.Dispose();
        replacement = scheduler.Schedule(1.0, [&] { fired.push_back("replacement"); });
    });
    At(1.0);
    At(2.0);
    At(3.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"periodic", "replacement"}));
}

TEST(RxTimerSchedulerInstall, CurrentFallsBackWhenNothingIsInstalled) {
    // Taken before anything is installed, which is why this suite does without the fixture.
    TimerScheduler& fallback = TimerScheduler::Current();
    {
        TimerScheduler mine;
        TimerScheduler::Install(&mine);
        EXPECT_EQ(&TimerScheduler::Current(), &mine);
    }
    // A scheduler that goes away takes itself out.
    EXPECT_EQ(&TimerScheduler::Current(), &fallback);
}

TEST(RxTimerSchedulerInstall, HandlesOutliveTheirScheduler) {
    int fired = 0;
    Disposable timer;
    {
        TimerScheduler scheduler;
        timer = scheduler.Schedule(1.0, [&] { ++fired; });
    }
    // The scheduler is already destroyed, so the handle must cope without reaching into it.
    timer.Dispose();
    EXPECT_EQ(fired, 0);
}

using RxTimers = RxTimeTest;

TEST_F(RxTimers, IntervalCountsOnGameTime) {
    std::vector<int64_t> ticks;
    Disposable subscription = Rx::Interval(1.0).Subscribe([&](int64_t n) { ticks.push_back(n); });
    scheduler.Advance(0.5, 5.0);
    EXPECT_TRUE(ticks.empty());
    scheduler.Advance(1.0, 6.0);
    // The second tick was due at 2.0 and the third is due at 3.0, so 2.5 yields just one more.
    // Numbering starts at 0.
    scheduler.Advance(2.5, 6.5);
    EXPECT_EQ(ticks, (std::vector<int64_t>{0, 1}));
    subscription.Dispose();
    At(10.0);
    EXPECT_EQ(ticks, (std::vector<int64_t>{0, 1}));
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(RxTimers, UnscaledIntervalFollowsTheUnscaledClock) {
    std::vector<int64_t> ticks;
    Disposable subscription =
        Rx::Interval(1.0, true).Subscribe([&](int64_t n) { ticks.push_back(n); });
    scheduler.Advance(0.0, 2.0);
    EXPECT_EQ(ticks, (std::vector<int64_t>{0, 1}));
}

TEST_F(RxTimers, EachIntervalSubscriptionCountsFromItsOwnStart) {
    auto ticks = Rx::Interval(1.0);
    std::vector<int64_t> a;
    std::vector<int64_t> b;
    Disposable first = ticks.Subscribe([&](int64_t n) { a.push_back(n); });
    At(1.5);
    Disposable second = ticks.Subscribe([&](int64_t n) { b.push_back(n); });
    // The first subscription ticks for 1.0, 2.0 and 3.0. The second began at 1.5, so it is due at
    // 2.5 and then 3.5, and has one tick so far.
    At(3.0);
    EXPECT_EQ(a, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(b, std::vector<int64_t>{0});
}

TEST_F(RxTimers, TimerEmitsZeroOnceThenCompletes) {
    std::vector<int64_t> values;
    int completions = 0;
    Disposable subscription =
        Rx::Timer(2.0).Subscribe([&](int64_t n) { values.push_back(n); }, [&] { ++completions; });
    At(1.9);
    EXPECT_TRUE(values.empty());
    At(2.0);
    At(9.0);
    EXPECT_EQ(values, std::vector<int64_t>{0});
    EXPECT_EQ(completions, 1);
}

TEST_F(RxTimers, TimerDisposedWhileToldItsValueIsNotToldCompletion) {
    int completions = 0;
    Disposable subscription;
    // Assigned before the clock moves, so the callback disposes a live subscription between the
    // value and the completion.
    subscription =
        Rx::Timer(1.0).Subscribe([&](int64_t) { subscription.Dispose(); }, [&] { ++completions; });
    At(1.0);
    EXPECT_EQ(completions, 0);
}

TEST_F(RxTimers, PeriodicTimerStartsAfterItsDueTime) {
    std::vector<double> firedAt;
    Disposable subscription =
        Rx::Timer(2.0, 0.5).Subscribe([&](int64_t) { firedAt.push_back(scheduler.GameNow()); });
    for (double t : {1.0, 2.0, 2.25, 2.5, 3.0}) At(t);
    EXPECT_EQ(firedAt, (std::vector<double>{2.0, 2.5, 3.0}));
}

// The throttle fixture sends values at chosen times: a value sent after At(t) is stamped t.
class RxThrottle : public RxTimeTest {
protected:
    void SetUp() override {
        // The base must install the scheduler before the throttled stream is built and subscribed.
        RxTimeTest::SetUp();
        subscription = source.Throttle(1.0).Subscribe(
            [this](int v) { emitted.emplace_back(v, scheduler.GameNow()); },
            [this] { ++completions; });
    }

    Subject<int> source;
    Disposable subscription;
    std::vector<std::pair<int, double>> emitted;
    int completions = 0;
};

TEST_F(RxThrottle, EmitsTheLatestValueAfterTheQuietPeriod) {
    At(0.0);
    source.OnNext(1);
    At(0.5);
    // Replaces the waiting 1 and moves the due time from 1.0 to 1.5.
    source.OnNext(2);
    At(1.0);
    EXPECT_TRUE(emitted.empty());
    At(1.4);
    EXPECT_TRUE(emitted.empty());
    At(1.5);
    EXPECT_EQ(emitted, (std::vector<std::pair<int, double>>{{2, 1.5}}));
    At(5.0);
    EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(RxThrottle, EveryNewValueRestartsTheWait) {
    for (int i = 0; i < 6; ++i) {
        // Values arrive every 0.5 seconds, half the quiet period, so none gets through until the
        // last one, sent at 2.5, falls due at 3.5.
        At(i * 0.5);
        source.OnNext(i);
    }
    for (double t = 2.5; t < 3.5; t += 0.25) At(t);
    EXPECT_TRUE(emitted.empty());
    At(3.5);
    EXPECT_EQ(emitted, (std::vector<std::pair<int, double>>{{5, 3.5}}));
}

TEST_F(RxThrottle, SeparateQuietPeriodsEmitSeparately) {
    At(0.0);
    source.OnNext(1);
    At(1.0);
    At(2.0);
    source.OnNext(2);
    At(3.0);
    EXPECT_EQ(emitted, (std::vector<std::pair<int, double>>{{1, 1.0}, {2, 3.0}}));
}

TEST_F(RxThrottle, DisposingCancelsThePendingTimer) {
    At(0.0);
    source.OnNext(1);
    EXPECT_EQ(scheduler.PendingCount(), 1u);
    // Has to undo both halves: the timer held by the scheduler and the observer held by the
    // source.
    subscription.Dispose();
    EXPECT_EQ(scheduler.PendingCount(), 0u);
    EXPECT_FALSE(source.HasObservers());
    At(5.0);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(RxThrottle, CompletionDeliversTheWaitingValueFirst) {
    At(0.0);
    source.OnNext(1);
    At(0.5);
    source.OnNext(2);
    // The waiting 2 comes out at once, stamped 0.5 instead of 1.5, and its timer is dropped so
    // that it is not delivered again.
    source.OnCompleted();
    EXPECT_EQ(emitted, (std::vector<std::pair<int, double>>{{2, 0.5}}));
    EXPECT_EQ(completions, 1);
    At(5.0);
    EXPECT_EQ(emitted.size(), 1u);
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST_F(RxTimers, ThrottleOnUnscaledTimeIgnoresGameTime) {
    Subject<int> source;
    std::vector<int> emitted;
    Disposable subscription =
        source.Throttle(1.0, true).Subscribe([&](int v) { emitted.push_back(v); });
    source.OnNext(4);
    scheduler.Advance(5.0, 0.5);
    EXPECT_TRUE(emitted.empty());
    // Game time stands still at 5.0 while the unscaled clock reaches the one-second wait.
    scheduler.Advance(5.0, 1.0);
    EXPECT_EQ(emitted, std::vector<int>{4});
}

TEST_F(RxTimers, NegativeThrottleWarnsAndWaitsForTheNextAdvance) {
    Log::Capture capture;
    Subject<int> source;
    std::vector<int> emitted;
    Disposable subscription = source.Throttle(-1.0).Subscribe([&](int v) { emitted.push_back(v); });
    // The warning comes when the stream is set up, before any value is sent.
    EXPECT_TRUE(capture.Contains("Throttle"));
    source.OnNext(1);
    source.OnNext(2);
    EXPECT_TRUE(emitted.empty());
    At(0.0);
    EXPECT_EQ(emitted, std::vector<int>{2});
}

}  // namespace
