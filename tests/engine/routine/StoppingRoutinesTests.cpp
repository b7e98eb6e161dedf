#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/routine/RoutineRunner.h"
#include "engine/runtime/Application.h"

// Stopping and starting routines from the places a stop can come from: inside the routine's own
// wait condition, inside a nested routine, and from a destructor run by a stop.
namespace {

struct Host : Component {};

class StoppingRoutinesTest : public ::testing::Test {
protected:
    Application app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> steps;
    RoutineHandle handle;
};

TEST_F(StoppingRoutinesTest, ConditionThatStopsItsOwnRoutineEndsItThere) {
    // Captures large enough to live outside the function object, so a condition freed while it
    // runs shows under the address sanitizer.
    std::string label(64, 'x');
    std::function<bool()> condition = [this, label] {
        handle.Stop();
        steps.push_back(label.substr(0, 4));
        return true;
    };
    auto routine = [this, &condition]() -> Routine {
        co_await WaitUntil(condition);
        steps.push_back("resumed");
    };
    handle = Routines::Start(host, routine());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"xxxx"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(StoppingRoutinesTest, StopFromInsideANestedRoutineEndsTheCallerToo) {
    auto child = [this]() -> Routine {
        steps.push_back("child");
        handle.Stop();
        co_return;
    };
    auto parent = [this, &child]() -> Routine {
        co_await NextFrame{};
        co_await child();
        steps.push_back("after child");
        co_await NextFrame{};
        steps.push_back("next frame");
    };
    handle = Routines::Start(host, parent());
    for (int i = 0; i < 3; ++i) app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"child"}));
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(StoppingRoutinesTest, StoppedRoutineDoesNotStartANestedOne) {
    auto child = [this]() -> Routine {
        steps.push_back("child");
        co_return;
    };
    auto parent = [this, &child]() -> Routine {
        co_await NextFrame{};
        handle.Stop();
        steps.push_back("stopped");  // the rest of this step still runs, as after any stop
        co_await child();
        steps.push_back("after child");
    };
    handle = Routines::Start(host, parent());
    app.Frame();
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"stopped"}));
}

// Starts a routine on its host when the frame holding it goes.
struct StartsOnTeardown {
    Component* host;
    std::vector<std::string>* steps;
    static Routine Wait(std::vector<std::string>* steps) {
        steps->push_back("started by a destructor");
        co_await NextFrame{};
        steps->push_back("must not run");
    }
    ~StartsOnTeardown() { RoutineScheduler::Run(host, Wait(steps)); }
};

TEST_F(StoppingRoutinesTest, ClearAlsoEndsRoutinesStartedWhileClearing) {
    auto routine = [this]() -> Routine {
        StartsOnTeardown guard{host, &steps};
        co_await WaitForSeconds(100);
    };
    Routines::Start(host, routine());
    app.Routines().Clear();
    EXPECT_EQ(app.Routines().RunningCount(), 0u);
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"started by a destructor"}));
}

TEST_F(StoppingRoutinesTest, StopAllFromInsideARoutineEndsItsSiblingsAtOnce) {
    int destroyed = 0;
    struct Counter {
        int* n;
        ~Counter() { ++*n; }
    };
    auto sibling = [&]() -> Routine {
        Counter c{&destroyed};
        co_await WaitForSeconds(100);
    };
    auto stopper = [this]() -> Routine {
        co_await NextFrame{};
        Routines::StopAll(host);
        steps.push_back("stopped all");
        co_await NextFrame{};
        steps.push_back("must not run");
    };
    Routines::Start(host, stopper());
    Routines::Start(host, sibling());
    Routines::Start(host, sibling());
    app.Frame();
    EXPECT_EQ(destroyed, 2);
    app.Frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"stopped all"}));
    EXPECT_EQ(app.Routines().RunningCount(), 0u);
}

}  // namespace
