#include <gtest/gtest.h>

#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/thief/MoneyThiefController.h"

namespace {

using Faunel::Thief::MoneyThiefController;
using Faunel::Thief::ThiefController;

class CarnivoreThief : public ZoneRun {
protected:
    std::string Save() const override { return AfterTheTutorialSave; }
};

// Past the tutorial the zone's thief schedule runs; with the only lion spared, the thief comes for
// the till. The keeper waits near it and, once the stick is back, chases the thief by the stick
// alone and gets the bills back.
TEST_F(CarnivoreThief, AThiefComesForTheTillAndTheKeeperCatchesItByTheStick) {
    RunTally::Reset();
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    checkout->AddMoney(30 * checkout->MoneyAmountPerUnitItem());
    // Near the till, off its money region.
    ASSERT_TRUE(WalkTo({-2.0f, 0.0f, -12.0f}));

    ASSERT_TRUE(WaitFor([&] { return manager->ActiveThief() != nullptr; }, 75.0f))
        << "the schedule sends a thief within its longest wait";
    Ref<MoneyThiefController> thief = manager->ActiveThief()->GetComponent<MoneyThiefController>();
    ASSERT_TRUE(thief.Get());
    ASSERT_TRUE(WaitFor([&] { return thief->IsCatchable(); }, 5.0f));
    const int stolen = thief->ItemContainer()->Count();
    EXPECT_EQ(stolen, 20);
    EXPECT_EQ(RunTally::Get("thefts"), 1);
    const int money = manager->Data()->Money;

    for (int frame = 0; frame < 20 * 60 && thief.Get() && !thief->IsCaught(); ++frame) {
        if (frame % 6 == 0) walker->WalkTo(thief->SampleFuturePosition(0.3f), 0.0f);
        app.Frame();
    }
    walker->Stop();
    ASSERT_TRUE(thief.Get() && thief->IsCaught()) << "the thief got away";
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
    ASSERT_TRUE(WaitFor([&] { return !thief.Get(); }, 5.0f));
    app.RunFor(1.5);
    EXPECT_EQ(manager->Data()->Money - money, stolen * checkout->MoneyAmountPerUnitItem());
    EXPECT_EQ(manager->ActiveThief(), nullptr);
    EXPECT_FALSE(player->IsInThiefMode());
}

}  // namespace
