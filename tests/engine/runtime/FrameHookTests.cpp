/*
 * Hooks of one frame stage add or remove each other from inside their own callbacks, and counters
 * taken over one or two frames show which hooks still ran.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"

// Frame hooks that add or remove hooks while the frame runs them.
namespace {

class FrameHookTest : public ::testing::Test {
protected:
    Application app;
};

TEST_F(FrameHookTest, HookThatRemovesItselfDoesNotSkipTheNextOne) {
    int first = 0, second = 0;
    Application::HookId id = 0;
    // The hook captures id by reference because its value is known only after AddHook returns.
    id = app.AddHook(FrameStage::Simulation, [&] {
        ++first;
        app.RemoveHook(id);
    });
    app.AddHook(FrameStage::Simulation, [&] { ++second; });
    app.Frame();
    app.Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(FrameHookTest, HookThatAddsAnEarlierHookRunsOncePerFrame) {
    int runs = 0, added = 0;
    app.AddHook(FrameStage::Simulation, [&] {
        // Order -1 places the new hook ahead of the running one. After two frames added is 1, so
        // it missed the frame that added it.
        if (++runs == 1)
            app.AddHook(
                FrameStage::Simulation, [&] { ++added; }, -1);
    });
    app.Frame();
    EXPECT_EQ(runs, 1);
    app.Frame();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(added, 1);
}

TEST_F(FrameHookTest, HookRemovedByAnEarlierHookDoesNotRun) {
    int second = 0;
    Application::HookId victim = 0;
    app.AddHook(FrameStage::Simulation, [&] { app.RemoveHook(victim); });
    victim = app.AddHook(FrameStage::Simulation, [&] { ++second; });
    app.Frame();
    EXPECT_EQ(second, 0);
}

}  // namespace
