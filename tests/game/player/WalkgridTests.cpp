#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/runtime/Application.h"
#include "game/player/WalkgridAgentTracker.h"
#include "game/player/WalkgridHelper.h"

namespace {

// Open ground 20 x 20 with its top at y = 0.
class WalkgridTrackerTest : public ::testing::Test {
protected:
    Application app;
    NavSurface* surface = nullptr;

    void SetUp() override {
        surface = GameObject::Create("Surface")->AddComponent<NavSurface>();
        GameObject* ground = GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<NavFloor>()->Size = {20.0f, 1.0f, 20.0f};
    }
    NavAgent* Agent(const glm::vec3& at, GameObject** object = nullptr) {
        GameObject* o = GameObject::Create("Figure");
        o->GetTransform()->SetPosition(at);
        if (object) *object = o;
        auto* agent = o->AddComponent<NavAgent>();
        agent->SetStoppingDistance(0.3f);
        return agent;
    }
    Transform* Point(const glm::vec3& at, float yaw) {
        Transform* t = GameObject::Create("Point")->GetTransform();
        t->SetPosition(at);
        t->SetEulerAngles({0.0f, yaw, 0.0f});
        return t;
    }
    static int TrackerLines(const Log::Capture& log) {
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find("WalkgridAgentTracker") != std::string::npos) ++lines;
        return lines;
    }
    int RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            app.Frame();
            if (done()) return frame;
        }
        return maxFrames + 1;
    }
};

TEST_F(WalkgridTrackerTest, PendingPathIsNotArrivalHoweverCloseTheFigureStands) {
    // Before the surface is built the destination waits, so the path is pending.
    NavAgent* agent = Agent({2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent->SetDestination({2.0f, 0.0f, 0.05f}));
    app.Frame();
    ASSERT_TRUE(agent->PathPending());
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(agent));
}

TEST_F(WalkgridTrackerTest, ArrivalIsTheRemainingDistanceWithinTheStoppingDistance) {
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({-5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(agent)) << "no destination: nothing reached";
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(agent));
    app.Frame();
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(agent)) << "10 m to go";
    EXPECT_LE(RunUntil([&] { return WalkgridHelper::IsDestinationReached(agent); }, 600), 600);
    EXPECT_LE(agent->RemainingDistance(), agent->StoppingDistance());
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(nullptr));
}

TEST_F(WalkgridTrackerTest, TrackerWalksToThePointThenTurnsToItsRotationAndSwitchesOff) {
    ASSERT_TRUE(surface->Rebuild());
    GameObject* figure = nullptr;
    Agent({-5.0f, 0.0f, 0.0f}, &figure);
    auto* tracker = figure->AddComponent<WalkgridAgentTracker>();
    Transform* point = Point({4.0f, 0.0f, 3.0f}, 180.0f);
    tracker->SetDestination(point);
    EXPECT_TRUE(tracker->Enabled());
    EXPECT_FALSE(tracker->DestinationReached);

    EXPECT_LE(RunUntil([&] { return tracker->DestinationReached; }, 900), 900);
    EXPECT_FALSE(tracker->Enabled());
    EXPECT_EQ(tracker->CurrentDestinationPoint(), nullptr);
    // The agent turns the figure while walking; the final turn at 240 degrees per second is
    // done well within a second.
    figure->GetComponent<NavAgent>()->SetUpdateRotation(false);
    RunUntil([] { return false; }, 60);
    const glm::vec3 forward = figure->GetTransform()->Forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-3f);
}

TEST_F(WalkgridTrackerTest, TrackerWhoseDestinationWentAwayStopsTracking) {
    ASSERT_TRUE(surface->Rebuild());
    GameObject* figure = nullptr;
    Agent({-5.0f, 0.0f, 0.0f}, &figure);
    auto* tracker = figure->AddComponent<WalkgridAgentTracker>();
    Transform* point = Point({5.0f, 0.0f, 0.0f}, 0.0f);
    tracker->SetDestination(point);
    app.Frame();
    EXPECT_TRUE(tracker->Enabled());
    Object::Destroy(point->GetGameObject());
    app.Frame();
    app.Frame();
    EXPECT_FALSE(tracker->Enabled());
    EXPECT_FALSE(tracker->DestinationReached) << "still walking when the point went away";

    // A missing point is refused and changes nothing.
    tracker->SetDestination(nullptr);
    EXPECT_FALSE(tracker->Enabled());
}

