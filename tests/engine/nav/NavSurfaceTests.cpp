/*
 * Checks how a navigation surface is baked from floor and obstacle volumes and how it then answers
 * queries. The usual order is to place boxes through the fixture's helpers, call Rebuild, then
 * sample points, find paths or cast rays against the result. Volumes are read at Rebuild, so a
 * later change to one shows up in queries after another successful Rebuild. The expected numbers
 * come from box geometry plus the agent radius of 0.5, with tolerances for the baked edges. The
 * remaining tests cover refused builds, queries before a build, bad input and builds with
 * different thread counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "NavFixture.h"
#include "engine/core/Log.h"

namespace {

using NavTest::Scene;

class NavSurfaceTests : public Scene {};

struct SampleCase {
    const char* name;
    glm::vec3 point;
    float maxDistance;
    bool found;
    glm::vec3 expected;  // where the sample lands, when found
};

class NavSurfaceSample : public Scene, public ::testing::WithParamInterface<SampleCase> {};

// Ground 20 x 20 at y = 0, a 4 x 4 obstacle 2 m tall at the centre and a 6 m tall one at
// (6, 6); agents have a radius of 0.5, so walkable ground starts 0.5 m off each box.
TEST_P(NavSurfaceSample, FindsOnlyOpenGround) {
    const SampleCase& c = GetParam();
    Ground(20.0f, 20.0f);
    Wall({0.0f, 0.0f, 0.0f}, 4.0f, 4.0f);
    Box<NavObstacle>("Tower", {6.0f, 3.0f, 6.0f}, {2.0f, 6.0f, 2.0f});
    ASSERT_TRUE(surface->Rebuild());

    NavHit hit;
    ASSERT_EQ(surface->SamplePosition(c.point, c.maxDistance, hit), c.found);
    EXPECT_EQ(hit.Hit, c.found);
    // A miss has no landing point, so its `expected` is left as {} and must not be compared.
    if (!c.found) return;
    EXPECT_NEAR(hit.Position.x, c.expected.x, 0.15f);
    EXPECT_NEAR(hit.Position.y, c.expected.y, 0.1f);
    EXPECT_NEAR(hit.Position.z, c.expected.z, 0.15f);
    // Distance is the full 3D length from the query point, height included: 1 m for
    // OpenGroundBelowPoint, which starts 1 m above its landing point.
    EXPECT_NEAR(hit.Distance, glm::length(hit.Position - c.point), 1e-4f);
}

// Misses depend on the range being shorter than the way to open ground. At the centre the cut
// reaches 2 + 0.5 = 2.5 m, beyond the range of 2; under the tower it reaches 1 + 0.5 = 1.5 m,
// beyond 1.2. Widening either range would turn the case into a hit. The edge case starts at z =
// 2.2, inside the cut, and moves 0.3 m out to 2.5.
INSTANTIATE_TEST_SUITE_P(
    NavSurface, NavSurfaceSample,
    ::testing::Values(
        SampleCase{"OpenGroundBelowPoint", {-6.0f, 1.0f, 4.0f}, 2.0f, true, {-6.0f, 0.0f, 4.0f}},
        SampleCase{"TooFarAbove", {-6.0f, 3.0f, 4.0f}, 2.0f, false, {}},
        SampleCase{"ObstacleTopIsNoIsland", {0.0f, 2.1f, 0.0f}, 1.0f, false, {}},
        SampleCase{"FloorUnderObstacleIsCut", {0.0f, 0.0f, 0.0f}, 2.0f, false, {}},
        SampleCase{"FloorUnderTallObstacleIsCut", {6.0f, 0.0f, 6.0f}, 1.2f, false, {}},
        SampleCase{"SnapsToEdgeGrownByRadius", {0.0f, 0.0f, 2.2f}, 1.0f, true, {0.0f, 0.0f, 2.5f}},
        SampleCase{"OutsideTheFloor", {12.0f, 0.0f, 0.0f}, 1.0f, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavSurfaceTests, RotatedObstacleCutsItsRotatedFootprint) {
    Ground(20.0f, 20.0f);
    Wall({0.0f, 0.0f, 0.0f}, 1.0f, 12.0f, 45.0f);  // a wall along the x = z diagonal
    ASSERT_TRUE(surface->Rebuild());
    NavHit hit;
    // (3, 3) lies on the wall's axis, about 4.24 m along its 6 m half length. The cut reaches 0.5
    // + 0.5 = 1 m to either side, so a range of 0.4 finds nothing. Unrotated, the wall would leave
    // this point open; turned the other way, it would cover the next two points instead.
    EXPECT_FALSE(surface->SamplePosition({3.0f, 0.0f, 3.0f}, 0.4f, hit));
    EXPECT_TRUE(surface->SamplePosition({3.0f, 0.0f, -3.0f}, 0.4f, hit));
    EXPECT_TRUE(surface->SamplePosition({-3.0f, 0.0f, 3.0f}, 0.4f, hit));
}

TEST_F(NavSurfaceTests, PathGoesAroundAWall) {
    Ground(30.0f, 30.0f);
    Wall({0.0f, 0.0f, 0.0f}, 1.0f, 16.0f);
    ASSERT_TRUE(surface->Rebuild());

    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface->FindPath({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, corners),
              NavPathStatus::Complete);
    // A straight line would give two corners, start and end; a detour needs at least one more
    // between them.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -6.0f, 0.05f);
    EXPECT_NEAR(corners.back().x, 6.0f, 0.05f);
    bool rounded = false;
    for (const glm::vec3& c : corners) {
        EXPECT_FALSE(std::abs(c.x) < 0.5f && std::abs(c.z) < 8.0f) << "corner inside the wall";
        // The wall ends at z = 8 and -8, and the ground runs on to 15 either way, so a path round
        // either end passes.
        rounded = rounded || std::abs(c.z) >= 8.0f;
    }
    EXPECT_TRUE(rounded);
    EXPECT_TRUE(surface->IsReachable({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}));
}

TEST_F(NavSurfaceTests, SeparateFloorsAreNotReachableAndPathsEndAtTheNearestPoint) {
    Ground(20.0f, 20.0f);
    // A platform 3 m up with no ramp: walkable, but no way up.
    Box<NavFloor>("Platform", {0.0f, 2.5f, 20.0f}, {10.0f, 1.0f, 10.0f});
    ASSERT_TRUE(surface->Rebuild());

    NavHit hit;
    // Shows that the platform was baked as walkable, so the failed reach below comes from the
    // missing link and not from a missing surface.
    ASSERT_TRUE(surface->SamplePosition({0.0f, 3.5f, 20.0f}, 1.0f, hit));
    EXPECT_NEAR(hit.Position.y, 3.0f, 0.1f);
    EXPECT_FALSE(surface->IsReachable({0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 20.0f}));
    std::vector<glm::vec3> corners;
    ASSERT_EQ(surface->FindPath({0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 20.0f}, corners),
              NavPathStatus::Partial);
    EXPECT_NEAR(corners.back().y, 0.0f, 0.1f);
    // The ground ends at z = 10 and the radius trims it to about 9.5; 8.5 leaves a metre of slack.
    EXPECT_GT(corners.back().z, 8.5f);  // the far edge of the ground, as near as it gets
}

TEST_F(NavSurfaceTests, RaycastStopsAtTheCutAroundAnObstacle) {
    Ground(20.0f, 20.0f);
    Wall({0.0f, 0.0f, 0.0f}, 2.0f, 2.0f);
    ASSERT_TRUE(surface->Rebuild());

    NavHit hit;
    EXPECT_TRUE(surface->Raycast({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, hit));
    // The box face at x = -1 grown by the radius gives -1.5, which is 4.5 m from the start at -6.
    // The normal points back towards the start.
    EXPECT_NEAR(hit.Position.x, -1.5f, 0.15f);
    EXPECT_NEAR(hit.Distance, 4.5f, 0.15f);
    EXPECT_NEAR(hit.Normal.x, -1.0f, 0.05f);

    EXPECT_FALSE(surface->Raycast({-6.0f, 0.0f, 5.0f}, {6.0f, 0.0f, 5.0f}, hit));
    // An unblocked ray returns false but still fills in Position, with the ray's end.
    EXPECT_NEAR(hit.Position.x, 6.0f, 1e-3f);
    EXPECT_FALSE(hit.Hit);
}

TEST_F(NavSurfaceTests, OnlyEnabledVolumesOfActiveObjectsCount) {
    Ground(20.0f, 20.0f);
    NavObstacle* disabled = Wall({0.0f, 0.0f, 0.0f}, 4.0f, 4.0f);
    NavObstacle* inactive = Wall({5.0f, 0.0f, 5.0f}, 2.0f, 2.0f);
    NavFloor* hiddenFloor = Box<NavFloor>("Far", {40.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    disabled->SetEnabled(false);
    inactive->GetGameObject()->SetActive(false);
    hiddenFloor->GetGameObject()->SetActive(false);
    ASSERT_TRUE(surface->Rebuild());

    NavHit hit;
    // The 0.2 range is far shorter than the way out of either cut, so a hit means the spot itself
    // is open.
    EXPECT_TRUE(surface->SamplePosition({0.0f, 0.0f, 0.0f}, 0.2f, hit));
    EXPECT_TRUE(surface->SamplePosition({5.0f, 0.0f, 5.0f}, 0.2f, hit));
    EXPECT_FALSE(surface->SamplePosition({40.0f, 0.0f, 0.0f}, 1.0f, hit));

    disabled->SetEnabled(true);
    ASSERT_TRUE(surface->Rebuild());
    EXPECT_FALSE(surface->SamplePosition({0.0f, 0.0f, 0.0f}, 0.2f, hit));
}

TEST_F(NavSurfaceTests, FailedRebuildKeepsThePreviousSurface) {
    NavFloor* ground = Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    const int polygons = surface->PolygonCount();
    ground->SetEnabled(false);

    Log::Capture log;
    EXPECT_FALSE(surface->Rebuild());
    EXPECT_TRUE(log.Contains("no floor"));
    EXPECT_TRUE(surface->IsBuilt());
    EXPECT_EQ(surface->PolygonCount(), polygons);
    NavHit hit;
    EXPECT_TRUE(surface->SamplePosition({1.0f, 0.0f, 1.0f}, 0.5f, hit));
}

TEST_F(NavSurfaceTests, QueriesBeforeTheFirstBuildFindNothing) {
    Ground(20.0f, 20.0f);
    NavHit hit;
    // Starts with a stale entry so that the empty check below proves FindPath clears the list even
    // when it fails.
    std::vector<glm::vec3> corners{{1.0f, 2.0f, 3.0f}};
    EXPECT_FALSE(surface->IsBuilt());
    EXPECT_FALSE(surface->SamplePosition({0.0f, 0.0f, 0.0f}, 5.0f, hit));
    EXPECT_EQ(surface->FindPath({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, corners),
              NavPathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
    // Unlike the other queries, a ray without a surface returns true, meaning blocked, so callers
    // don't take it for a clear line.
    EXPECT_TRUE(surface->Raycast({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, hit));
}

TEST_F(NavSurfaceTests, BadSampleDistanceIsRefusedWithAWarning) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    Log::Capture log;
    NavHit hit;
    EXPECT_FALSE(surface->SamplePosition({0.0f, 0.0f, 0.0f}, -1.0f, hit));
    EXPECT_FALSE(surface->SamplePosition({0.0f, NAN, 0.0f}, 1.0f, hit));
    // One line per refused call: the negative distance and the NaN height.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(NavSurfaceTests, TheBuildDoesNotDependOnTheThreadCount) {
    Ground(60.0f, 60.0f);
    for (int i = 0; i < 6; ++i)
        Wall({-20.0f + 8.0f * i, 0.0f, 3.0f * (i % 3)}, 2.0f, 6.0f, 15.0f * i);
    // Tiles of 16 on a 60 m ground give about four per side, so there are several to share between
    // threads.
    surface->BuildSettings.TileSize = 16.0f;
    surface->BuildSettings.BuildThreads = 1;
    ASSERT_TRUE(surface->Rebuild());
    std::vector<glm::vec3> single;
    ASSERT_EQ(surface->FindPath({-28.0f, 0.0f, -5.0f}, {28.0f, 0.0f, 7.0f}, single),
              NavPathStatus::Complete);
    const int polygons = surface->PolygonCount();

    surface->BuildSettings.BuildThreads = 4;
    ASSERT_TRUE(surface->Rebuild());
    std::vector<glm::vec3> parallel;
    ASSERT_EQ(surface->FindPath({-28.0f, 0.0f, -5.0f}, {28.0f, 0.0f, 7.0f}, parallel),
              NavPathStatus::Complete);
    EXPECT_EQ(surface->PolygonCount(), polygons);
    ASSERT_EQ(parallel.size(), single.size());
    // Compared exactly, without a tolerance: the thread count must not change even the last bit of
    // a corner.
    for (size_t i = 0; i < single.size(); ++i) EXPECT_EQ(parallel[i], single[i]);
}

TEST_F(NavSurfaceTests, AFloorOfManySquareKilometresIsRefusedNotBaked) {
    Ground(5000.0f, 3000.0f);
    Log::Capture log;
    EXPECT_FALSE(surface->Rebuild());
    EXPECT_FALSE(surface->IsBuilt());
    // Must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().find("5000 m by 3000 m"), std::string::npos) << log.Lines().back();
}

}  // namespace
