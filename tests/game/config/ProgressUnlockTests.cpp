/*
 * Checks how progress levels gate identifiers and how prerequisites link them.
 * ProgressUnlockConfig maps an identifier to the level it requires and to a flag telling whether
 * unlocking it moves the level on. UnlockGraph turns lists of prerequisites into edges that can be
 * followed in both directions. Both are filled first and then prepared by Initialize, which the
 * fixtures call before a test makes its queries.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/config/ProgressUnlock.h"

namespace {

// The name follows from the number, 4 giving "id4", so a test can tell whether a full identifier
// came back.
UniqueGuidRef Id(int32_t value) {
    UniqueGuidRef id;
    id.Value = SmallGuid(value);
    id.FriendlyName = "id" + std::to_string(value);
    return id;
}

// Keeps the order, so comparing the result with a list of numbers checks the order as well.
std::vector<int32_t> Values(const std::vector<UniqueGuidRef>& ids) {
    std::vector<int32_t> values;
    for (const auto& id : ids) values.push_back(id.Value.value);
    return values;
}

// Level 4 holds two identifiers, one with the flag and one without, and the next level in use is
// 8.
class ProgressUnlockConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        config.ProgressUnlockEntries = {
            {Id(1), {1, true}},  {Id(2), {2, true}}, {Id(3), {3, true}},
            {Id(4), {4, false}}, {Id(5), {4, true}}, {Id(6), {8, false}},
        };
        config.Initialize();
    }
    ProgressUnlockConfig config;
};

TEST_F(ProgressUnlockConfigTest, LooksUpTheEntryOfAnIdentifier) {
    EXPECT_EQ(config.GetProgressUnlockInfo(Id(3)), (ProgressUnlockInfo{3, true}));
    EXPECT_EQ(config.GetProgressUnlockInfo(6), (ProgressUnlockInfo{8, false}));
}

TEST_F(ProgressUnlockConfigTest, IdentifierWithoutEntryIsAvailableAtOnceAndNeverAdvances) {
    const ProgressUnlockInfo missing = config.GetProgressUnlockInfo(Id(42));
    EXPECT_EQ(missing, (ProgressUnlockInfo{0, false}));
    EXPECT_TRUE(missing.IsAvailableAt(0));
    EXPECT_EQ(missing.ProgressLevelAfterUnlock(5), 5);
    EXPECT_FALSE(config.HasEntry(42));
}

struct AdvanceCase {
    // Becomes part of the test's name, for which gtest accepts letters, digits and underscores.
    const char* name;
    ProgressUnlockInfo info;
    int levelBefore;
    int levelAfter;
};

class ProgressAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

// With the flag set, the result is the larger of the current level and the required level plus
// one: {3, true} turns 3 into 4, but leaves 4 and 7 alone.
TEST_P(ProgressAdvanceTest, UnlockRaisesTheLevelOnlyUpward) {
    EXPECT_EQ(GetParam().info.ProgressLevelAfterUnlock(GetParam().levelBefore),
              GetParam().levelAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Unlocks, ProgressAdvanceTest,
    ::testing::Values(AdvanceCase{"AtItsLevelRaisesByOne", {3, true}, 3, 4},
                      AdvanceCase{"AlreadyPastItLeavesTheLevel", {3, true}, 7, 7},
                      AdvanceCase{"JustAboveItLeavesTheLevel", {3, true}, 4, 4},
                      AdvanceCase{"WithoutTheFlagNothingMoves", {3, false}, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlocking 3 at level 3 leads to level 4, which opens 4 and 5 at once; 6 still waits for level 8.
TEST_F(ProgressUnlockConfigTest, RaisingToALevelOpensEverythingOfThatLevelTogether) {
    const int level = config.GetProgressUnlockInfo(Id(3)).ProgressLevelAfterUnlock(3);
    EXPECT_EQ(level, 4);
    EXPECT_EQ(Values(config.GetIDsRequiringLevel(level)), (std::vector<int32_t>{4, 5}));
    EXPECT_TRUE(config.GetProgressUnlockInfo(Id(5)).IsAvailableAt(level));
    EXPECT_FALSE(config.GetProgressUnlockInfo(Id(6)).IsAvailableAt(level));
}

TEST(ProgressUnlockConfigDuplicateTest, SecondEntryOfAnIdentifierIsReportedAndIgnored) {
    ProgressUnlockConfig config;
    config.ProgressUnlockEntries = {{Id(1), {2, true}}, {Id(1), {9, false}}};
    Log::Capture capture;
    config.Initialize();
    EXPECT_TRUE(capture.Contains("second entry for identifier 1"));
    EXPECT_EQ(config.GetProgressUnlockInfo(1), (ProgressUnlockInfo{2, true}));
    // The ignored entry must be absent from the search by level too, not just from the search by
    // identifier.
    EXPECT_EQ(config.GetIDsRequiringLevel(9).size(), 0u);
}

// Entry 4 names prerequisite 2 twice, yet the tests expect it once among the neighbours.
class UnlockGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1 -> 2, 1 -> 3, 2 -> 4, 3 -> 4; 5 has no prerequisites.
        graph.unlockEntries = {
            {Id(2), {Id(1)}}, {Id(3), {Id(1)}}, {Id(4), {Id(2), Id(3), Id(2)}}, {Id(5), {}}};
        graph.Initialize();
    }
    UnlockGraph graph;
};

TEST_F(UnlockGraphTest, EdgesRunFromPrerequisiteToEntry) {
    EXPECT_EQ(Values(graph.GetOutIDsFrom(Id(1))), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Values(graph.GetInIDsTo(Id(4))), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Values(graph.GetInIDsTo(Id(1))), (std::vector<int32_t>{}));
    EXPECT_EQ(graph.GetOutIDsFrom(Id(2)).front().FriendlyName, "id4");
}

// Vertices come from edges, so 5, listed with an empty prerequisite list, is unknown to the graph.
// Its neighbour queries give empty lists.
TEST_F(UnlockGraphTest, EntryWithoutPrerequisitesAddsNoVertex) {
    EXPECT_TRUE(graph.ContainsID(Id(4)));
    EXPECT_FALSE(graph.ContainsID(Id(5)));
    EXPECT_TRUE(graph.GetInIDsTo(Id(5)).empty());
    EXPECT_TRUE(graph.GetOutIDsFrom(Id(5)).empty());
}

TEST_F(UnlockGraphTest, UnknownIdentifierIsNoVertexAndHasNoNeighbours) {
    EXPECT_FALSE(graph.ContainsID(Id(77)));
    EXPECT_TRUE(graph.GetInIDsTo(Id(77)).empty());
    EXPECT_TRUE(graph.GetOutIDsFrom(Id(77)).empty());
}

// A second Initialize must leave 4 with prerequisites 2 and 3 once each, not add edges to those
// already there.
TEST_F(UnlockGraphTest, InitializingAgainRebuildsTheSameGraph) {
    graph.Initialize();
    EXPECT_EQ(Values(graph.GetInIDsTo(Id(4))), (std::vector<int32_t>{2, 3}));
}

}  // namespace