// Whether the figure stood still or was on its way to an earlier point, a point that no surface
// lies near is refused: the figure stops where it is, never counts as arrived, and one line says
// which point it could not reach.
TEST_F(WalkgridTrackerTest, RefusedDestinationIsReportedOnceAndNeverTakenAsArrival) {
    ASSERT_TRUE(surface->Rebuild());
    struct Case {
        const char* Name;
        bool WalkingElsewhere;
    };
    for (const Case& c : {Case{"standing", false}, Case{"walking elsewhere", true}}) {
        SCOPED_TRACE(c.Name);
        GameObject* figure = nullptr;
        NavAgent* agent = Agent({-5.0f, 0.0f, 0.0f}, &figure);
        auto* tracker = figure->AddComponent<WalkgridAgentTracker>();
        if (c.WalkingElsewhere) {
            ASSERT_TRUE(tracker->SetDestination(Point({5.0f, 0.0f, 0.0f}, 0.0f)));
            RunUntil([] { return false; }, 30);
        }
        const glm::vec3 stoppedAt = figure->GetTransform()->Position();
        Log::Capture log;
        EXPECT_FALSE(tracker->SetDestination(Point({100.0f, 0.0f, 100.0f}, 0.0f)));
        EXPECT_TRUE(tracker->DestinationUnreachable());
        EXPECT_FALSE(tracker->Enabled());
        EXPECT_EQ(tracker->CurrentDestinationPoint(), nullptr);
        for (int frame = 0; frame < 300; ++frame) {
            app.Frame();
            ASSERT_FALSE(tracker->DestinationReached) << "frame " << frame;
            ASSERT_FALSE(WalkgridHelper::IsDestinationReached(agent)) << "frame " << frame;
        }
        // Walking on to the earlier point would have taken it about 9 m; braking takes under 1.
        EXPECT_LT(glm::length(figure->GetTransform()->Position() - stoppedAt), 1.0f);
        EXPECT_EQ(TrackerLines(log), 1);
        EXPECT_TRUE(log.Contains("'Point'"));

        // A reachable point afterwards is tracked as usual.
        EXPECT_TRUE(tracker->SetDestination(Point({-5.0f, 0.0f, 4.0f}, 0.0f)));
        EXPECT_FALSE(tracker->DestinationUnreachable());
        EXPECT_LE(RunUntil([&] { return tracker->DestinationReached; }, 600), 600);
        Object::Destroy(figure);
    }
}

TEST_F(WalkgridTrackerTest, DestinationThatLosesItsWayIsGivenUpOnce) {
    ASSERT_TRUE(surface->Rebuild());
    GameObject* figure = nullptr;
    NavAgent* agent = Agent({-5.0f, 0.0f, 0.0f}, &figure);
    auto* tracker = figure->AddComponent<WalkgridAgentTracker>();
    ASSERT_TRUE(tracker->SetDestination(Point({6.0f, 0.0f, 6.0f}, 0.0f)));
    app.Frame();
    // An obstacle now covers the goal, so the rebuilt surface has no way to it.
    GameObject* block = GameObject::Create("Block");
    block->GetTransform()->SetPosition({6.0f, 1.0f, 6.0f});
    block->AddComponent<NavObstacle>()->Size = {7.0f, 2.0f, 7.0f};
    Log::Capture log;
    ASSERT_TRUE(surface->Rebuild());
    for (int frame = 0; frame < 300; ++frame) {
        app.Frame();
        ASSERT_FALSE(tracker->DestinationReached) << "frame " << frame;
    }
    EXPECT_TRUE(tracker->DestinationUnreachable());
    EXPECT_FALSE(tracker->Enabled());
    EXPECT_FALSE(WalkgridHelper::IsDestinationReached(agent));
    EXPECT_EQ(TrackerLines(log), 1);

    // An agent that drops its destination (here by being switched off and on) is given up too.
    ASSERT_TRUE(tracker->SetDestination(Point({-5.0f, 0.0f, 5.0f}, 0.0f)));
    agent->SetEnabled(false);
    agent->SetEnabled(true);
    log.Clear();
    RunUntil([] { return false; }, 60);
    EXPECT_FALSE(tracker->DestinationReached);
    EXPECT_TRUE(tracker->DestinationUnreachable());
    EXPECT_EQ(TrackerLines(log), 1);
}

}  // namespace
