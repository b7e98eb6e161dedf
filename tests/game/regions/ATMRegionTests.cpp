/*
 * Checks the money machine, first its two pure functions for bill count and countdown text, then
 * the shipped machine in a running scene. The ATM fixture stores a start level, adds an unlock
 * entry for the machine's node, and places the machine beside recording versions of the screens,
 * icon and guide. Tests then move level, time or player and read state, labels, money and recorded
 * calls. A machine goes from Locked to a free offer, or waits and makes paid ones. Any start level
 * must be set before ATM::SetUp runs, as ATMAlreadyUnlocked does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/flow/RegistryFixture.h"
#include "game/items/MoneyItem.h"
#include "game/player/PlayerController.h"
#include "game/regions/ATMRegion.h"
#include "game/sites/ServiceSiteFixture.h"

namespace {

using RegistryTest::TestGuide;

struct BillCase {
    const char* name;
    int amount;
    int multiplier;
    int bills;
};

class ATMBillCount : public ::testing::TestWithParam<BillCase> {};

TEST_P(ATMBillCount, IsEightPlusTheLogarithmOfTenTimesTheMultiplierToTheAmount) {
    const BillCase& c = GetParam();
    EXPECT_EQ(ATMRegion::BillCount(c.amount, c.multiplier), c.bills);
}

// With multiplier 1, amount 2 gives log2(10) = 3.32, cut to 3, so 11 bills; 1000 gives 0.33, so 8;
// exactly 10 gives 1, so 9. At double, 20 gives log20(20) = 1, so 9 again. Amounts 1, 0 and -5 and
// a multiplier of 0 have no usable logarithm and stay at 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ATMBillCount,
    ::testing::Values(BillCase{"Thousand", 1000, 1, 8}, BillCase{"Two", 2, 1, 11},
                      BillCase{"One", 1, 1, 8}, BillCase{"Nothing", 0, 1, 8},
                      BillCase{"Negative", -5, 1, 8}, BillCase{"TenIsOneMore", 10, 1, 9},
                      BillCase{"JustAboveTen", 11, 1, 8}, BillCase{"TwentyAtDouble", 20, 2, 9},
                      BillCase{"NoMultiplier", 2, 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ATMCountdownText, ReadsMinutesAndSecondsOfTheRemainingTime) {
    EXPECT_EQ(ATMRegion::CountdownText(75.0f), "01:15");
    EXPECT_EQ(ATMRegion::CountdownText(60.0f), "01:00");
    // Part seconds are cut off, not rounded, so 59.99 does not show as a full minute.
    EXPECT_EQ(ATMRegion::CountdownText(59.99f), "00:59");
    EXPECT_EQ(ATMRegion::CountdownText(0.0f), "00:00");
    EXPECT_EQ(ATMRegion::CountdownText(3675.0f), "01:15") << "minutes within the hour";
}

// Keeps what the machine asks of the play screen's icon.
struct RecordingIcon final : INotificationIcon {
    // Doubles as the visibility mark: Show fills it and Hide empties it, so tests read a null
    // Clicked as a hidden icon.
    std::function<void()> Clicked;
    int Shows = 0;
    int Hides = 0;
    void Show(std::function<void()> onClickedAction) override {
        ++Shows;
        Clicked = std::move(onClickedAction);
    }
    void Hide(bool) override {
        ++Hides;
        Clicked = nullptr;
    }
};

struct TestScreens final : Component, IGameplayScreens {
    RecordingIcon* Icon = nullptr;
    void ShowPlayScreen() override {}
    void ShowRatingPopup() override {}
    INotificationIcon* NotificationIcon() override { return Icon; }
};

// The shipped machine in zone 0, unlocked by a progress node that needs level 3, with the shipped
// player standing well away from it.
class ATM : public ServiceSiteTest::Scene {
protected:
    static constexpr int ATMNode = 71;
    static constexpr int ATMLevel = 3;
    int startLevel = 0;

    void Configure(GameplayConfig& gameplay) override {
        UniqueGuidRef node;
        node.Value = SmallGuid(ATMNode);
        gameplay.ProgressUnlockConfig.ProgressUnlockEntries.push_back(
            {node, ProgressUnlockInfo{ATMLevel, false}});
        gameplay.ProgressUnlockConfig.Initialize();
        gameplay.ATMBaseRewardAmount = 300;
        gameplay.ATMZooCountExtraRewardAmount = 200;
        // A start level of 5 is stored as {"_version": 1, "UnlockProgressLevel": 5}. The member is
        // read here, so setting startLevel later does not reach the store.
        store.SetString("GameplayData", R"({"_version": 1, "UnlockProgressLevel": )" +
                                            std::to_string(startLevel) + "}");
    }
    void ConfigureRegistry(GameplayManager& registry) override {
        guide = GameObject::Create("Guide")->AddComponent<TestGuide>();
        SetField(registry, "guideManager", static_cast<IFocusGuide*>(guide));
    }
    static constexpr float OfferShowDelay = 10.0f;

    void SetUp() override {
        ServiceSiteTest::Scene::SetUp();
        GameObject::Create("Screens")->AddComponent<TestScreens>()->Icon = &icon;
        GameObject* player = assets->Instantiate("player/Player");
        ASSERT_NE(player, nullptr);
        player->GetTransform()->SetPosition({8.0f, 0.0f, 8.0f});
        this->player = player->GetComponent<PlayerController>();
        atm = Place<ATMRegion>("regions/ATM", glm::vec3(0.0f), [this](ATMRegion& machine) {
            RecordRef<UniqueGuidRef> node;
            node.Set("atm", Identifier(ATMNode));
            SetField(machine, "progressUnlockIDRef", node);
            // The tests' own wait between offers, whatever the shipped machine is tuned to.
            SetField(machine, "offerShowDelay", OfferShowDelay);
        });
        ASSERT_NE(atm, nullptr);
        // Tests look at the state straight after SetUp, so the machine gets its first frame here.
        Frames(1);
    }

    // Returns a value, so it cannot use ASSERT_NE; a wrong path is recorded as a failure and gives
    // nullptr.
    GameObject* Part(const char* path) {
        ::Transform* part = atm->GetTransform()->Find(path);
        EXPECT_NE(part, nullptr) << path;
        return part ? part->GetGameObject() : nullptr;
    }
    std::string Label(const char* path) {
        return std::string(Part(path)->GetComponent<Text>()->GetText());
    }
    std::string Countdown() { return Label("Machine/OfferCanvas/Countdown/Label"); }
    ActionInteractRegion* Region() {
        return Part("Machine/ActionRegion")->GetComponent<ActionInteractRegion>();
    }
    void StepOn() { player->GetTransform()->SetPosition(Region()->GetTransform()->Position()); }
    void StepOff() { player->GetTransform()->SetPosition({8.0f, 0.0f, 8.0f}); }
    int BillsOnTheFloor() {
        int bills = 0;
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy() && bill->IsPooled()) ++bills;
        return bills;
    }

    RecordingIcon icon;
    TestGuide* guide = nullptr;
    PlayerController* player = nullptr;
    ATMRegion* atm = nullptr;
};

TEST_F(ATM, StaysHiddenUntilItsLevelAndThenMakesAFreeOfferWithoutCountdownOrIcon) {
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Locked);
    EXPECT_FALSE(Part("Machine")->ActiveSelf());
    // One level short keeps it locked. Reaching the level takes effect inside the next call, with
    // no frame run before the checks.
    Data().UpdateUnlockProgress(ATMLevel - 1);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Locked);

    Data().UpdateUnlockProgress(ATMLevel);
    EXPECT_TRUE(Part("Machine")->ActiveSelf());
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::FreeOffer);
    EXPECT_EQ(atm->MoneyAmount(), 50) << "the tutorial is not over";
    EXPECT_EQ(Label("Machine/OfferCanvas/Panel/Amount"), "+50");
    EXPECT_TRUE(Part("Machine/OfferCanvas/Panel/FreeText")->ActiveSelf());
    EXPECT_FALSE(Part("Machine/OfferCanvas/Panel/AdsIcon")->ActiveSelf());
    EXPECT_FALSE(Part("Machine/OfferCanvas/Countdown")->ActiveSelf());
    EXPECT_EQ(icon.Shows, 0);
    Seconds(120.0f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::FreeOffer) << "a free offer never expires";
}

TEST_F(ATM, TakingAnOfferOfAThousandSpraysEightBillsAndPaysExactlyThatLater) {
    Data().UpdateUnlockProgress(ATMLevel);
    atm->MakeFreeOffer(1000);
    const int before = Data().Money;
    StepOn();
    // Gives the ring up to 240 frames, 4 s, to fill, and stops on the frame the payout starts, so
    // that the delays below are measured from there.
    for (int frame = 0; frame < 4 * 60 && atm->State() != ATMRegion::OfferState::PayingOut; ++frame)
        app.Frame();
    ASSERT_EQ(atm->State(), ATMRegion::OfferState::PayingOut);
    StepOff();
    Seconds(ATMRegion::PayoutDelay + 0.1f);
    EXPECT_EQ(BillsOnTheFloor(), 8);
    Seconds(ATMRegion::BillHandOverDelay - 0.1f);
    // The bills are handed over now; the money comes 0.6 s after that.
    EXPECT_EQ(Data().Money, before);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Waiting) << "the next offer is prepared";
    // 0.5 s and then 0.7 s after the hand-over lie on either side of the 0.6 s.
    Seconds(0.5f);
    EXPECT_EQ(Data().Money, before);
    Seconds(0.2f);
    EXPECT_EQ(Data().Money, before + 1000);
    Seconds(3.0f);
    EXPECT_EQ(Data().Money, before + 1000);
}

// Starts at level 5 where 3 is needed, so the machine is unlocked by the stored data and not by a
// level reached in play. That is the case that gets no free offer.
class ATMAlreadyUnlocked : public ATM {
protected:
    void SetUp() override {
        startLevel = ATMLevel + 2;
        ATM::SetUp();
    }
    // Returns about 0.1 s into the paid offer, so some 59.9 s of its minute remain for the caller.
    // It is void because ASSERT_EQ needs that.
    void ToThePaidOffer() {
        Seconds(10.1f);
        ASSERT_EQ(atm->State(), ATMRegion::OfferState::PaidOffer);
    }
};

TEST_F(ATMAlreadyUnlocked, MakesNoFreeOfferButAPaidOneAfterTheDelayWithCountdownAndIcon) {
    EXPECT_TRUE(Part("Machine")->ActiveSelf());
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Waiting);
    EXPECT_FALSE(Part("Machine/OfferCanvas/Panel")->ActiveSelf()) << "no amount while waiting";
    Seconds(9.9f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Waiting);
    Seconds(0.2f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::PaidOffer);
    EXPECT_TRUE(Part("Machine/OfferCanvas/Panel")->ActiveSelf());
    EXPECT_TRUE(Part("Machine/OfferCanvas/Panel/AdsIcon")->ActiveSelf());
    EXPECT_FALSE(Part("Machine/OfferCanvas/Panel/FreeText")->ActiveSelf());
    EXPECT_TRUE(Part("Machine/OfferCanvas/Countdown")->ActiveSelf());
    EXPECT_EQ(Countdown(), "00:59");
    EXPECT_EQ(icon.Shows, 1);
}

TEST_F(ATMAlreadyUnlocked, TheCountdownStandsStillWhileThePlayerStandsOnIt) {
    ToThePaidOffer();
    Seconds(20.0f);
    EXPECT_EQ(Countdown(), "00:39");
    Region()->OnEnter();
    Seconds(1.0f);  // less than the ring's fill time
    EXPECT_EQ(Countdown(), "00:39");
    Region()->OnExit();
    // 60 - 0.1 - 20 - 39 leaves 0.9 s. Had the second on the region counted, the offer would have
    // run out already; the next 1.2 s do finish it.
    Seconds(39.0f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::PaidOffer) << "the second on it is not counted";
    Seconds(1.2f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Waiting);
}

TEST_F(ATMAlreadyUnlocked, AnExpiredOfferIsWithdrawnAndANewAmountComesAfterTheDelay) {
    ToThePaidOffer();
    EXPECT_EQ(atm->MoneyAmount(), 50);
    Data().TutorialFinished = true;
    Seconds(60.1f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::Waiting);
    EXPECT_FALSE(Part("Machine/OfferCanvas/Countdown")->ActiveSelf());
    EXPECT_EQ(icon.Clicked, nullptr) << "the icon is hidden with the offer";
    // The offer ran out after about 59.9 s, so by the end of this wait 0.2 + 10.1 s have passed
    // since, more than the 10 s delay.
    Seconds(10.1f);
    EXPECT_EQ(atm->State(), ATMRegion::OfferState::PaidOffer);
    EXPECT_EQ(atm->MoneyAmount(), 300) << "no enclosures: the base in zone 0";
    EXPECT_EQ(Label("Machine/OfferCanvas/Panel/Amount"), "+300");
}

TEST_F(ATMAlreadyUnlocked, APaidOfferIsGrantedAtOnceWhenTaken) {
    ToThePaidOffer();
    const int before = Data().Money;
    StepOn();
    // Long enough for the ring to fill, yet shorter than the 10 s to the next offer, so a second
    // payment cannot fall into it.
    Seconds(5.0f);
    EXPECT_EQ(Data().Money, before + 50);
    EXPECT_EQ(icon.Clicked, nullptr);
}

TEST_F(ATMAlreadyUnlocked, TheIconSwingsTheCameraToTheMachineAndLetsGoHalfASecondAfter) {
    ToThePaidOffer();
    ASSERT_TRUE(icon.Clicked);
    icon.Clicked();
    ASSERT_EQ(guide->Requests.size(), 1u);
    const FocusEntry& entry = guide->Requests.front();
    EXPECT_EQ(entry.FocusTarget, atm->GetTransform());
    EXPECT_FALSE(entry.ShowArrowIndicator);
    EXPECT_EQ(entry.FocusOrthoSize, 0.0f);
    EXPECT_FLOAT_EQ(entry.PreFocusWait, 0.2f);
    ASSERT_TRUE(entry.FocusFinishedAction);
    // The test itself reports the focus as finished. The checks at 0.4 s and 0.6 s then enclose
    // the half-second wait, and the count shows a single stop.
    entry.FocusFinishedAction();
    Seconds(0.4f);
    EXPECT_EQ(guide->Stops, 0);
    Seconds(0.2f);
    EXPECT_EQ(guide->Stops, 1);
}

}  // namespace
