#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"

namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    Application app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWaitThenOnFrames) {
    auto routine = [this]() -> Routine {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(Time::FrameCount()));
        co_await NextFrame{};
        steps.push_back("frame " + std::to_string(Time::FrameCount()));
    };
    RoutineHandle h = host->StartRoutine(routine());
    EXPECT_EQ(steps, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(h.IsRunning());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "frame 1", "frame 2"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, WaitForSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    double resumedAt = -1;
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds(0.5);
        resumedAt = Time::Seconds();
    };
    host->StartRoutine(routine());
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
    host->StartRoutine(routine());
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
    host->StartRoutine(scaledWait());
    host->StartRoutine(unscaledWait());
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
        co_await inner();
        steps.push_back("outer resumes");
    };
    RoutineHandle h = host->StartRoutine(outer());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"inner waits"}));
    open = true;
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"inner waits", "inner done", "outer resumes"}));
    EXPECT_FALSE(h.IsRunning());
}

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
    RoutineHandle a = host->StartRoutine(forever());
    RoutineHandle b = host->StartRoutine(forever());
    app.Frame();
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    EXPECT_EQ(destroyed, 1);
    host->StopAllRoutines();
    EXPECT_EQ(destroyed, 2);
    int before = ticks;
    app.Frame();
    EXPECT_EQ(ticks, before);
    host->StopRoutine(a);  // stopping a stopped routine does nothing
}

TEST_F(RoutineTest, DisablingOrDestroyingTheHostStopsItsRoutines) {
    auto forever = [&]() -> Routine {
        for (;;) co_await NextFrame{};
    };
    RoutineHandle onDisable = host->StartRoutine(forever());
    host->SetEnabled(false);
    EXPECT_FALSE(onDisable.IsRunning());

    host->SetEnabled(true);
    RoutineHandle onDeactivate = host->StartRoutine(forever());
    host->GetGameObject()->SetActive(false);
    EXPECT_FALSE(onDeactivate.IsRunning());

    host->GetGameObject()->SetActive(true);
    RoutineHandle onDestroy = host->StartRoutine(forever());
    Object::Destroy(host->GetGameObject());
    app.Frame();
    EXPECT_FALSE(onDestroy.IsRunning());
}

TEST_F(RoutineTest, CannotStartOnAnInactiveHost) {
    host->GetGameObject()->SetActive(false);
    Log::Capture log;
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    RoutineHandle h = host->StartRoutine(routine());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsHost) {
    int after = 0;
    RoutineHandle self;
    auto stopsItself = [&]() -> Routine {
        co_await NextFrame{};
        host->StopAllRoutines();
        ++after;  // runs on to the next wait, then ends
        co_await NextFrame{};
        ++after;
    };
    self = host->StartRoutine(stopsItself());
    app.Frame();
    app.Frame();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());

    Host* other = GameObject::Create("other")->AddComponent<Host>();
    auto destroysHost = [&]() -> Routine {
        co_await NextFrame{};
        Object::Destroy(other->GetGameObject());
        co_await NextFrame{};
        ++after;
    };
    RoutineHandle h = other->StartRoutine(destroysHost());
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
    host->StopAllRoutines();  // engine routines only
    app.Frame();
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(ticks, 2);
    RoutineScheduler::StopAll(host);
    EXPECT_FALSE(h.IsRunning());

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
        host->StartRoutine(inner());
    };
    host->StartRoutine(outer());
    app.Frame();
    app.Frame();
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));
}

}  // namespace
