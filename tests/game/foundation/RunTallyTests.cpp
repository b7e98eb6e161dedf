#include <gtest/gtest.h>

#include "game/foundation/RunTally.h"
#include "game/foundation/Singleton.h"

TEST(RunTally, AddsPerKeyAndForgetsEverythingWithTheSingletons) {
    RunTally::Reset();
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 0);
    RunTally::Add("visitorsPaid");
    RunTally::Add("visitorsPaid");
    RunTally::Add("moneyPaidAtCheckout", 54);
    RunTally::Add("moneyPaidAtCheckout", 108);
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 2);
    EXPECT_EQ(RunTally::Get("moneyPaidAtCheckout"), 162);
    EXPECT_EQ(RunTally::All().size(), 2u);
    RunTally::AddUnlock("Carnivore.LionZoo", 12.5);
    RunTally::AddUnlock("Carnivore.LionZoo.Animal1", 14.0);
    ASSERT_EQ(RunTally::Unlocks().size(), 2u);
    EXPECT_EQ(RunTally::Unlocks()[1].Id, "Carnivore.LionZoo.Animal1");
    EXPECT_DOUBLE_EQ(RunTally::Unlocks()[0].Second, 12.5);

    // Each start of the game resets the singletons, and the counts with them.
    ResetAllSingletons();
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 0);
    EXPECT_TRUE(RunTally::All().empty());
    EXPECT_TRUE(RunTally::Unlocks().empty());
}

// Unlocks at 10 and 50 s and a purchase at 55 s of a 100 s run: the longest wait was the 45 s
// after the last one, then the 40 s between the first two.
TEST(RunTally, TheLongestIdleStretchIsTheLongestGapBetweenProgressAndUpToNow) {
    RunTally::Reset();
    EXPECT_DOUBLE_EQ(RunTally::LongestIdleSeconds(30.0), 30.0) << "nothing yet";
    RunTally::AddUnlock("a", 10.0);
    RunTally::AddUnlock("b", 50.0);
    EXPECT_DOUBLE_EQ(RunTally::LongestIdleSeconds(60.0), 40.0);
    RunTally::AddUnlock("c", 55.0);
    EXPECT_DOUBLE_EQ(RunTally::LongestIdleSeconds(100.0), 45.0);
    // Out of order (two unlocks in the same frame reported late) never counts backwards.
    RunTally::AddUnlock("d", 52.0);
    EXPECT_DOUBLE_EQ(RunTally::LongestIdleSeconds(100.0), 45.0);
    ResetAllSingletons();
    EXPECT_DOUBLE_EQ(RunTally::LongestIdleSeconds(5.0), 5.0);
}
