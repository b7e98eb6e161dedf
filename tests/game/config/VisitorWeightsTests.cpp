/*
 * Checks the weighted choice of visitor records: weights become cumulative shares, and a draw
 * picks a record by comparing against them. Fixed draws pin down the boundaries, seeded generators
 * cover the random path, and a last test covers lookup by type, which works without the shares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "game/config/VisitorConfig.h"

namespace {

VisitorConfigGroup GroupWithWeights(const std::vector<float>& weights) {
    VisitorConfigGroup group;
    for (float weight : weights) {
        VisitorConfig config;
        config.SpawnProbability = weight;
        config.ObjectPrefab = "visitor" + std::to_string(group.visitorConfigs.size());
        group.visitorConfigs.push_back(config);
    }
    // Runs after the last record is added, because the shares are computed from the whole list.
    group.Initialize();
    return group;
}

// Index of the drawn record, -1 for none.
int IndexAt(const VisitorConfigGroup& group, float u) {
    // The subtraction is valid only because the draw returns a pointer into the group's own
    // vector, not to a copy.
    const VisitorConfig* drawn = group.GetWeightedItemAt(u);
    return drawn ? static_cast<int>(drawn - group.visitorConfigs.data()) : -1;
}

TEST(VisitorWeightsTest, SharesAreCumulativeAndNormalized) {
    const auto group = GroupWithWeights({1, 1, 2});
    // The weights sum to 4, so the running sums 1, 2 and 4 become 0.25, 0.5 and 1. These are exact
    // in binary, which lets the vectors be compared with plain equality.
    EXPECT_EQ(group.NormalizedVisitorSpawnPercent(), (std::vector<float>{0.25f, 0.5f, 1.0f}));
}

struct DrawCase {
    const char* name;
    std::vector<float> weights;
    float u;
    int expected;
};

class WeightedDrawTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(WeightedDrawTest, DrawsTheFirstRecordWhoseShareIsAboveTheDraw) {
    const auto group = GroupWithWeights(GetParam().weights);
    EXPECT_EQ(IndexAt(group, GetParam().u), GetParam().expected);
}

// The comparison is strict: with shares 0.25, 0.5 and 1, a draw of 0.25 skips record 0 and takes
// record 1, and a draw of 1 finds nothing. A zero weight adds no width to its share, so {0, 1}
// gives 0 and 1, and a draw of 0 lands on record 1.
INSTANTIATE_TEST_SUITE_P(
    Draws, WeightedDrawTest,
    ::testing::Values(DrawCase{"OnAShareBoundaryTakesTheNext", {1, 1, 2}, 0.25f, 1},
                      DrawCase{"HighDrawTakesTheHeaviestLast", {1, 1, 2}, 0.9f, 2},
                      DrawCase{"ZeroDrawTakesTheFirst", {1, 1, 2}, 0.0f, 0},
                      DrawCase{"DrawOfExactlyOneFindsNothing", {1, 1, 2}, 1.0f, -1},
                      DrawCase{"SingleRecordForEveryDrawBelowOne", {0.5f}, 0.999f, 0},
                      DrawCase{"ZeroWeightIsNeverDrawn", {0, 1}, 0.0f, 1},
                      DrawCase{"TrailingZeroWeightTiesLoseToTheEarlier", {1, 0}, 0.999f, 0},
                      DrawCase{"AllZeroWeightsFindNothing", {0, 0}, 0.0f, -1},
                      DrawCase{"NoRecordsFindNothing", {}, 0.5f, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VisitorWeightsTest, DrawsFollowTheWeightsWithTheSharedGenerator) {
    const auto group = GroupWithWeights({1, 1, 2});
    RandomGenerator seeded(12345);
    Random::Install(&seeded);
    std::vector<int> counts(3, 0);
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) {
        const VisitorConfig* drawn = group.GetRandomWeightedItem();
        ASSERT_NE(drawn, nullptr);
        ++counts[static_cast<size_t>(drawn - group.visitorConfigs.data())];
    }
    // Uninstalled before the local generator goes out of scope, so that the shared pointer does
    // not outlive it.
    Random::Install(nullptr);
    // With 40000 draws the standard deviation of a share is at most 0.0025, so 0.01 leaves four
    // deviations of room.
    EXPECT_NEAR(counts[0] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(counts[1] / double(draws), 0.25, 0.01);
    EXPECT_NEAR(counts[2] / double(draws), 0.50, 0.01);
}

TEST(VisitorWeightsTest, SameSeedSameSequence) {
    const auto group = GroupWithWeights({3, 2, 3, 2});
    // Two separate generators advance in step, so the order in which the assertion evaluates its
    // arguments does not matter.
    RandomGenerator a(99), b(99);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(group.GetRandomWeightedItem(a), group.GetRandomWeightedItem(b));
}

TEST(VisitorWeightsTest, LookupsByTypeKeepAuthoredOrder) {
    VisitorConfigGroup group;
    group.visitorConfigs.resize(3);
    group.visitorConfigs[0].Type = VisitorType::Couple;
    group.visitorConfigs[1].Type = VisitorType::Single;
    group.visitorConfigs[2].Type = VisitorType::Couple;
    EXPECT_EQ(group.GetItem(VisitorType::Couple), &group.visitorConfigs[0]);
    // Records 0 and 2 are couples: the single lookup returns the earlier one, the list both.
    EXPECT_EQ(group.GetItems(VisitorType::Couple).size(), 2u);
    EXPECT_EQ(group.GetItem(VisitorType::Family), nullptr);
    EXPECT_EQ(group.visitorConfigs[0].ZooSiteVisitCountMinMax, glm::ivec2(1, 3));
    EXPECT_FLOAT_EQ(group.visitorConfigs[0].ProfitMultiplier, 1.0f);
}

}  // namespace
