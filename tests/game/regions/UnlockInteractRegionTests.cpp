/*
 * Checks how a region takes its price from the player's money. After OnEnter a ring fills for
 * about a second, then the price is paid in steps, and the remaining price after each step appears
 * on a stream that completes at zero. The fixture loads the region from its template, Open sets
 * the price and starts recording, and the tests run frames until the payment ends or a limit is
 * reached. Leaving or hiding the region stops further steps, and entering again after leaving
 * continues from what is still owed.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "RegionFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"
#include "game/animation/AnimationComponents.h"
#include "game/items/ItemComponents.h"
#include "game/items/MoneyItem.h"
#include "game/regions/IRegionPayer.h"
#include "game/regions/RegionComponents.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

using RegionTest::Recorder;

// The recorders belong to the derived class, so their subscriptions are destroyed before the app
// held by Scene.
class UnlockRegionTest : public RegionTest::Scene {
protected:
    std::unique_ptr<AssetDatabase> assets;
    UnlockInteractRegion* region = nullptr;
    Recorder<int> prices;
    Recorder<Rx::Unit> shortOfMoney;

    void SetUp() override {
        RegionTest::Scene::SetUp();
        // The shipped templates may name any component the game has.
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
        GameObject* object = assets->Instantiate("regions/Unlock");
        ASSERT_NE(object, nullptr);
        region = object->GetComponent<UnlockInteractRegion>();
        ASSERT_NE(region, nullptr);
        shortOfMoney.Watch(Data().InsufficientMoneyObservable());
    }

    // The opening price is not recorded: Values stays empty until the first step, so its size
    // counts the steps paid.
    void Open(int price) {
        region->Initialize(price);
        prices.Watch(region->PriceObservable());
    }
    // The amount of each step, from the published remaining prices.
    std::vector<int> Amounts(int price) const {
        std::vector<int> amounts;
        // The full price is not in the stream, so it has to be the starting point: 100 with
        // remaining prices 96 and 92 gives 4 and 4.
        int last = price;
        for (int remaining : prices.Values) {
            amounts.push_back(last - remaining);
            last = remaining;
        }
        return amounts;
    }
    std::string Label() const {
        return std::string(region->GetGameObject()
                               ->GetTransform()
                               ->Find("Canvas/Content/Price")
                               ->GetGameObject()
                               ->GetComponent<Text>()
                               ->GetText());
    }
    // Frames until the price stream completes, at most `seconds`.
    void PayFor(float seconds) {
        // The frame limit keeps a payment that never completes from hanging the test; the caller
        // then sees Completions still at 0.
        for (int frame = 0; frame < int(seconds * 60) && prices.Completions == 0; ++frame)
            app.Frame();
    }
};

TEST_F(UnlockRegionTest, PriceOfOneHundredPaysFourThenFiveThenAFinalOne) {
    EXPECT_EQ(UnlockInteractRegion::PlannedStepCount(100, 1000), 21);
    EXPECT_NEAR(UnlockInteractRegion::FirstStepAmount(100, 1000), 4.30f, 0.01f);

    SetMoney(10000);
    Open(100);
    EXPECT_EQ(Label(), "100");
    region->OnEnter();
    PayFor(10.0f);

    // 16 steps of 4 make 64, 7 of 5 make 35, and the last 1 closes the 100. That is 24 steps,
    // three more than the 21 planned.
    std::vector<int> expected(16, 4);
    expected.insert(expected.end(), 7, 5);
    expected.push_back(1);
    EXPECT_EQ(Amounts(100), expected);
    EXPECT_EQ(prices.Completions, 1);
    EXPECT_EQ(Data().Money, 9900);
    EXPECT_EQ(region->PriceInMoney(), 0);
    EXPECT_EQ(Label(), "0");
    EXPECT_FALSE(region->IsPaying());
    EXPECT_EQ(shortOfMoney.Values.size(), 0u);
}

TEST_F(UnlockRegionTest, PaymentWaitsForTheRingThenStepsEveryTwentiethOfASecond) {
    SetMoney(10000);
    Open(100);
    region->OnEnter();
    Seconds(0.9f);
    EXPECT_TRUE(prices.Values.empty()) << "nothing is paid while the ring fills";
    // Reading 0.9 after 0.9 s means the ring takes one second to fill.
    EXPECT_NEAR(region->CurrentHoldPercent(), 0.9f, 0.02f);
    int frames = 0;
    while (prices.Completions == 0 && frames < 600) {
        app.Frame();
        ++frames;
    }
    // 0.1 s of ring left, then 23 pauses of 0.05 s between the 24 steps.
    EXPECT_NEAR(frames / 60.0f, 0.1f + 23 * 0.05f, 2.5f / 60.0f);
}

// Whatever the price, the steps add up to it exactly and each takes at least 1.
struct PriceCase {
    const char* name;
    int price;
};
class UnlockRegionPrices : public UnlockRegionTest,
                           public ::testing::WithParamInterface<PriceCase> {};

TEST_P(UnlockRegionPrices, StepsAddUpToThePrice) {
    const int price = GetParam().price;
    // Still fits a 32-bit int, and exceeds the dearest case, so no payment here can run short of
    // money.
    SetMoney(2000000000);
    Open(price);
    region->OnEnter();
    PayFor(10.0f);
    const std::vector<int> amounts = Amounts(price);
    EXPECT_EQ(prices.Completions, 1);
    // The 0LL start value makes accumulate add in 64 bits, so the sum itself cannot overflow an
    // int.
    EXPECT_EQ(std::accumulate(amounts.begin(), amounts.end(), 0LL), price);
    for (int amount : amounts) EXPECT_GE(amount, 1);
    // Small prices run out before the plan does, as a price of 1 is paid in one step. Below 100
    // the bound is therefore loosened by 21, and from 100 up by only 1.
    EXPECT_GE(int(amounts.size()), UnlockInteractRegion::PlannedStepCount(price, BaselinePrice) -
                                       (price < 100 ? 21 : 1));
    EXPECT_EQ(Data().Money, 2000000000 - price);
}

INSTANTIATE_TEST_SUITE_P(Unlock, UnlockRegionPrices,
                         ::testing::Values(PriceCase{"One", 1}, PriceCase{"Seven", 7},
                                           PriceCase{"Hundred", 100}, PriceCase{"Baseline", 1000},
                                           PriceCase{"FourBaselines", 4000},
                                           PriceCase{"Million", 1000000}),
                         [](const ::testing::TestParamInfo<PriceCase>& info) {
                             // This becomes part of the test's name, so the names must be unique
                             // and use only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(UnlockRegionTest, PriceOfOnePaysOneInOneStep) {
    SetMoney(5);
    Open(1);
    region->OnEnter();
    PayFor(3.0f);
    // The one value is the price still owed after the step, not the amount taken.
    EXPECT_EQ(prices.Values, std::vector<int>{0});
    EXPECT_EQ(prices.Completions, 1);
    EXPECT_EQ(Data().Money, 4);
}

TEST_F(UnlockRegionTest, NothingToPayCompletesAtOnceAndEnteringTakesNothing) {
    SetMoney(50);
    region->Initialize(0);
    prices.Watch(region->PriceObservable());
    EXPECT_EQ(prices.Completions, 1) << "a late subscriber hears the completion at once";
    EXPECT_TRUE(prices.Values.empty());
    region->OnEnter();
    // Runs well past the one-second ring, so a payment that did start would show in the money.
    Seconds(3.0f);
    EXPECT_EQ(Data().Money, 50);
    EXPECT_FALSE(region->IsPaying());
}

TEST_F(UnlockRegionTest, ShortOfMoneyPaysWhatThereIsThenStopsWithOneNotice) {
    SetMoney(30);
    Open(500);
    region->OnEnter();
    Seconds(6.0f);
    EXPECT_EQ(Data().Money, 0);
    // The 30 in hand is spent in full, so 500 falls to 470. The stream does not complete, because
    // the rest is still owed.
    EXPECT_EQ(region->PriceInMoney(), 470);
    EXPECT_EQ(Label(), "470");
    ASSERT_FALSE(prices.Values.empty());
    EXPECT_EQ(prices.Values.back(), 470);
    EXPECT_EQ(prices.Completions, 0);
    // The player stands there for the whole six seconds, yet the notice is not repeated.
    EXPECT_EQ(shortOfMoney.Values.size(), 1u);
    EXPECT_FALSE(region->IsPaying());
}

TEST_F(UnlockRegionTest, LeavingWhileTheRingFillsTakesNothing) {
    SetMoney(1000);
    Open(100);
    region->OnEnter();
    Seconds(0.5f);
    region->OnExit();
    Seconds(3.0f);
    EXPECT_EQ(Data().Money, 1000);
    EXPECT_TRUE(prices.Values.empty());
    // No part of the half-filled ring is left over to shorten the next hold.
    EXPECT_EQ(region->CurrentHoldPercent(), 0.0f);
}

TEST_F(UnlockRegionTest, LeavingMidPaymentKeepsWhatWasPaidAndResumesFromIt) {
    SetMoney(1000);
    Open(100);
    region->OnEnter();
    for (int frame = 0; frame < 600 && prices.Values.size() < 5; ++frame) app.Frame();
    ASSERT_EQ(prices.Values.size(), 5u);
    region->OnExit();
    EXPECT_FALSE(region->IsPaying());
    Seconds(2.0f);
    EXPECT_EQ(prices.Values.size(), 5u) << "no step after leaving";
    // The first five steps of a price of 100 take 4 each, so 20 is paid, 80 stays owed and the
    // money falls from 1000 to 980.
    EXPECT_EQ(region->PriceInMoney(), 80);
    EXPECT_EQ(Data().Money, 980);

    // Entering again holds the ring anew and pays the rest.
    region->OnEnter();
    Seconds(0.5f);
    EXPECT_EQ(prices.Values.size(), 5u);
    PayFor(10.0f);
    EXPECT_EQ(prices.Completions, 1);
    // The second visit takes only the 80 still owed: 980 - 80 = 900.
    EXPECT_EQ(Data().Money, 900);
}

TEST_F(UnlockRegionTest, ResetStateGivesAFreshStreamForTheNextPurchase) {
    SetMoney(1000);
    Open(1);
    region->OnEnter();
    PayFor(3.0f);
    ASSERT_EQ(prices.Completions, 1);
    region->OnExit();

    // A completed stream emits nothing more, so the reset has to come before Initialize for a
    // second purchase to be heard.
    region->ResetState();
    // `prices` already holds a completion from the first purchase, so the second needs its own
    // recorder. For the same reason PayFor would return at once here, and the loop below watches
    // `next` instead.
    Recorder<int> next;
    region->Initialize(2);
    next.Watch(region->PriceObservable());
    EXPECT_EQ(next.Completions, 0);
    region->OnEnter();
    for (int frame = 0; frame < 300 && next.Completions == 0; ++frame) app.Frame();
    EXPECT_EQ(next.Values, (std::vector<int>{1, 0})) << "steps under 1 still take 1";
    EXPECT_EQ(next.Completions, 1);
    // Both purchases are paid from the same money: 1000 - 1 - 2 = 997.
    EXPECT_EQ(Data().Money, 997);
}

TEST_F(UnlockRegionTest, HidingTheRegionStopsThePayment) {
    SetMoney(1000);
    Open(100);
    region->OnEnter();
    for (int frame = 0; frame < 600 && prices.Values.size() < 3; ++frame) app.Frame();
    // Hiding is enough to end the payment; OnExit is not called here.
    region->ToggleVisibility(false);
    EXPECT_FALSE(region->IsPaying());
    Seconds(2.0f);
    EXPECT_EQ(prices.Values.size(), 3u);
}

// The player as the region sees it: the chest point its bills leave from.
class Payer : public Component, public IGameplayPlayer, public IRegionPayer {
public:
    Ref<::Transform> Chest;
    bool IsInThiefMode() const override { return false; }
    void ToggleThiefMode(bool) override {}
    ::Transform* MiddleBodyPoint() const override { return Chest.Get(); }
};

TEST_F(UnlockRegionTest, EachStepThrowsABillFromTheChestThatLandsOnTheRegionAndVanishes) {
    GameObject* player = GameObject::Create("Player");
    player->GetTransform()->SetPosition({3.0f, 0.0f, 0.0f});
    auto* payer = player->AddComponent<Payer>();
    payer->Chest = GameObject::Create("Chest", player->GetTransform())->GetTransform();
    payer->Chest->SetLocalPosition({0.0f, 1.0f, 0.0f});
    // OnEnter takes no player, so the payer is made known through the manager before the region is
    // entered.
    manager->RegisterPlayer(payer);
    region->GetTransform()->SetPosition({-2.0f, 0.0f, 1.0f});

    SetMoney(1000);
    Open(3);
    region->OnEnter();
    // Stops on the frame of the first step. Another step follows about 0.05 s later and would add
    // a second bill to the search below.
    for (int frame = 0; frame < 120 && prices.Values.empty(); ++frame) app.Frame();
    ASSERT_EQ(prices.Values.size(), 1u);
    std::vector<MoneyItem*> bills;
    for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>()) bills.push_back(bill);
    ASSERT_EQ(bills.size(), 1u);
    // A Ref turns false once its object is destroyed, so the checks below can outlive the bill;
    // the raw pointer could not be tested that way.
    Ref<MoneyItem> bill = bills[0];
    EXPECT_EQ(bill->GetTransform()->Parent(), nullptr) << "the flight detaches it from the chest";
    // 27 frames are enough for the flight to end but not for the bill to vanish, so its resting
    // place can still be measured.
    Seconds(0.45f);
    ASSERT_TRUE(bill);
    EXPECT_NEAR(glm::distance(bill->GetTransform()->Position(), glm::vec3(-2.0f, 0.0f, 1.0f)), 0.0f,
                1e-3f);
    // By now the two remaining steps have also been paid, which is why the stream is complete
    // below.
    Seconds(0.6f);
    EXPECT_FALSE(bill) << "ends with the vanish animation";
    EXPECT_EQ(prices.Completions, 1);
}

}  // namespace
