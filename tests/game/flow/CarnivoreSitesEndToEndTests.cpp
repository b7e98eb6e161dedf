#include <gtest/gtest.h>

#include <string>

#include "game/flow/ZoneRunFixture.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/ChickenTransformationSite.h"

// The shipped carnivore zone, headless, with the keeper walked only through the joystick: it buys
// the chicken run and the grill through their floor regions, picks up a chicken, drops the meat
// into the grill and takes the cooked chicken off its stack. The save it starts from has the money
// and the progress level of a player who has finished the tutorial.
namespace {

class CarnivoreSites : public ZoneRun {
protected:
    std::string Save() const override {
        return R"({"_version": 1, "Money": 1000, "UnlockProgressLevel": 8})";
    }
};

TEST_F(CarnivoreSites, TheKeeperBuysFeedsAMachineAndTakesItsProductByWalkingAlone) {
    auto* run = Find("Chicken Run")->GetGameObject()->GetComponent<ChickenMeatProductionSite>();
    auto* grill = Find("Grill")->GetGameObject()->GetComponent<ChickenTransformationSite>();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(grill, nullptr);
    ASSERT_FALSE(run->IsRegistered());

    // The chicken run's floor region shows its price; standing on it pays.
    ::Transform* runRegion = Find("Chicken Run/UnlockRegion");
    ASSERT_NE(runRegion, nullptr);
    ASSERT_TRUE(runRegion->GetGameObject()->ActiveInHierarchy());
    ASSERT_TRUE(WalkTo(runRegion->Position()));
    ASSERT_TRUE(WaitFor([&] { return run->IsRegistered(); }, 15.0f))
        << "money " << manager->Data()->Money;
    EXPECT_LT(manager->Data()->Money, 1000);
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 9) << "the run opens the grill's level";

    // The grill has become available; it is bought the same way.
    ::Transform* grillRegion = Find("Grill/UnlockRegion");
    ASSERT_NE(grillRegion, nullptr);
    ASSERT_TRUE(WaitFor([&] { return grillRegion->GetGameObject()->ActiveInHierarchy(); }, 5.0f));
    ASSERT_TRUE(WalkTo(grillRegion->Position()));
    ASSERT_TRUE(WaitFor([&] { return grill->IsRegistered(); }, 15.0f))
        << "money " << manager->Data()->Money;

    // A chicken hatches in the run; walking over it takes it, and it is meat in the hands.
    ::Transform* chickens = Find("Chicken Run/Working/Chickens");
    ASSERT_NE(chickens, nullptr);
    ItemContainer* hatched = run->ItemContainer();
    ASSERT_TRUE(WaitFor([&] { return hatched->Count() > 0; }, 30.0f));
    for (int attempt = 0; attempt < 6 && Held(ItemType::ChickenMeat) == 0; ++attempt) {
        Item* chicken = nullptr;
        if (!hatched->GetItem(chicken) || !chicken) {
            WaitFor([&] { return hatched->Count() > 0; }, 10.0f);
            continue;
        }
        WalkTo(chicken->GetTransform()->Position(), 5.0f);
        WaitFor([&] { return Held(ItemType::ChickenMeat) > 0; }, 0.5f);
    }
    ASSERT_GT(Held(ItemType::ChickenMeat), 0);

    // Standing at the grill's input drops the meat in; the grill cooks it.
    ::Transform* input = Find("Grill/Working/InputRegion");
    ::Transform* output = Find("Grill/Working/OutputRegion");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(WalkTo(input->Position()));
    ASSERT_TRUE(WaitFor([&] { return Held(ItemType::ChickenMeat) == 0; }, 5.0f));
    ASSERT_TRUE(WaitFor([&] { return grill->ItemContainer()->Count() > 0; }, 15.0f));

    // And the cooked chicken is taken off the stack by standing at the output.
    ASSERT_TRUE(WalkTo(output->Position()));
    EXPECT_TRUE(WaitFor([&] { return Held(ItemType::CookedChicken) > 0; }, 5.0f));
}

}  // namespace
