/*
 * Checks the random helpers by drawing many times and looking at what came out: integer pairs must
 * reach both ends, float pairs must stay inside theirs, and a pick from a list must reach every
 * element. Ranges of a single value and empty containers are covered as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "game/foundation/RandomUtils.h"
#include "game/foundation/Utils.h"

namespace {

class RandomHelpersTest : public ::testing::Test {
protected:
    // The seed is fixed so that a failing run can be repeated.
    Application app{Application::Options{.seed = 1234}};
};

TEST_F(RandomHelpersTest, IntPairsIncludeBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(RandomUtils::RandomValueVector2MinMax(glm::ivec2(2, 4)));
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(RandomUtils::RandomValueVector2MinMax(glm::ivec2(7, 7)), 7);
    // The largest int cannot be made exclusive; the draw still stays in range.
    const int top = RandomUtils::RandomValueVector2MinMax(glm::ivec2(INT_MAX - 1, INT_MAX));
    EXPECT_GE(top, INT_MAX - 1);
}

TEST_F(RandomHelpersTest, FloatPairsStayWithinTheRange) {
    // Both start beyond the opposite end of the range, so the first draw replaces them.
    float low = 100, high = -100;
    for (int i = 0; i < 400; ++i) {
        float v = RandomUtils::RandomValueVector2MinMax(glm::vec2(1.5f, 3.0f));
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_GE(low, 1.5f);
    EXPECT_LE(high, 3.0f);
    // Staying in range is not enough: the draws must also come within 0.1 of each end.
    EXPECT_LT(low, 1.6f);
    EXPECT_GT(high, 2.9f);
    EXPECT_EQ(RandomUtils::RandomValueVector2MinMax(glm::vec2(2.5f, 2.5f)), 2.5f);
}

TEST_F(RandomHelpersTest, GetRandomPicksEveryElementAndEmptyGivesEmpty) {
    const std::vector<std::string> names{"lion", "zebra", "seal"};
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandom(names));
    EXPECT_EQ(seen.size(), 3u);

    // An empty container gives the element type's default value: zero, an empty string, an empty
    // reference or a null pointer.
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{}), 0);
    EXPECT_EQ(Utils::GetRandom(std::vector<std::string>{}), "");
    EXPECT_FALSE(Utils::GetRandom(std::vector<Ref<GameObject>>{}));
    EXPECT_EQ(Utils::GetRandom(std::vector<GameObject*>{}), nullptr);
    EXPECT_EQ(Utils::GetRandom(std::array<int, 1>{9}), 9);
}

}  // namespace
