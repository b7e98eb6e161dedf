#include <gtest/gtest.h>

#include <vector>

#include "game/staff/CashierFisherFixture.h"

namespace StaffTest {
namespace {

using Cashiers = CashierScene;

// The pile is topped up after every collection, so each credit marks one collection.
TEST_F(Cashiers, CollectHalfASecondAfterGoingToWorkThenEveryInterval) {
    checkout->AddMoney(300);
    Seconds(1.0f);
    ASSERT_EQ(checkout->MoneyItemContainer()->Count(), 3);
    StaffSite* room = PlaceCashierRoom(1);
    ASSERT_NE(room, nullptr);
    Walkable();
    ASSERT_EQ(StaffOf<CashierStaffController>(room).size(), 1u);

    std::vector<int> collectedAt;
    int64_t money = Data().Money;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        app.Frame();
        if (Data().Money == money) continue;
        EXPECT_EQ(Data().Money - money, collectedAt.empty() ? 300 : 100);
        EXPECT_TRUE(checkout->MoneyItemContainer()->IsEmpty()) << "the whole pile at once";
        money = Data().Money;
        collectedAt.push_back(frame);
        checkout->AddMoney(100);
    }
    ASSERT_EQ(collectedAt.size(), 3u) << "at 0.5 s, 20.5 s and 40.5 s";
    EXPECT_NEAR(collectedAt[0], 30, 2);
    EXPECT_NEAR(collectedAt[1] - collectedAt[0], 1200, 2);
    EXPECT_NEAR(collectedAt[2] - collectedAt[1], 1200, 2);
}

struct ViewCase {
    const char* name;
    bool onScreen;
};

class CashierView : public CashierScene, public ::testing::WithParamInterface<ViewCase> {};

// Visitors pay whether or not anyone looks; the next collection credits the same money, and only
// a till in view sends its bills flying to the cashier.
TEST_P(CashierView, CreditsMoneyPaidMeanwhileAtTheNextCollection) {
    StaffSite* room = PlaceCashierRoom(1);
    Walkable();
    CashierStaffController* cashier = StaffOf<CashierStaffController>(room).front();
    Seconds(1.0f);
    ASSERT_EQ(Data().Money, 0) << "nothing to collect yet";

    if (!GetParam().onScreen) camera->GetTransform()->SetPosition({300, 20, 300});
    ASSERT_EQ(checkout->IsVisibleToCamera(), GetParam().onScreen);
    checkout->AddMoney(250);
    Seconds(1.0f);
    ASSERT_EQ(checkout->MoneyItemContainer()->Count(), 3);
    EXPECT_EQ(Data().Money, 0) << "paid between two collections";

    ASSERT_TRUE(RunUntil([&] { return Data().Money > 0; }, 20.0f));
    EXPECT_EQ(Data().Money, 250);
    EXPECT_TRUE(checkout->MoneyItemContainer()->IsEmpty());
    std::vector<MoneyItem*> flying = LiveBills();
    EXPECT_EQ(flying.size(), GetParam().onScreen ? 3u : 0u);
    for (MoneyItem* bill : flying) EXPECT_TRUE(bill->IsMoving());
    if (GetParam().onScreen) {
        Seconds(0.5f);
        EXPECT_TRUE(LiveBills().empty()) << "ended on landing at the cashier";
    }
    EXPECT_EQ(cashier->State(), CashierStaffStateType::Idle);
    EXPECT_EQ(Data().Money, 250);
}

INSTANTIATE_TEST_SUITE_P(Cashier, CashierView,
                         ::testing::Values(ViewCase{"OnScreen", true},
                                           ViewCase{"OffScreen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Parked at its standby point the lent cashier leaves the till alone; its session collects.
TEST_F(Cashiers, CollectNothingWhileStandingBy) {
    StaffSite* room = PlaceCashierRoom(0);
    Walkable();
    auto* cashier = dynamic_cast<CashierStaffController*>(room->GetTemporaryHiredStaff());
    ASSERT_NE(cashier, nullptr);
    checkout->AddMoney(200);
    Seconds(3.0f);
    EXPECT_EQ(cashier->State(), CashierStaffStateType::Standby);
    EXPECT_FALSE(cashier->Enabled());
    EXPECT_EQ(Data().Money, 0);

    cashier->StartTemporaryHireSession();
    EXPECT_EQ(cashier->State(), CashierStaffStateType::Idle);
    Seconds(1.0f);
    EXPECT_EQ(Data().Money, 200);

    // Asked to stand by while idle, it goes at once and stops collecting.
    cashier->RequestStandbyState();
    EXPECT_EQ(cashier->State(), CashierStaffStateType::Standby);
    checkout->AddMoney(100);
    Seconds(25.0f);
    EXPECT_EQ(Data().Money, 200);
}

}  // namespace
}  // namespace StaffTest
