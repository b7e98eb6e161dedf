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
