#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/routine/RoutineRunner.h"
#include "engine/runtime/Application.h"

// Waits on conditions written as temporaries that own memory, the way a caller writes them
// naturally. g++ 12 used to free such a lambda twice once the routine was stopped or resumed; the
// sanitized build of these tests (the "sanitized." cases) shows a relapse as a double free.
namespace {

struct Host : Component {};

enum class Ending { Resumed, StoppedWhileWaiting, HostDestroyed };

struct WaitCase {
    const char* name;
    bool untilForm;  // WaitUntil, else WaitWhile
    Ending ending;
};

class ConditionWaitTest : public ::testing::TestWithParam<WaitCase> {
protected:
    Application app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    bool open = false;
    std::vector<std::string> steps;

    Routine Waiting(bool untilForm) {
        std::string label(80, 'w');  // long enough to live on the heap
        auto shared = std::make_shared<std::vector<int>>(16, 1);
        steps.push_back("waits");
        if (untilForm)
            co_await WaitUntil([label, shared, this] {
                return open && label.size() == 80 && shared->size() == 16;
            });
        else
            co_await WaitWhile(
                [label = std::move(label), shared, this] { return !open || label.empty(); });
        steps.push_back("resumed");
    }
};

TEST_P(ConditionWaitTest, CapturingConditionsAreReleasedOnceHoweverTheWaitEnds) {
    const WaitCase& c = GetParam();
    RoutineHandle handle = Routines::Start(host, Waiting(c.untilForm));
    app.Frame();
    switch (c.ending) {
        case Ending::Resumed:
            open = true;
            app.Frame();
            EXPECT_EQ(steps, (std::vector<std::string>{"waits", "resumed"}));
            break;
        case Ending::StoppedWhileWaiting:
            handle.Stop();
            app.Frame();
            EXPECT_EQ(steps, (std::vector<std::string>{"waits"}));
            break;
        case Ending::HostDestroyed:
            Object::Destroy(host->GetGameObject());
            app.Frame();
            EXPECT_EQ(steps, (std::vector<std::string>{"waits"}));
            break;
    }
    EXPECT_FALSE(handle.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ConditionWaitTest,
    ::testing::Values(WaitCase{"UntilResumed", true, Ending::Resumed},
                      WaitCase{"UntilStopped", true, Ending::StoppedWhileWaiting},
                      WaitCase{"UntilHostDestroyed", true, Ending::HostDestroyed},
                      WaitCase{"WhileResumed", false, Ending::Resumed},
                      WaitCase{"WhileStopped", false, Ending::StoppedWhileWaiting},
                      WaitCase{"WhileHostDestroyed", false, Ending::HostDestroyed}),
    [](const auto& info) { return std::string(info.param.name); });

// The wait may still be declared first and awaited afterwards.
TEST(ConditionWait, ADeclaredWaitIsAwaitedLater) {
    Application app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    bool open = false, resumed = false;
    auto routine = [&]() -> Routine {
        WaitUntil wait([&] { return open; });
        co_await wait;
        resumed = true;
    };
    Routines::Start(host, routine());
    app.Frame();
    EXPECT_FALSE(resumed);
    open = true;
    app.Frame();
    EXPECT_TRUE(resumed);
}

}  // namespace
