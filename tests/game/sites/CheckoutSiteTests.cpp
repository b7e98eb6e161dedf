/*
 * Tests how a checkout turns payments into bills on a pile and the pile into the player's money.
 * The fixture places a checkout in the shared service scene with a replaceable buff source and a
 * zero balance. Tests add money, inspect the pile and the active bills, then collect by direct
 * call or by standing the player on the money region. Pile contents, active bills and the balance
 * are checked separately, because a bill can leave the pile and still be flying.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ServiceSiteFixture.h"
#include "engine/core/Log.h"
#include "engine/rx/Subject.h"
#include "game/items/MoneyItem.h"
#include "game/player/PlayerController.h"
#include "game/sites/CheckoutSite.h"
#include "support/TestServices.h"

namespace {

using ServiceSiteTest::MoneyPerBill;

using TestBuffs = TestServices::Buffs;

class CheckoutTest : public ServiceSiteTest::Scene {
protected:
    TestBuffs* buffs = nullptr;
    CheckoutSite* checkout = nullptr;

    // Puts a buff manager under the test's control into the registry, so a test can push boost
    // changes through its Changes subject.
    void ConfigureRegistry(GameplayManager& registry) override {
        buffs = GameObject::Create("Buffs")->AddComponent<TestBuffs>();
        ServiceSiteTest::SetField(registry, "buffManager", Ref<IBuffManager>(buffs));
    }
    void SetUp() override {
        ServiceSiteTest::Scene::SetUp();
        checkout = Place<CheckoutSite>("sites/Checkout");
        ASSERT_NE(checkout, nullptr);
        // Starting from zero lets the tests compare the balance directly with the amount
        // collected.
        Data().Money = 0;
    }

    ItemContainer* Pile() { return checkout->MoneyItemContainer(); }
    // What the bills on the pile hold, top first; the pile is emptied.
    std::vector<int> TakeBills() {
        std::vector<int> amounts;
        Item* item = nullptr;
        // Removal takes the last bill added first, so a payment of 250 laid down as 100, 100, 50
        // is read back as 50, 100, 100.
        while (Pile()->RemoveItem(item)) {
            auto* bill = dynamic_cast<MoneyItem*>(item);
            // An item that is not a bill is recorded as -1, so it shows up as a mismatch instead
            // of being skipped.
            amounts.push_back(bill ? bill->HoldingAmount : -1);
        }
        return amounts;
    }
    std::vector<MoneyItem*> Bills() {
        std::vector<MoneyItem*> bills;
        // Counts bills anywhere in the world, on the pile or in flight, but leaves out those that
        // have been deactivated.
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy()) bills.push_back(bill);
        return bills;
    }
    glm::vec3 AboveCheckoutPoint() {
        return checkout->CheckoutPoint()->Position() + glm::vec3(0, 1, 0);
    }
};

TEST_F(CheckoutTest, WorksFromCreationWithTheSharedRecordAndAMoneyPile) {
    EXPECT_TRUE(checkout->IsRegistered());
    EXPECT_EQ(manager->CheckoutSite(), checkout);
    EXPECT_EQ(checkout->SiteConfig(), manager->Config()->Site.GetCheckoutSiteConfig());
    EXPECT_EQ(checkout->Config(), checkout->SiteConfig());
    EXPECT_EQ(checkout->MoneyAmountPerUnitItem(), MoneyPerBill);
    ASSERT_NE(Pile(), nullptr);
    EXPECT_EQ(Pile()->Type, ContainerType::Source);
    EXPECT_EQ(Pile()->ItemType, ItemType::Money);
    EXPECT_EQ(checkout->CheckoutPoint()->GetGameObject()->Name(), "CheckoutPoint");
}

TEST_F(CheckoutTest, APaymentIsSplitIntoBillsOfTheZonesUnitFromPooledBills) {
    checkout->AddMoney(250, {3, 0, 3});
    // 250 in units of 100 makes two full bills and one of 50 for the remainder.
    ASSERT_EQ(Pile()->Count(), 3);
    std::vector<MoneyItem*> bills = Bills();
    ASSERT_EQ(bills.size(), 3u);
    for (MoneyItem* bill : bills) {
        // Checked before any time passes: the bills are still at the spawn point given and already
        // on their way to the pile.
        EXPECT_TRUE(bill->IsPooled());
        EXPECT_TRUE(bill->IsMoving());
        EXPECT_EQ(bill->GetTransform()->Position(), glm::vec3(3, 0, 3));
    }
    EXPECT_EQ(TakeBills(), (std::vector<int>{50, 100, 100}));

    // Without a spawn point the money appears above the checkout point.
    checkout->AddMoney(100);
    bills = Bills();
    ASSERT_EQ(Pile()->Count(), 1);
    bool found = false;
    // The bills taken off the pile above may still be active, so it is enough that one bill stands
    // at the default point.
    for (MoneyItem* bill : bills) found |= bill->GetTransform()->Position() == AboveCheckoutPoint();
    EXPECT_TRUE(found);
}

TEST_F(CheckoutTest, APileWithRoomForOneTakesOneBillAndDropsTheRest) {
    Pile()->SetCapacity(1, false);
    checkout->AddMoney(250);
    // The first bill of 100 fills the pile; the other 150 is lost, and no surplus bill is left
    // active in the scene.
    EXPECT_EQ(Pile()->Count(), 1);
    EXPECT_EQ(Bills().size(), 1u);
    EXPECT_EQ(TakeBills(), std::vector<int>{100});
    // Zero and negative payments must add no bill at all.
    checkout->AddMoney(0);
    checkout->AddMoney(-5);
    EXPECT_EQ(Pile()->Count(), 0);
}

struct CollectCase {
    const char* name;
    bool onScreen;
};

class CheckoutCollect : public CheckoutTest, public ::testing::WithParamInterface<CollectCase> {};

// On screen the bills fly to the collector; off screen they end at once. The money is the same.
TEST_P(CheckoutCollect, PaysThePileAtOnceWhereverTheTillIs) {
    // Moves the camera far away so that the till is out of view.
    if (!GetParam().onScreen) camera->GetTransform()->SetPosition({300, 20, 300});
    checkout->AddMoney(250);
    checkout->AddMoney(70);
    Seconds(1.0f);
    // 250 gives three bills and 70 gives one more, since separate payments are not merged into
    // fuller bills.
    ASSERT_EQ(Pile()->Count(), 4);
    Transform* collector = GameObject::Create("Cashier")->GetTransform();
    collector->SetPosition({0, 1, -4});

    Log::Capture log;
    // The full 320 is returned and credited within this call, before any bill has moved, so the
    // payment does not depend on the animation.
    EXPECT_EQ(checkout->CollectMoney(collector), 320);
    EXPECT_EQ(Data().Money, 320);
    EXPECT_EQ(Pile()->Count(), 0);
    EXPECT_TRUE(log.Contains(GetParam().onScreen ? "Checkout site visible: true"
                                                 : "Checkout site visible: false"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(checkout->IsVisibleToCamera(), GetParam().onScreen);

    std::vector<MoneyItem*> flying = Bills();
    // On screen all four bills are still in flight right after the call; off screen they are
    // already inactive.
    EXPECT_EQ(flying.size(), GetParam().onScreen ? 4u : 0u);
    for (MoneyItem* bill : flying) EXPECT_TRUE(bill->IsMoving());
    Seconds(0.5f);
    EXPECT_TRUE(Bills().empty());
    EXPECT_EQ(Data().Money, 320) << "landing pays nothing more";

    // The pile is empty now, so a second collection must pay nothing.
    EXPECT_EQ(checkout->CollectMoney(collector), 0);
    EXPECT_EQ(Data().Money, 320);
}

// The lambda puts each case's name into the test name, so the names must be unique and contain
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Checkout, CheckoutCollect,
                         ::testing::Values(CollectCase{"OnScreen", true},
                                           CollectCase{"OffScreen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckoutTest, ThePlayerCollectsThePileByStandingOnIt) {
    checkout->AddMoney(450);
    Seconds(1.0f);
    GameObject* player = assets->Instantiate("player/Player");
    // Placed directly on the region, so no walking is needed; the two seconds below give the
    // collection time to run without any call to CollectMoney here.
    player->GetTransform()->SetPosition(
        checkout->GetTransform()->Find("Working/MoneyRegion")->Position());
    Seconds(2.0f);
    EXPECT_EQ(Pile()->Count(), 0);
    EXPECT_EQ(Data().Money, 450);
}

TEST_F(CheckoutTest, TheIncomeBoostEffectShowsExactlyWhileTheBoostIsOn) {
    GameObject* fx = checkout->GetTransform()->Find("Working/XIncomeFX")->GetGameObject();
    EXPECT_FALSE(fx->ActiveSelf());
    buffs->Changes.OnNext({BuffType::XIncome, true});
    EXPECT_TRUE(fx->ActiveSelf());
    // Changes to other buffs arrive on the same stream, and switching those off must not hide the
    // income effect.
    buffs->Changes.OnNext({BuffType::VisitorPeakHour, false});
    buffs->Changes.OnNext({BuffType::StaffSpeedup, false});
    EXPECT_TRUE(fx->ActiveSelf());
    buffs->Changes.OnNext({BuffType::XIncome, false});
    EXPECT_FALSE(fx->ActiveSelf());
}

TEST_F(CheckoutTest, ANewBillComesFromThePoolAboveTheCheckoutPointOnNoPile) {
    MoneyItem* bill = checkout->CreateMoneyItem();
    ASSERT_NE(bill, nullptr);
    EXPECT_TRUE(bill->IsPooled());
    // A fresh bill is worth nothing until its creator gives it an amount, and it must be put on
    // the pile separately.
    EXPECT_EQ(bill->HoldingAmount, 0);
    EXPECT_EQ(bill->GetTransform()->Position(), AboveCheckoutPoint());
    EXPECT_EQ(Pile()->Count(), 0);
}

class CheckoutWorthlessBills : public CheckoutTest {
protected:
    void Configure(GameplayConfig& config) override {
        // Overrides the zone's bill unit with zero, to test the lower bound that the checkout
        // applies.
        config.ZoneConfigs[0].MoneyAmountPerUnitItem = 0;
    }
};

// Bills worth nothing would fill the pile and pay nothing.
TEST_F(CheckoutWorthlessBills, ABillCarriesAtLeastOne) {
    EXPECT_EQ(checkout->MoneyAmountPerUnitItem(), 1);
    // With the unit raised to 1, a payment of 3 becomes three bills of 1.
    checkout->AddMoney(3);
    EXPECT_EQ(TakeBills(), (std::vector<int>{1, 1, 1}));
}

TEST_F(CheckoutTest, CollectingWithoutACollectorLeavesThePile) {
    checkout->AddMoney(200);
    Log::Capture log;
    // The refusal must come before anything is taken: both bills stay on the pile and the balance
    // does not move.
    EXPECT_EQ(checkout->CollectMoney(nullptr), 0);
    EXPECT_TRUE(log.Contains("CheckoutSite.CollectMoney: no collector"));
    EXPECT_EQ(Pile()->Count(), 2);
    EXPECT_EQ(Data().Money, 0);
}

}  // namespace
