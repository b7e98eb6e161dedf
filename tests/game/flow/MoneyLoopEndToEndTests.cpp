#include <gtest/gtest.h>

#include <string>

#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/zoo/ZooSite.h"

// The road of a bill through the shipped carnivore zone: visitors come through the gate, watch
// the lion the keeper feeds and cleans up after, pay at the checkout; the keeper collects the bills
// and buys the second lion with them, walked only through the joystick. The save is a player's with
// the lion enclosure and the meat shelf bought, one lion and no money.
namespace {

class MoneyLoop : public ZoneRun {
protected:
    std::string Save() const override { return AfterTheTutorialSave; }

    // Takes meat off the shelf and fills the lions' trough when it is empty; what the trough has
    // no room for goes into the trash bin, so the hands are free for the poo.
    void FeedTheLions(ZooSite& lions) {
        if (lions.FoodContainer()->Count() > 0) return;
        ::Transform* shelf = Find("Meat Shelf/Working/ItemRegion");
        ::Transform* trough = Find("Lion Enclosure/Working/FoodRegion");
        ASSERT_NE(shelf, nullptr);
        ASSERT_NE(trough, nullptr);
        ASSERT_TRUE(WalkTo(shelf->Position(), 30.0f));
        ASSERT_TRUE(WaitFor([&] { return Held(ItemType::RedMeat) > 0; }, 60.0f))
            << "the truck fills the shelf and the keeper takes from it";
        ASSERT_TRUE(WalkTo(trough->Position(), 30.0f));
        ASSERT_TRUE(
            WaitFor([&] { return Held(ItemType::RedMeat) == 0 || lions.FoodContainer()->IsFull(); },
                    10.0f));
        WaitFor([&] { return Held(ItemType::RedMeat) == 0; }, 1.0f);
        if (Held(ItemType::RedMeat) > 0) ThrowAway(ItemType::RedMeat);
    }
    void ThrowAway(ItemType type) {
        ::Transform* bin = Find("Trash Bin/Working/ItemRegion");
        ASSERT_NE(bin, nullptr);
        ASSERT_TRUE(WalkTo(bin->Position(), 30.0f));
        ASSERT_TRUE(WaitFor([&] { return Held(type) == 0; }, 10.0f));
    }
    // Picks up the poo lying in the lions' enclosure and drops it into the trash bin.
    void CleanTheEnclosure(ZooSite& lions) {
        if (lions.PooContainer()->Count() == 0) return;
        ::Transform* poo = Find("Lion Enclosure/Working/PooRegion");
        ASSERT_NE(poo, nullptr);
        ASSERT_TRUE(WalkTo(poo->Position(), 30.0f));
        ASSERT_TRUE(WaitFor([&] { return lions.PooContainer()->Count() == 0; }, 10.0f));
        ThrowAway(ItemType::Poo);
    }
};

TEST_F(MoneyLoop, VisitorsPayForTheFedLionAndTheKeeperBuysTheNextOneWithTheirMoney) {
    auto* lions = Find("Lion Enclosure")->GetGameObject()->GetComponent<ZooSite>();
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(lions, nullptr);
    ASSERT_NE(checkout, nullptr);
    ASSERT_EQ(lions->AnimalCount(), 1);
    ::Transform* till = Find("Checkout/Working/MoneyRegion");
    ASSERT_NE(till, nullptr);

    int collected = 0;
    for (int round = 0; round < 12 && manager->Data()->Money < 150; ++round) {
        FeedTheLions(*lions);
        ASSERT_FALSE(HasFatalFailure());
        // Visitors stop watching while poo lies about: the keeper keeps the enclosure clean
        // until someone has paid.
        for (int chore = 0; chore < 20 && checkout->MoneyItemContainer()->Count() == 0; ++chore) {
            CleanTheEnclosure(*lions);
            ASSERT_FALSE(HasFatalFailure());
            WaitFor([&] { return checkout->MoneyItemContainer()->Count() > 0; }, 5.0f);
        }
        ASSERT_GT(checkout->MoneyItemContainer()->Count(), 0)
            << "visitors pay at the checkout (round " << round << ")";
        const int before = manager->Data()->Money;
        ASSERT_TRUE(WalkTo(till->Position(), 30.0f));
        ASSERT_TRUE(WaitFor([&] { return manager->Data()->Money > before; }, 10.0f));
        WaitFor([&] { return checkout->MoneyItemContainer()->Count() == 0; }, 3.0f);
        collected += manager->Data()->Money - before;
    }
    ASSERT_GE(manager->Data()->Money, 150);
    EXPECT_EQ(collected, manager->Data()->Money) << "every coin came from the checkout";
    EXPECT_GE(RunTally::Get("visitorsPaid"), 1);
    EXPECT_GE(RunTally::Get("moneyPaidAtCheckout"), collected);

    // The next lion is sold on the floor region in front of the enclosure.
    ::Transform* offer = Find("Lion Enclosure/Working/AnimalUnlockRegionPoint");
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(WalkTo(offer->Position(), 30.0f));
    EXPECT_TRUE(WaitFor([&] { return lions->AnimalCount() == 2; }, 15.0f))
        << "money " << manager->Data()->Money;
    EXPECT_EQ(manager->Data()->Money, collected - 150);
}

}  // namespace
