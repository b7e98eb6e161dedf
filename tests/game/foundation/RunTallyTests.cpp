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

    // Each start of the game resets the singletons, and the counts with them.
    ResetAllSingletons();
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 0);
    EXPECT_TRUE(RunTally::All().empty());
}
