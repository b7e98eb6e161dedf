/*
 * Drives coroutine routines frame by frame through a real Application and checks when they resume
 * and what ends them. Starting a routine runs its body up to the first wait; after that, app.Frame
 * or app.RunFor moves it on. Routines belong to a host component, so stopping, deactivating or
 * destroying the host ends them, with different rules for Routines and RoutineScheduler. The
 * bodies are lambdas that record their progress in captured variables, which the tests compare
 * after each step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/runtime/Application.h"

namespace {

struct Host : Component {};

// Members are built in declaration order, so app exists before the host object is created and
// outlives the other members. The host pointer does not own its component.
class RoutineTest : public ::testing::Test {
protected:
    Application app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOnFrames) {
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame. The
    // closure therefore has to be a named local that outlives each resumption; calling a temporary
    // lambda here would leave the resumed body with a dangling this.
    auto routine = [this]() -> Routine {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(Time::FrameCount()));
    };
    RoutineHandle h = Routines::Start(host, routine());
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(h.IsRunning());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "frame 1", "frame 2"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    // A negative value means not resumed yet. After 29/60 s, about 0.483, the wait is still short
    // of 0.5; one more frame reaches it.
    double resumedAt = -1;
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds(0.5);
        resumedAt = Time::Seconds();
    };
    Routines::Start(host, routine());
    app.RunFor(29.0 / 60.0);
    EXPECT_LT(resumedAt, 0);
    app.Frame();
    EXPECT_NEAR(resumedAt, 0.5, 1e-6);
}

TEST_F(RoutineTest, ZeroSecondsWaitsOneFrame) {
    int64_t resumedFrame = -1;
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds(0);
        resumedFrame = Time::FrameCount();
    };
    Routines::Start(host, routine());
    // Even a zero wait suspends: the body does not run on inside Start, but resumes in frame 1.
    EXPECT_EQ(resumedFrame, -1);
    app.Frame();
    EXPECT_EQ(resumedFrame, 1);
}

TEST_F(RoutineTest, UnscaledWaitIgnoresTheTimeScale) {
    bool scaled = false, unscaled = false;
    auto scaledWait = [&]() -> Routine {
        co_await WaitForSeconds(1.0);
        scaled = true;
    };
    auto unscaledWait = [&]() -> Routine {
        co_await WaitForSecondsRealtime(1.0);
        unscaled = true;
    };
    Routines::Start(host, scaledWait());
    Routines::Start(host, unscaledWait());
    // RunFor counts game time, so 0.5 s at half speed lasts 1.0 s of real time. The scaled wait
    // has then covered just half of its second.
    Time::SetTimeScale(0.5f);
    app.RunFor(0.5);  // half a second of game time is a whole real second
    EXPECT_TRUE(unscaled);
    EXPECT_FALSE(scaled);
}

TEST_F(RoutineTest, WaitUntilAndNestedRoutines) {
    bool open = false;
    auto inner = [&]() -> Routine {
        steps.push_back("inner waits");
        co_await WaitUntil([&] { return open; });
        steps.push_back("inner done");
    };
    auto outer = [&]() -> Routine {
        // The outer routine is suspended for as long as the inner one runs, and goes on in the
        // same frame in which the inner one ends. That is why a single frame after opening yields
        // both last steps.
        co_await inner();
        steps.push_back("outer resumes");
    };
    RoutineHandle h = Routines::Start(host, outer());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"inner waits"}));
    open = true;
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"inner waits", "inner done", "outer resumes"}));
    EXPECT_FALSE(h.IsRunning());
}

// Counts destructor runs. As a local of a coroutine it lives in the coroutine frame, so the count
// rises when that frame is destroyed, even though the endless loop never leaves its scope
// normally.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

TEST_F(RoutineTest, StopOneStopAllAndLocalsAreReleased) {
    int destroyed = 0, ticks = 0;
    auto forever = [&]() -> Routine {
        Guard g{&destroyed};
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle a = Routines::Start(host, forever());
    RoutineHandle b = Routines::Start(host, forever());
    app.Frame();
    // Stopping releases the locals at once, with no frame in between, and leaves the host's other
    // routine running.
    Routines::Stop(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(destroyed, 1);
    Routines::StopAll(host);
    EXPECT_EQ(destroyed, 2);
    // Two starts and one frame of two routines make 4 ticks; a further frame must add none.
    int before = ticks;
    app.Frame();
    EXPECT_EQ(ticks, before);
    Routines::Stop(a);  // stopping a stopped routine does nothing
}

// Switching a component off stops its per-frame calls only: its routines go on, and it can start
// new ones, until its object becomes inactive or the component is destroyed.
TEST_F(RoutineTest, SwitchingTheHostOffKeepsItsRoutinesDeactivatingOrDestroyingStopsThem) {
    int frames = 0;
    auto counting = [&]() -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    };
    auto forever = [&]() -> Routine {
        for (;;) co_await NextFrame{};
    };
    RoutineHandle running = Routines::Start(host, counting());
    // The count still goes from 0 to 1 in the next frame, although the host is switched off.
    host->SetEnabled(false);
    app.Frame();
    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(frames, 1);
    RoutineHandle startedWhileOff = Routines::Start(host, forever());
    EXPECT_TRUE(startedWhileOff.IsRunning());

    // Deactivation ends both routines within the call, before any frame runs.
    host->GetGameObject()->SetActive(false);
    EXPECT_FALSE(running.IsRunning());
    EXPECT_FALSE(startedWhileOff.IsRunning());

    // The object has to be active again first, since a start on an inactive host is refused.
    host->GetGameObject()->SetActive(true);
    host->SetEnabled(true);
    RoutineHandle onDestroy = Routines::Start(host, forever());
    Object::Destroy(host->GetGameObject());
    // Destroy is carried out at the end of a frame, so the routine is checked after one has run.
    app.Frame();
    EXPECT_FALSE(onDestroy.IsRunning());
}

// A component that is switched off when its parent goes inactive had no disable call to make,
// yet its routines stop all the same.
TEST_F(RoutineTest, ASwitchedOffHostLosesItsRoutinesWhenAParentGoesInactive) {
    auto forever = [&]() -> Routine {
        for (;;) co_await NextFrame{};
    };
    GameObject* parent = GameObject::Create("parent");
    host->GetTransform()->SetParent(parent->GetTransform());
    host->SetEnabled(false);
    RoutineHandle h = Routines::Start(host, forever());
    // Without this check the last expectation would also pass if the routine had never started.
    ASSERT_TRUE(h.IsRunning());
    parent->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, CannotStartOnAnInactiveHost) {
    host->GetGameObject()->SetActive(false);
    Log::Capture log;
    // Stays false because a refused start does not even run the part of the body before the first
    // wait.
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        // Makes the lambda a coroutine although it has nothing to wait for.
        co_return;
    };
    RoutineHandle h = Routines::Start(host, routine());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsHost) {
    int after = 0;
    RoutineHandle self;
    auto stopsItself = [&]() -> Routine {
        co_await NextFrame{};
        Routines::StopAll(host);
        ++after;  // runs on to the next wait, then ends
        co_await NextFrame{};
        ++after;
    };
    self = Routines::Start(host, stopsItself());
    app.Frame();
    app.Frame();
    // A count of 2 would mean the body had resumed after the wait that followed its own stop.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());

    // A separate host is destroyed here, so the fixture's own host is left alone. Destruction is
    // deferred, which lets the body reach its second wait; it must not resume from there, so the
    // count stays at 1.
    Host* other = GameObject::Create("other")->AddComponent<Host>();
    auto destroysHost = [&]() -> Routine {
        co_await NextFrame{};
        Object::Destroy(other->GetGameObject());
        co_await NextFrame{};
        ++after;
    };
    RoutineHandle h = Routines::Start(other, destroysHost());
    app.Frame();
    app.Frame();
    app.Frame();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, SchedulerRoutinesSurviveDisableButNotDestruction) {
    int ticks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = RoutineScheduler::Run(host, forever());
    host->SetEnabled(false);
    // Routines and RoutineScheduler keep their routines apart: this call leaves the scheduler's
    // routine alone, and RoutineScheduler::StopAll below ends it. The 2 ticks are one from the
    // start and one from the frame.
    Routines::StopAll(host);  // engine routines only
    app.Frame();
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(ticks, 2);
    RoutineScheduler::StopAll(host);
    EXPECT_FALSE(h.IsRunning());

    // The host is still switched off at this point; the new routine ends with the destruction of
    // its object.
    h = RoutineScheduler::Run(host, forever());
    Object::Destroy(host->GetGameObject());
    app.Frame();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, SlotReplacesTheRunningRoutine) {
    RoutineSlot slot;
    int first = 0, second = 0;
    auto countFirst = [&]() -> Routine {
        for (;;) {
            ++first;
            co_await NextFrame{};
        }
    };
    auto countSecond = [&]() -> Routine {
        for (;;) {
            ++second;
            co_await NextFrame{};
        }
    };
    slot.Start(host, countFirst());
    app.Frame();
    // Starting into an occupied slot stops the routine held there. Each counter gets one tick from
    // its start and one from a frame, so first stays at 2 while the second frame raises second to
    // 2.
    slot.Start(host, countSecond());
    app.Frame();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    slot.Stop();
    EXPECT_FALSE(slot.IsRunning());
}

TEST_F(RoutineTest, RoutineStartedFromARoutineWaitsForTheNextFrame) {
    std::vector<int64_t> frames;
    auto inner = [&]() -> Routine {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
    };
    auto outer = [&]() -> Routine {
        co_await NextFrame{};
        // The inner body runs at once, within frame 1, and records 1. Its wait must not be met by
        // the same frame that started it, which would give 1 and 1 instead of 1 and 2.
        Routines::Start(host, inner());
    };
    Routines::Start(host, outer());
    app.Frame();
    app.Frame();
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

}  // namespace
