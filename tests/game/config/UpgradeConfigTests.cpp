/*
 * Checks how an upgrade track reads values and prices by zero-based level, and how a per-zone list
 * of caps limits the level. The plain tests read small literal tracks; the cap cases run one
 * parameterized body over a table.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/config/UpgradeConfig.h"

namespace {

// Each pair is value, then price, so level 1 has value 6 and costs 100.
IntUpgradeConfig ThreeLevelTrack() { return IntUpgradeConfig({{5, 0}, {6, 100}, {8, 250}}); }

TEST(UpgradeConfigTest, LevelsReadValueAndPriceOfEachEntry) {
    const IntUpgradeConfig track = ThreeLevelTrack();
    EXPECT_EQ(track.EntryCount(), 3);
    EXPECT_EQ(track.IntValueAtLevel(0), 5);
    EXPECT_EQ(track.IntValueAtLevel(2), 8);
    EXPECT_FLOAT_EQ(track.FloatValueAtLevel(1), 6.0f);
    EXPECT_EQ(track.PriceAtLevel(1), 100);
    EXPECT_EQ(track.PriceAtLevel(2), 250);
}

TEST(UpgradeConfigTest, FloatTrackTruncatesTowardZeroForIntValues) {
    const FloatUpgradeConfig track({{2.9f, 0}, {-1.7f, 10}});
    // The negative entry tells truncation from flooring: -1.7 must read as -1, where flooring
    // would give -2.
    EXPECT_EQ(track.IntValueAtLevel(0), 2);
    EXPECT_EQ(track.IntValueAtLevel(1), -1);
    EXPECT_FLOAT_EQ(track.FloatValueAtLevel(0), 2.9f);
}

TEST(UpgradeConfigTest, LevelOutsideTheTableLogsAndReadsZero) {
    const IntUpgradeConfig track = ThreeLevelTrack();
    // Created before the two bad reads, since each of them must add exactly one line.
    Log::Capture capture;
    EXPECT_EQ(track.PriceAtLevel(3), 0);
    EXPECT_EQ(track.IntValueAtLevel(-1), 0);
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("PriceAtLevel(3)"));
}

struct ZoneCapCase {
    const char* name;
    std::vector<int> caps;
    int zoneIndex;
    int expected;
};

class ZoneCapTest : public ::testing::TestWithParam<ZoneCapCase> {};

TEST_P(ZoneCapTest, CapsTheLevelUntilLaterZonesOpen) {
    IntUpgradeConfig track({{1, 0}, {2, 10}, {3, 20}, {4, 30}, {5, 40}, {6, 50}});
    track.SetMaxUpgradeLevelForZoneProgress(GetParam().caps);
    EXPECT_EQ(track.GetMaxUpgradeLevelForZoneProgress(GetParam().zoneIndex), GetParam().expected);
}

// Six entries make 5 the top level. Zones 0 and 1 take their own cap; an index outside the list on
// either side, or an empty list, gives 5.
INSTANTIATE_TEST_SUITE_P(Caps, ZoneCapTest,
                         ::testing::Values(ZoneCapCase{"FirstZone", {2, 4}, 0, 2},
                                           ZoneCapCase{"SecondZone", {2, 4}, 1, 4},
                                           ZoneCapCase{"BeyondTheTableAllowsAll", {2, 4}, 3, 5},
                                           ZoneCapCase{"NoTableAllowsAll", {}, 0, 5},
                                           ZoneCapCase{"NegativeZoneAllowsAll", {2, 4}, -1, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
