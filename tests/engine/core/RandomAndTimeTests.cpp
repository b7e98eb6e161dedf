/*
 * Checks the random generator, game time, the clock and the frame hooks. The generator tests use
 * fixed seeds, so their draws repeat from run to run and a test over many draws gives the same
 * result each time. The application tests step frames with Frame() or RunFor() and read the
 * results through the shared Time, Random and Clock, which take their state from the Application
 * that is alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/runtime/Application.h"

namespace {

TEST(RandomGenerator, SameSeedSameSequence) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // Two seeds may agree on a single draw by chance, so one difference among the 100 is
        // enough.
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomGenerator, IntRangeExcludesTheUpperBound) {
    RandomGenerator g(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = g.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // With equal or reversed bounds there is nothing to choose from, and the first argument comes
    // back.
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, 2), 5);
    // This range spans 4294967295 values, more than an int can hold, so computing upper minus
    // lower in int would overflow.
    int wide = g.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(RandomGenerator, FloatRangeIncludesBothEnds) {
    RandomGenerator g(1);
    // Each starts at the opposite end, so the first draw already sets both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = g.Value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    float r = g.Range(2.0f, 2.0f);
    EXPECT_EQ(r, 2.0f);
}

TEST(RandomGenerator, UnitValueReachesExactlyOne) {
    // The top of the 24-bit scale maps to exactly 1; search a seeded stream for it.
    RandomGenerator g(3);
    bool one = false;
    // Shifting out 8 bits leaves 24, so a draw hits the top value once in 16777216 on average. 60
    // million draws give about 3.6 hits, and the loop ends at the first.
    for (int i = 0; i < 60'000'000 && !one; ++i) one = (g.NextUInt() >> 8) == 0xFFFFFFu;
    EXPECT_TRUE(one);
    // 16777215 is below 2^24, so a float holds it exactly and the quotient is exactly 1.
    EXPECT_EQ(static_cast<float>(0xFFFFFFu) / 16777215.0f, 1.0f);
}

TEST(RandomGenerator, ShuffleIsAPermutation) {
    RandomGenerator g(9);
    std::vector<int> v{1, 2, 3, 4, 5, 6, 7, 8};
    g.Shuffle(v);
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(v, sorted);
}

TEST(ApplicationTime, FixedDeltaFramesAddUpAndScaleOnlyAffectsScaledTime) {
    Application app;
    // One second at the default step of 1/60 s makes 60 frames.
    EXPECT_EQ(app.RunFor(1.0), 60);
    EXPECT_NEAR(Time::Seconds(), 1.0, 1e-6);  // float frame deltas summed in double
    EXPECT_EQ(Time::FrameCount(), 60);
    Time::SetTimeScale(0.5f);
    app.Frame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 120.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f);
    // The first 60 frames ran at scale 1 and add no difference. The last one counts 1/60 s
    // unscaled and 1/120 s scaled, which leaves 1/120 s.
    EXPECT_NEAR(Time::UnscaledSeconds() - Time::Seconds(), 1.0 / 120.0, 1e-6);
}

TEST(ApplicationTime, SeedOptionSeedsTheSharedGenerator) {
    float first;
    {
        Application::Options o;
        o.seed = 11;
        // This application is gone before the second one is made, so the second has to seed the
        // generator afresh to give the same first value.
        Application app(o);
        first = Random::Value();
    }
    Application::Options o;
    o.seed = 11;
    Application app(o);
    EXPECT_EQ(Random::Value(), first);
}

TEST(ApplicationTime, RequestQuitStopsTheHeadlessDriver) {
    Application app;
    struct Quitter : Component {
        void Update() override {
            // Ten seconds would take 600 frames. The fifth is completed and counted, and RunFor
            // returns 5.
            if (Time::FrameCount() == 5) Application::RequestQuit();
        }
    };
    GameObject::Create("q")->AddComponent<Quitter>();
    EXPECT_EQ(app.RunFor(10.0), 5);
}

TEST(ApplicationClock, InjectedClockIsWhatTheGameReads) {
    // Declared ahead of the application, which is given just a pointer to it, so the clock
    // outlives its user.
    ManualClock clock(LocalDateTime{1000 * LocalDateTime::TicksPerSecond, 120});
    Application::Options o;
    o.clock = &clock;
    Application app(o);
    EXPECT_EQ(Clock::Now().offsetMinutes, 120);
    clock.AdvanceSeconds(30);
    EXPECT_DOUBLE_EQ(
        Clock::Now().SecondsSince(LocalDateTime{1000 * LocalDateTime::TicksPerSecond, 120}), 30.0);
}

}  // namespace

namespace {
TEST(ApplicationHooks, RunByOrderThenByAddition) {
    Application app;
    std::vector<std::string> ran;
    app.AddHook(
        FrameStage::Simulation, [&] { ran.push_back("contacts"); }, HookOrder::Contacts);
    app.AddHook(FrameStage::Simulation, [&] { ran.push_back("plain"); });
    Application::HookId nav = app.AddHook(
        FrameStage::Simulation, [&] { ran.push_back("navigation"); }, HookOrder::Navigation);
    app.AddHook(FrameStage::PlatformEvents, [&] { ran.push_back("input"); });
    app.Frame();
    // The stage decides first, so "input" leads although it was added last. Within Simulation the
    // order value decides: a hook without one runs after Navigation and before Contacts.
    EXPECT_EQ(ran, (std::vector<std::string>{"input", "navigation", "plain", "contacts"}));
    app.RemoveHook(nav);
    ran.clear();
    app.Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"input", "plain", "contacts"}));
}
}  // namespace
