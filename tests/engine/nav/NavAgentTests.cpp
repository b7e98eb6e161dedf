/*
 * Drives navigation agents over small baked scenes, frame by frame, and checks where they end up,
 * what they report and what they log. Most tests follow one order: lay out ground and walls, call
 * Rebuild on the surface, add an agent, give it a destination, then run frames until it arrives or
 * a limit passes. Others break that order on purpose, to pin down what is kept when the surface is
 * missing, disabled or rebuilt under a moving agent. Distances are compared with tolerances that
 * leave room for speeding up, braking and the agent's own width. The last part sends two agents at
 * each other to show that avoidance follows their priorities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "NavFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

using NavTest::Scene;

// A limit in frames, at the 60 frames per second the timing checks divide by. A result from
// RunUntil above the limit means that the condition never came true.
constexpr int TenSeconds = 600;

// Ground 30 x 30 with a wall 1 m thick and 16 m long across the straight line from start to
// goal, so every way from one side to the other goes round one of its ends.
class NavAgentTests : public Scene {
protected:
    // Start and goal are 12 m apart at z = 0, with the wall crossing the middle of the line
    // between them.
    const glm::vec3 start{-6.0f, 0.0f, 0.0f};
    const glm::vec3 goal{6.0f, 0.0f, 0.0f};

    // Returns void because ASSERT_TRUE leaves a function with a plain return. Agents are added
    // after this call, so they find a baked surface.
    void BuildWallScene() {
        Ground(30.0f, 30.0f);
        Wall({0.0f, 0.0f, 0.0f}, 1.0f, 16.0f);
        ASSERT_TRUE(surface->Rebuild());
    }
    // Half the wall's size on each side of the origin: 0.5 m in x and 8 m in z. Must be changed
    // along with the Wall call above.
    static bool InWall(const glm::vec3& p) { return std::abs(p.x) < 0.5f && std::abs(p.z) < 8.0f; }
};

TEST_F(NavAgentTests, WalksAroundAWallAndStopsWithinItsStoppingDistance) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    agent->SetStoppingDistance(0.5f);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Guards the loop below: if the agent counted as arrived straight away, RunUntil would end
    // without any walking.
    EXPECT_FALSE(Reached(agent));

    // Gathered on every frame, since the final position alone cannot show a shortcut through the
    // wall.
    bool enteredWall = false;
    float widest = 0.0f;
    glm::vec3 lastHeading{0.0f};
    const int frames = RunUntil([&] { return Reached(agent); }, 2 * TenSeconds,
                                [&] {
                                    const glm::vec3 p = PositionOf(agent);
                                    enteredWall = enteredWall || InWall(p);
                                    widest = std::max(widest, std::abs(p.z));
                                    // The heading is only taken while the agent moves at a fair
                                    // speed. Near the end the velocity shrinks to zero, and
                                    // normalizing a zero vector gives no usable direction.
                                    if (glm::length(agent->Velocity()) > 1.0f)
                                        lastHeading = glm::normalize(agent->Velocity());
                                });
    ASSERT_LE(frames, 2 * TenSeconds) << "never arrived";
    EXPECT_FALSE(enteredWall);
    // The wall ends at z = 8 on both sides, so a true way round must reach at least that far.
    EXPECT_GE(widest, 8.0f) << "did not go round the end of the wall";
    // About 21 m of path at 3.5 m/s: a second either way is slack enough for the turns.
    EXPECT_NEAR(frames / 60.0f, 21.0f / 3.5f, 1.5f);

    const glm::vec3 end = PositionOf(agent);
    EXPECT_LE(Distance2D(end, goal), 0.5f);
    EXPECT_GT(Distance2D(end, goal), 0.3f)
        << "it should stop at the stopping distance, not walk on";
    // On arrival the remaining distance is the gap left by the stopping distance, between 0.3 and
    // 0.5 m here, and not zero.
    EXPECT_NEAR(agent->RemainingDistance(), Distance2D(end, goal), 1e-3f);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->Velocity(), glm::vec3(0.0f));
    // A dot product of 0.95 allows about 18 degrees between the final facing and the last walking
    // direction.
    EXPECT_GT(glm::dot(agent->GetTransform()->Forward(), lastHeading), 0.95f)
        << "faces the way it walked";

    // One more second with an exact comparison, so even a slow drift after arrival would be
    // caught.
    Run(60);
    EXPECT_EQ(PositionOf(agent), end) << "an arrived agent stays put";
}

TEST_F(NavAgentTests, RemainingDistanceFollowsThePathNotTheStraightLine) {
    // The ground reaches 20 m each way. The walls stand at x = -9, -3, 3 and 9, and cover z from
    // -16 to 10 and from -10 to 16 in turn, so the short way swings between z = 10 and z = -10.
    Ground(40.0f, 40.0f);
    // A zigzag of walls: the path has more corners than the crowd looks ahead.
    for (int i = 0; i < 4; ++i)
        Wall({-9.0f + 6.0f * i, 0.0f, (i % 2 == 0) ? -3.0f : 3.0f}, 1.0f, 26.0f);
    ASSERT_TRUE(surface->Rebuild());
    const glm::vec3 from{-14.0f, 0.0f, 0.0f}, to{14.0f, 0.0f, 0.0f};
    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface->FindPath(from, to, corners), NavPathStatus::Complete);
    // Makes sure that the layout really yields a long list of corners. With few corners the test
    // would no longer show anything about planning far ahead.
    ASSERT_GT(corners.size(), 6u);
    // Adding up the corners from the surface's own path query gives a length that does not depend
    // on the agent.
    float pathLength = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        pathLength += Distance2D(corners[i - 1], corners[i]);

    NavAgent* agent = Agent(from);
    ASSERT_TRUE(agent->SetDestination(to));
    // The whole path is planned at once, so the figure is right before the first step.
    ASSERT_FALSE(agent->PathPending());
    EXPECT_TRUE(agent->HasPath());
    EXPECT_NEAR(agent->RemainingDistance(), pathLength, 0.3f);
    // The straight line is 28 m, so this asks for more than 48 m and rules out a figure measured
    // as the crow flies.
    EXPECT_GT(agent->RemainingDistance(), Distance2D(from, to) + 20.0f);

    // Two seconds at 3.5 m/s shorten the path by 7 m. Speeding up from rest at the default 8 m/s²
    // costs about 0.8 m of that, which the 1 m tolerance covers.
    Run(120);
    EXPECT_NEAR(agent->RemainingDistance(), pathLength - 2.0f * 3.5f, 1.0f);
}

TEST_F(NavAgentTests, RebuildKeepsWalkingAgentsAndTheirDestinations) {
    Ground(30.0f, 30.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* a = Agent({-10.0f, 0.0f, -2.0f}, "A");
    NavAgent* b = Agent({-10.0f, 0.0f, 2.0f}, "B");
    const glm::vec3 goalA{10.0f, 0.0f, -2.0f}, goalB{10.0f, 0.0f, 2.0f};
    ASSERT_TRUE(a->SetDestination(goalA));
    ASSERT_TRUE(b->SetDestination(goalB));
    // A second of walking, so that the rebuild finds both agents in motion and not still at their
    // start.
    Run(60);
    const glm::vec3 beforeA = PositionOf(a), beforeB = PositionOf(b);
    ASSERT_GT(beforeA.x, -8.0f);

    // A new obstacle right across both lines.
    NavObstacle* block = Wall({0.0f, 0.0f, 0.0f}, 2.0f, 12.0f);
    // The crowd must take both agents over into the new surface, in place and with their goals,
    // without any new call to SetDestination.
    ASSERT_TRUE(surface->Rebuild());
    EXPECT_EQ(surface->AgentCount(), 2);
    EXPECT_TRUE(a->IsOnSurface());
    EXPECT_LT(Distance2D(PositionOf(a), beforeA), 0.05f);
    EXPECT_LT(Distance2D(PositionOf(b), beforeB), 0.05f);
    EXPECT_LT(glm::length(a->Destination() - goalA), 0.01f);

    bool entered = false;
    // Half of the block's size, 2 m by 12 m, around the origin.
    auto inBlock = [](const glm::vec3& p) { return std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f; };
    // The destinations were set before the block existed, so arriving without entering it proves
    // that the paths were planned again.
    const int frames =
        RunUntil([&] { return Reached(a) && Reached(b); }, 2 * TenSeconds,
                 [&] { entered = entered || inBlock(PositionOf(a)) || inBlock(PositionOf(b)); });
    ASSERT_LE(frames, 2 * TenSeconds);
    EXPECT_FALSE(entered);
    EXPECT_LT(Distance2D(PositionOf(a), goalA), 0.1f);
    EXPECT_LT(Distance2D(PositionOf(b), goalB), 0.1f);
    (void)block;
}

TEST_F(NavAgentTests, RebuildSnapsAnAgentWhoseGroundWentAwayAndDropsAnUnreachableGoal) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({2.0f, 0.0f, 0.0f});
    ASSERT_TRUE(agent->SetDestination({8.0f, 0.0f, 8.0f}));
    // One frame lets the agent take up its path before the ground changes.
    app.Frame();
    // An obstacle lands on the agent and another covers its goal.
    Wall({2.0f, 0.0f, 0.0f}, 2.0f, 2.0f);
    // Covers x and z from 5 to 11, while the ground stops at 10, so the whole corner around the
    // goal is cut away.
    Wall({8.0f, 0.0f, 8.0f}, 6.0f, 6.0f);
    // Opened before the rebuild, because the warning is written during it.
    Log::Capture log;
    ASSERT_TRUE(surface->Rebuild());
    EXPECT_TRUE(agent->IsOnSurface());
    // The obstacle reaches 1 m from its centre, where the agent stood. The remaining 0.4 m is the
    // clearance kept from the edge of a cut.
    EXPECT_GE(Distance2D(PositionOf(agent), {2.0f, 0.0f, 0.0f}), 1.4f)
        << "pushed out to the edge of the cut";
    EXPECT_TRUE(log.Contains("no longer near the surface"));
    EXPECT_FALSE(agent->HasPath());
    // A dropped goal must not look like an arrival to code that waits for one.
    EXPECT_FALSE(Reached(agent));
}

TEST_F(NavAgentTests, WarpPlacesTheAgentAtOnceAndKeepsItsDestination) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(30);

    // The height is 0.3 m above the ground, close enough to be accepted and snapped down.
    ASSERT_TRUE(agent->Warp({4.0f, 0.3f, -3.0f}));
    EXPECT_LT(Distance2D(PositionOf(agent), {4.0f, 0.0f, -3.0f}), 1e-3f);
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.1f) << "snapped onto the ground";
    // No new destination is given after the warp, so the agent has to plan again from its new
    // place.
    EXPECT_LT(glm::length(agent->Destination() - goal), 0.01f);
    const int frames = RunUntil([&] { return Reached(agent); }, TenSeconds);
    // From the warp point the goal is 3.6 m away on open ground: a second, plus the braking.
    EXPECT_LT(frames, 120);
    EXPECT_LT(Distance2D(PositionOf(agent), goal), 0.1f);
}

TEST_F(NavAgentTests, WarpOffTheSurfaceIsRefused) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    // Lets the agent settle on the surface first, so that the comparison with start below is about
    // the warps alone.
    app.Frame();
    Log::Capture log;
    // Two ways to miss: far outside the ground, and right above it but 10 m up. Being over the
    // surface is not enough. Each refusal logs one line and leaves the agent where it was.
    EXPECT_FALSE(agent->Warp({50.0f, 0.0f, 50.0f}));
    EXPECT_FALSE(agent->Warp({-6.0f, 10.0f, 0.0f}));  // high above the ground
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_LT(Distance2D(PositionOf(agent), start), 1e-3f);
    EXPECT_TRUE(agent->IsOnSurface());
}

// Scenes place their characters as they load, before the surface is first baked: the place is
// kept, without a word, and the agent joins the crowd there at the bake.
TEST_F(NavAgentTests, AWarpBeforeTheFirstBuildIsKeptForIt) {
    Ground(30.0f, 30.0f);
    Wall({0.0f, 0.0f, 0.0f}, 1.0f, 16.0f);
    NavAgent* agent = Agent(start);
    Log::Capture log;
    // Accepted although there is nothing to snap to yet, in contrast to a warp that misses a baked
    // surface.
    EXPECT_TRUE(agent->Warp({4.0f, 0.0f, -3.0f}));
    EXPECT_FALSE(agent->Warp({NAN, 0.0f, 0.0f}));
    EXPECT_EQ(log.Lines().size(), 1u) << "only the point that is not finite is refused";
    // The bake uses the warped place and not the start position the agent was created with.
    ASSERT_TRUE(surface->Rebuild());
    EXPECT_TRUE(agent->IsOnSurface());
    EXPECT_LT(Distance2D(PositionOf(agent), {4.0f, 0.0f, -3.0f}), 1e-3f);
}

TEST_F(NavAgentTests, MovingTheTransformByHandWarpsTheAgent) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(10);
    // Writes the transform directly, without telling the agent. It notices at its next update, so
    // a frame has to pass before the checks.
    agent->GetTransform()->SetPosition({6.0f, 0.0f, -4.0f});
    app.Frame();
    // Looser than after a Warp call, as the agent may already have walked a little in that same
    // frame.
    EXPECT_LT(Distance2D(PositionOf(agent), {6.0f, 0.0f, -4.0f}), 0.2f);
    // From the new place the goal is 4 m off with no wall between, so two seconds are enough. The
    // way from the start round the wall would take far longer.
    const int frames = RunUntil([&] { return Reached(agent); }, TenSeconds);
    EXPECT_LT(frames, 120) << "it went on from where it was put";
}

TEST_F(NavAgentTests, DestinationOffTheSurfaceIsRefusedAndTheOldPathKept) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    // A goal on the near side of the wall, which gives the agent a valid path to lose.
    ASSERT_TRUE(agent->SetDestination({-6.0f, 0.0f, 10.0f}));
    Run(5);
    Log::Capture log;
    // Outside the ground, 20 m above it, and not a number: each is refused with one line in the
    // log, and none of them may disturb the current walk.
    EXPECT_FALSE(agent->SetDestination({100.0f, 0.0f, 100.0f}));
    EXPECT_FALSE(agent->SetDestination({-6.0f, 20.0f, 0.0f}));
    EXPECT_FALSE(agent->SetDestination({NAN, 0.0f, 0.0f}));
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_LT(glm::length(agent->Destination() - glm::vec3(-6.0f, 0.0f, 10.0f)), 0.01f);
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
    EXPECT_LT(Distance2D(PositionOf(agent), {-6.0f, 0.0f, 10.0f}), 0.1f);
}

// The goal lies on the surface but on a part that is not connected: the platform's top is at y = 3
// and starts at z = 15, while the ground ends at z = 10.
TEST_F(NavAgentTests, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    Ground(20.0f, 20.0f);
    Box<NavFloor>("Platform", {0.0f, 2.5f, 20.0f}, {10.0f, 1.0f, 10.0f});
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({0.0f, 0.0f, 0.0f});
    // Succeeds because the point itself is on the surface. That it cannot be reached only shows in
    // where the walk ends.
    ASSERT_TRUE(agent->SetDestination({0.0f, 3.0f, 20.0f}));
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
    // The nearest reachable point is by the ground's edge at z = 10, less the margin kept from
    // edges.
    EXPECT_GT(PositionOf(agent).z, 8.5f);
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.1f);
}

TEST_F(NavAgentTests, DisabledAgentLeavesTheCrowdAndIsLeftWhereItWas) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    // Stands 3 m to the side, so that it can later cross the disabled agent's place.
    NavAgent* other = Agent({-6.0f, 0.0f, 3.0f}, "Other");
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(30);
    agent->SetEnabled(false);
    EXPECT_EQ(surface->AgentCount(), 1);
    EXPECT_FALSE(agent->IsOnSurface());
    // Taken after disabling, as the place the agent has to hold from here on.
    const glm::vec3 where = PositionOf(agent);
    // The other agent walks straight through where the disabled one stands.
    ASSERT_TRUE(other->SetDestination({where.x, 0.0f, -3.0f}));
    // Starts above any distance that matters here, so the first frame replaces it.
    float closest = 10.0f;
    RunUntil([&] { return Reached(other); }, TenSeconds,
             [&] { closest = std::min(closest, Distance2D(PositionOf(other), where)); });
    EXPECT_EQ(PositionOf(agent), where);
    EXPECT_LT(closest, 0.5f) << "a disabled agent is no obstacle";
    // Disabling the agent forgets its destination. Disabling the surface does not, as the next
    // test shows.
    EXPECT_FALSE(agent->PathPending());
    EXPECT_FALSE(agent->HasPath());

    Log::Capture log;
    // Both calls are refused with a warning while the agent is disabled, and neither is stored for
    // later.
    EXPECT_FALSE(agent->SetDestination(goal));
    EXPECT_FALSE(agent->Warp(goal));
    EXPECT_EQ(log.Lines().size(), 2u);

    // The agent rejoins at once, with no frame in between, and at the place where it was left.
    agent->SetEnabled(true);
    EXPECT_EQ(surface->AgentCount(), 2);
    EXPECT_TRUE(agent->IsOnSurface());
    EXPECT_LT(Distance2D(PositionOf(agent), where), 1e-3f);
    EXPECT_TRUE(Reached(agent)) << "enabling does not bring the old path back";
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
}

TEST_F(NavAgentTests, AgentsWaitOutADisabledSurfaceAndLeaveItWhenDestroyed) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    NavAgent* doomed = Agent({-6.0f, 0.0f, 4.0f}, "Doomed");
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(30);
    // Empties the crowd, but the agents stay enabled and keep waiting.
    surface->SetEnabled(false);
    EXPECT_EQ(surface->AgentCount(), 0);
    EXPECT_FALSE(agent->IsOnSurface());
    EXPECT_TRUE(agent->PathPending()) << "its destination waits for a surface";
    const glm::vec3 held = PositionOf(agent);
    // Without a surface nothing may move the agent, so the position is compared exactly.
    Run(30);
    EXPECT_EQ(PositionOf(agent), held);

    // Both agents come back by themselves, and the first one goes on to its old goal without being
    // told again.
    surface->SetEnabled(true);
    EXPECT_EQ(surface->AgentCount(), 2);
    // Destruction takes effect by the end of the frame, so the count is read after one has run.
    Object::Destroy(doomed->GetGameObject());
    app.Frame();
    EXPECT_EQ(surface->AgentCount(), 1);
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
    EXPECT_LT(Distance2D(PositionOf(agent), goal), 0.1f);
}

TEST_F(NavAgentTests, DestinationSetBeforeTheFirstBuildIsPlannedAtTheBuild) {
    Ground(20.0f, 20.0f);
    NavAgent* agent = Agent({-5.0f, 0.0f, 0.0f});
    // Accepted before there is a surface to check it against. It stays pending until the bake.
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    Run(10);
    EXPECT_TRUE(agent->PathPending());
    // Ten frames have passed, and the agent must not have set off in a straight line without a
    // path.
    EXPECT_EQ(PositionOf(agent), glm::vec3(-5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(surface->Rebuild());
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
    EXPECT_LT(Distance2D(PositionOf(agent), {5.0f, 0.0f, 0.0f}), 0.1f);
}

TEST_F(NavAgentTests, AgentsFromACopiedTemplateJoinWithTheirSettings) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    // The template holds an agent too, but it must not join the crowd: the count below is 1, for
    // the copy alone.
    GameObject* original = app.GetWorld().CreateTemplate("Visitor");
    NavAgent* prototype = original->AddComponent<NavAgent>();
    // Values other than the defaults, so the checks on the copy show that the settings were
    // carried over.
    prototype->SetSpeed(5.0f);
    prototype->SetAvoidancePriority(20);
    GameObject* copy =
        GameObject::Instantiate(original, glm::vec3(-5.0f, 0.0f, 3.0f), glm::quat(1, 0, 0, 0));
    auto* agent = copy->GetComponent<NavAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(surface->AgentCount(), 1);
    EXPECT_TRUE(agent->IsOnSurface());
    EXPECT_EQ(agent->Speed(), 5.0f);
    EXPECT_EQ(agent->AvoidancePriority(), 20);
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 3.0f}));
    const int frames = RunUntil([&] { return Reached(agent); }, TenSeconds);
    // 10 m at the copied 5 m/s takes 2 s. At the default 3.5 m/s it would take almost 2.9 s and
    // fall outside the tolerance.
    EXPECT_NEAR(frames / 60.0f, 10.0f / 5.0f, 0.5f);
}

TEST_F(NavAgentTests, StoppedAgentBrakesAndKeepsItsPath) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(60);
    agent->SetStopped(true);
    // Braking from 3.5 m/s at the default 8 m/s² takes under half a second, so the agent is at
    // rest well before the position is noted.
    Run(60);
    const glm::vec3 held = PositionOf(agent);
    EXPECT_LT(glm::length(agent->Velocity()), 0.01f);
    Run(60);
    EXPECT_LT(Distance2D(PositionOf(agent), held), 0.01f);
    // Stopping is a pause: the path remains, and the agent is neither done nor in need of a new
    // destination. ResetPath, tested next, throws the path away.
    EXPECT_TRUE(agent->HasPath());
    EXPECT_FALSE(Reached(agent));
    agent->SetStopped(false);
    ASSERT_LE(RunUntil([&] { return Reached(agent); }, TenSeconds), TenSeconds);
}

TEST_F(NavAgentTests, ResetPathEndsTheMove) {
    BuildWallScene();
    NavAgent* agent = Agent(start);
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(30);
    agent->ResetPath();
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    // Gives the agent time to lose its speed before the position is taken. The reset ends the
    // path, not the motion in the same instant.
    Run(60);
    const glm::vec3 held = PositionOf(agent);
    Run(30);
    EXPECT_LT(Distance2D(PositionOf(agent), held), 1e-3f);
}

TEST_F(NavAgentTests, FacingTurnsTowardTheVelocityAtTheAngularSpeed) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({0.0f, 0.0f, 0.0f});
    agent->GetTransform()->SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing -z
    agent->SetAngularSpeed(90.0f);
    ASSERT_TRUE(agent->SetDestination({8.0f, 0.0f, 0.0f}));  // walking +x: a 90 degree turn
    Run(30);
    const glm::vec3 forward = agent->GetTransform()->Forward();
    // The dot product of the facing with -z is -forward.z, so this is the angle turned since the
    // start. The clamp is needed because rounding can push the value slightly past 1, where acos
    // gives NaN.
    const float turned = glm::degrees(std::acos(std::clamp(-forward.z, -1.0f, 1.0f)));
    EXPECT_NEAR(turned, 45.0f, 3.0f) << "half a second at 90 degrees per second";
    // A full second makes 90 degrees, after which the agent must face +x and not turn past it.
    Run(30);
    EXPECT_GT(agent->GetTransform()->Forward().x, 0.99f);
}

TEST_F(NavAgentTests, UpdateFlagsLeaveTheTransformAlone) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({0.0f, 0.0f, 0.0f});
    // Lets the agent settle on the ground before its transform is noted.
    app.Frame();
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    // Noted so that both can be compared exactly: with the flags off, nothing at all may be
    // written to the transform.
    const glm::vec3 placed = PositionOf(agent);
    const glm::quat facing = agent->GetTransform()->Rotation();
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    Run(60);
    EXPECT_EQ(PositionOf(agent), placed);
    EXPECT_EQ(agent->GetTransform()->Rotation(), facing);
    EXPECT_GT(agent->NextPosition().x, 2.0f) << "the crowd still moves it";

    // The transform and the crowd position are now metres apart, just as after a move by hand. The
    // agent has to tell the two apart and follow the crowd here.
    agent->SetUpdatePosition(true);
    app.Frame();
    EXPECT_LT(Distance2D(PositionOf(agent), agent->NextPosition()), 1e-4f);
    EXPECT_GT(PositionOf(agent).x, 2.0f)
        << "the transform catches up instead of warping the agent back";
}

TEST_F(NavAgentTests, NothingMovesWhileTimeStandsStill) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* agent = Agent({0.0f, 0.0f, 0.0f});
    const glm::vec3 placed = PositionOf(agent);
    ASSERT_TRUE(agent->SetDestination({5.0f, 0.0f, 0.0f}));
    // Frames still run, but no game time passes in them, so a destination alone must not produce
    // movement.
    Time::SetTimeScale(0.0f);
    Run(30);
    EXPECT_EQ(PositionOf(agent), placed);
    // With time running again the walk starts from the kept destination.
    Time::SetTimeScale(1.0f);
    Run(30);
    EXPECT_GT(PositionOf(agent).x, 1.0f);
}

// No surface is built: the setters check their values by themselves.
TEST_F(NavAgentTests, BadSettingsAreRefusedWithAWarning) {
    NavAgent* agent = Agent({0.0f, 0.0f, 0.0f});
    Log::Capture log;
    agent->SetSpeed(-1.0f);
    agent->SetAcceleration(NAN);
    agent->SetStoppingDistance(INFINITY);
    agent->SetHeight(0.0f);
    // Unlike the four values above, which keep their defaults, the priority reads 99 afterwards,
    // the top of its range.
    agent->SetAvoidancePriority(150);
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(agent->Speed(), 3.5f);
    EXPECT_EQ(agent->Acceleration(), 8.0f);
    EXPECT_EQ(agent->StoppingDistance(), 0.0f);
    EXPECT_EQ(agent->Height(), 2.0f);
    EXPECT_EQ(agent->AvoidancePriority(), 99);
}

// Two agents meet head-on in a corridor 4 m wide; the more important one (lower value) keeps
// its line and the other steps aside. Swapping the priorities swaps the roles, so the outcome
// comes from the priorities and not from the layout.
struct PriorityCase {
    const char* name;
    int west;  // priority of the agent walking east from the west end
    int east;
};

// Scene is already a test fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second Test base.
class NavAgentPriority : public Scene, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(NavAgentPriority, TheLessImportantAgentGivesWay) {
    const PriorityCase& c = GetParam();
    // The corridor is narrow, so the agents cannot avoid each other by taking distant routes.
    Ground(30.0f, 4.0f);
    ASSERT_TRUE(surface->Rebuild());
    // The lines lie 0.1 m to either side of the middle, a mirror image of each other, so the
    // layout favours neither agent.
    NavAgent* west = Agent({-12.0f, 0.0f, 0.1f}, "West");
    NavAgent* east = Agent({12.0f, 0.0f, -0.1f}, "East");
    west->SetAvoidancePriority(c.west);
    east->SetAvoidancePriority(c.east);
    ASSERT_TRUE(west->SetDestination({12.0f, 0.0f, 0.1f}));
    ASSERT_TRUE(east->SetDestination({-12.0f, 0.0f, -0.1f}));

    float westSwerve = 0.0f, eastSwerve = 0.0f;
    // Zero stands for "not there yet". The counter is raised before it is stored, so an arrival
    // can never be recorded as zero.
    int westArrived = 0, eastArrived = 0, frame = 0;
    RunUntil([&] { return westArrived && eastArrived; }, 2 * TenSeconds,
             [&] {
                 ++frame;
                 // Each swerve is measured from the agent's own line, hence minus 0.1 for the west
                 // one and plus 0.1 for the east one.
                 westSwerve = std::max(westSwerve, std::abs(PositionOf(west).z - 0.1f));
                 eastSwerve = std::max(eastSwerve, std::abs(PositionOf(east).z + 0.1f));
                 if (!westArrived && Reached(west)) westArrived = frame;
                 if (!eastArrived && Reached(east)) eastArrived = frame;
             });
    ASSERT_TRUE(westArrived && eastArrived) << "both must get through";
    // With equal priorities nobody is more important, so both must step aside by about the same
    // amount. The test ends here, as the comparison below needs a winner.
    if (c.west == c.east) {
        EXPECT_NEAR(westSwerve, eastSwerve, 0.1f);
        EXPECT_GT(westSwerve, 0.2f);
        return;
    }
    const bool westMatters = c.west < c.east;
    const float important = westMatters ? westSwerve : eastSwerve;
    const float yielding = westMatters ? eastSwerve : westSwerve;
    EXPECT_LT(important, 0.25f) << "the more important agent keeps its line";
    EXPECT_GT(yielding, 0.6f) << "the other one steps aside";
    // Keeping its line must also pay off: the important agent arrives no later than the other.
    EXPECT_LE(westMatters ? westArrived : eastArrived, westMatters ? eastArrived : westArrived);
}

// The first two cases swap the roles. The pair 49 and 50 shows that the smallest difference
// already decides who gives way completely.
INSTANTIATE_TEST_SUITE_P(NavAgent, NavAgentPriority,
                         ::testing::Values(PriorityCase{"WestMatters", 10, 90},
                                           PriorityCase{"EastMatters", 90, 10},
                                           PriorityCase{"NearValues", 49, 50},
                                           PriorityCase{"Equal", 50, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
