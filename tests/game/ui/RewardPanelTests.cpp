/*
 * Plays the game's two rewards, the timed gift and the income for time away, from a prepared save
 * to the money they pay. A test writes the save, starts the host over it, runs frames until the
 * play screen exists and then claims by scripted taps or direct clicks. Claiming and paying are
 * separate moments: counters change at the claim, while money arrives later, once the coins land
 * or in steps. The tests therefore check the money before, during and after, and make sure that
 * repeated claims, closing or quitting neither double nor lose it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/rx/Observable.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/MoneyUtils.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/startup/GameHost.h"
#include "game/ui/FlyingObjectSwarmSpawner.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/NotificationOverlay.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupOfflineIncome.h"
#include "support/SourceDir.h"

namespace {

struct CountdownCase {
    int seconds;
    const char* text;
};

// Hours are dropped, not turned into minutes: 3725 s is 1 h 2 min 5 s and shows as 02:05, and a
// full hour shows as 00:00. Negative time reads as zero.
TEST(GiftCountdownText, ShowsTheMinutesAndSecondsWithoutWholeHours) {
    for (const CountdownCase& c :
         {CountdownCase{3725, "02:05"}, CountdownCase{600, "10:00"}, CountdownCase{59, "00:59"},
          CountdownCase{3600, "00:00"}, CountdownCase{0, "00:00"}, CountdownCase{-3, "00:00"}})
        EXPECT_EQ(GiftIcon::CountdownText(c.seconds), c.text) << c.seconds;
}

// The options keep only a pointer, so the clock has to outlive the application built from them.
Application::Options WithClock(const IClock* clock) {
    Application::Options options;
    options.clock = clock;
    return options;
}

// The shipped game started over a save prepared in its store: the carnivore zone with its play
// screen, the time away measured against a clock that stands still.
class RewardGame : public ::testing::Test {
protected:
    // What the zone's state holds and how long ago the game was left.
    // `whileLoading` runs once the game has started, before the zone has.
    void StartWith(const std::string& gameplayData, double secondsAway,
                   const std::function<void()>& whileLoading = {}) {
        {
            // The enclosing block ends this store handle before the host starts on the same
            // directory.
            std::string error;
            auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
            ASSERT_NE(store, nullptr) << error;
            store->SetString("GameplayData", gameplayData);
            // The log-out time is counted back from the test's own clock. As that clock doesn't
            // move, the time away is exactly `secondsAway` however many frames the zone takes to
            // load.
            store->SetString("GameData", R"({"User": {"SessionPlayed": 3, "LastTimeLogOut": ")" +
                                             clock.Now().AddSeconds(-secondsAway).ToIso8601() +
                                             R"("}})");
            ASSERT_TRUE(store->Flush());
        }
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // Runs before the first frame, so the zone can't have started yet.
        if (whileLoading) whileLoading();
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        // Borrowed from the running game; the test that quits early reads the store afterwards and
        // not this pointer.
        data = GameplayManager::Instance()->Data();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override {
        // Input owns the source; `pointer` is only the handle for taking it out again.
        if (pointer) Input::RemoveSource(pointer);
        app.Quit();
    }

    // A finger on the middle of the button, as a player taps it.
    void Tap(Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetGameObject()->ActiveInHierarchy()) << "nothing to tap";
        const UIRect rect = button->GetGameObject()->GetComponent<RectTransform>()->ScreenRect();
        const glm::vec2 screen = UIScreen::Size();
        ScriptedInputSource::Gesture tap;
        tap.Time = Time::Seconds();
        // The gesture wants fractions of the screen with y running the other way from the
        // rectangle's: a centre at 200 on a screen 1000 high becomes 0.8. Equal From and To make
        // it a tap and not a drag.
        tap.From = tap.To = {rect.Center().x / screen.x, 1.0f - rect.Center().y / screen.y};
        // The source of an earlier tap is removed first, so there is one scripted finger at a
        // time.
        if (pointer) Input::RemoveSource(pointer);
        auto script = std::make_unique<ScriptedInputSource>(std::vector<ScriptedInputSource::Key>{},
                                                            std::vector{tap});
        // Has to come before the move below, which leaves `script` empty.
        ConnectScriptedPointer(*script);
        pointer = Input::AddSource(std::move(script));
        // Gives the scripted tap a few frames to play out, so a caller can check its effect
        // straight away. Game time moves on by these frames.
        for (int i = 0; i < 3; ++i) app.Frame();
    }

    // Declared before `app`, which is handed its address, and therefore destroyed after it.
    ManualClock clock{
        LocalDateTime::FromUtcTicks(1'750'000'000LL * LocalDateTime::TicksPerSecond, 120)};
    FlowFixture::TempDir dir;
    Application app{WithClock(&clock)};
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    Faunel::Data::GameplayData* data = nullptr;
    IInputSource* pointer = nullptr;
};

TEST_F(RewardGame, OpenedFromTheIconWhileCountingDownTheGiftShowsTheTimeAndNeitherClaimPays) {
    StartWith(
        R"({"HandTutorialShowed": true, "Money": 70, "TutorialFinished": true, "GiftCountdownTimer": 3725})",
        0);
    GiftIcon* icon = PlayScreen::Instance()->GiftIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->CountdownLabel()->GetText(), "02:05");

    Tap(icon->IconButton());
    PopupGift* popup = PopupGift::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->IsClaimFaceShown());
    EXPECT_FALSE(popup->HasReward());
    EXPECT_EQ(popup->CountdownLabel()->GetText(),
              GiftIcon::CountdownText(data->GiftCountdownTimer));

    // Click calls the button directly, whereas Tap would first demand that it is active, and the
    // claim face isn't shown here.
    popup->ClaimExtraButton()->Click();
    popup->ClaimNormalButton()->Click();
    app.RunFor(8.0);
    EXPECT_EQ(data->Money, 70);
    EXPECT_EQ(data->GiftClaimedCount, 0);
    EXPECT_EQ(RunTally::Get("giftsClaimed"), 0);
    EXPECT_EQ(PopupGift::Instance(), popup) << "still open, still counting";
    EXPECT_EQ(popup->CountdownLabel()->GetText(),
              GiftIcon::CountdownText(data->GiftCountdownTimer));
    // The check above would also pass if timer and label both stood still; this one shows that the
    // countdown has moved on.
    EXPECT_NE(popup->CountdownLabel()->GetText(), "02:05");

    popup->CloseButton()->Click();
    EXPECT_EQ(PopupGift::Instance(), nullptr);
}

// One way to claim: which button, how many times the base gift it pays and how many coins fly for
// it.
struct ClaimCase {
    const char* name;
    bool extra;
    int multiplier;
    size_t coins;
};

class GiftClaim : public RewardGame, public ::testing::WithParamInterface<ClaimCase> {};

// Both claims are offered once the cap has lifted; the coins fly from a second after the tap for
// five seconds, and only then is the gift paid and its timer started again.
TEST_P(GiftClaim, ADueGiftClaimedByTapsPaysWhenItsCoinsHaveLanded) {
    const ClaimCase& c = GetParam();
    StartWith(
        R"({"HandTutorialShowed": true, "Money": 50, "TutorialFinished": true, "GiftCountdownTimer": 2})",
        0);
    // Read before the claim, so that the expected sum doesn't depend on what claiming changes.
    const int gift = data->GetBaseGiftRewardAmount();
    ASSERT_GT(gift, 0);
    // Leaves 1.5 s after the two-second countdown for the popup to come up.
    app.RunFor(3.5);
    PopupGift* popup = PopupGift::Instance();
    ASSERT_NE(popup, nullptr) << "a gift that comes due opens its popup";
    EXPECT_TRUE(popup->IsClaimFaceShown());
    EXPECT_TRUE(popup->HasReward());
    EXPECT_FALSE(popup->ClaimNormalButton()->GetGameObject()->ActiveSelf())
        << "the plain claim waits for the cap";
    app.RunFor(PopupGift::ClaimFaceDuration() + 0.1);
    ASSERT_TRUE(popup->ClaimNormalButton()->GetGameObject()->ActiveSelf());

    Tap(c.extra ? popup->ClaimExtraButton() : popup->ClaimNormalButton());
    // The later waits are worked out from this moment, so the frames spent on the second tap don't
    // shift the checks.
    const double claimedAt = Time::Seconds();
    // The counters rise with the claim itself, about six seconds before the money.
    EXPECT_EQ(RunTally::Get("giftsClaimed"), 1);
    EXPECT_EQ(data->GiftClaimedCount, 1);
    EXPECT_TRUE(data->GiftClaimed);
    // A second tap while the coins fly gives nothing more.
    Tap(c.extra ? popup->ClaimExtraButton() : popup->ClaimNormalButton());
    EXPECT_EQ(RunTally::Get("giftsClaimed"), 1);

    FlyingObjectSwarmSpawner* swarm =
        NotificationOverlay::Instance()->AnnouncementContainer()->SwarmSpawner();
    app.RunFor(claimedAt + 1.2 - Time::Seconds());
    // Each flying coin is a child of the spawner, so at 1.2 s, just after the launch, the children
    // are the whole swarm.
    EXPECT_EQ(swarm->GetTransform()->Children().size(), c.coins);
    // One second of delay and five of flight end at 6 s. The money is checked 0.1 s before and 0.1
    // s after that.
    app.RunFor(claimedAt + 5.9 - Time::Seconds());
    EXPECT_EQ(data->Money, 50) << "nothing before the coins land";
    app.RunFor(claimedAt + 6.1 - Time::Seconds());
    EXPECT_EQ(data->Money, 50 + c.multiplier * gift);
    EXPECT_TRUE(swarm->GetTransform()->Children().empty());
    EXPECT_EQ(PopupGift::Instance(), nullptr);
    // The flag is set only between claim and payment; it is cleared again once the gift is paid.
    EXPECT_FALSE(data->GiftClaimed);
    EXPECT_EQ(PlayScreen::Instance()->GiftIcon()->CountdownLabel()->GetText(),
              GiftIcon::CountdownText(data->GiftCountdownTimer))
        << "the icon follows the new countdown";
    EXPECT_GT(data->GiftCountdownTimer, 500);
}

// The extra claim pays 50 + 2 × gift with 16 coins, the plain one 50 + gift with 8.
INSTANTIATE_TEST_SUITE_P(Claims, GiftClaim,
                         ::testing::Values(ClaimCase{"Double", true, 2, 16},
                                           ClaimCase{"Plain", false, 1, 8}),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) {
                             return std::string(info.param.name);
                         });

// Away 3900 s of the 600–7200 the share grows over: 30 % of the 1000 held.
TEST_F(RewardGame, OfflineIncomeWaitsForItsClaimAndTwoTapsPayItOnce) {
    // 3900 - 600 = 3300 s is half of the 6600 s between the two limits, and halfway the share is
    // 30 %, which gives 300.
    StartWith(R"({"HandTutorialShowed": true, "Money": 1000, "TutorialFinished": true})", 3900);
    PopupOfflineIncome* popup = PopupOfflineIncome::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->IncomeAmount(), 300);
    EXPECT_EQ(popup->RewardAmountText()->GetText(), "300");
    EXPECT_EQ(data->Money, 1000);
    EXPECT_FALSE(popup->ClaimNormalButton()->GetGameObject()->ActiveSelf());
    // The plain claim button is inactive until this delay has passed, and Tap refuses an inactive
    // button.
    app.RunFor(PopupOfflineIncome::NormalClaimDelay + 0.1);
    EXPECT_EQ(data->Money, 1000) << "nothing is paid before the claim";

    Tap(popup->ClaimNormalButton());
    // The second tap comes while the first claim is being paid. Paying twice would give 1600
    // instead of 1300.
    Tap(popup->ClaimNormalButton());
    app.RunFor(4.0);
    EXPECT_EQ(data->Money, 1300);
    EXPECT_EQ(RunTally::Get("offlineIncomeClaimed"), 1);
    EXPECT_EQ(PopupOfflineIncome::Instance(), nullptr) << "closed once paid";
}

// The player switches to another window while the zone loads: the log-out time this stamps
// takes nothing off the time away.
TEST_F(RewardGame, LosingFocusWhileTheZoneLoadsKeepsTheTimeAway) {
    StartWith(R"({"HandTutorialShowed": true, "Money": 1000, "TutorialFinished": true})", 3900, [] {
        auto* session = dynamic_cast<GameManager*>(IGameplaySession::Current());
        ASSERT_NE(session, nullptr);
        // On the standing clock this stamps the present moment. Were it used as the log-out time,
        // the time away would be 0 and no popup would open.
        session->OnApplicationFocus(false);
    });
    PopupOfflineIncome* popup = PopupOfflineIncome::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->IncomeAmount(), 300);
}

TEST_F(RewardGame, AnExtraOfflineClaimPaysThreefoldInStepsCountingTheLabelDownToZero) {
    StartWith(R"({"HandTutorialShowed": true, "Money": 40, "TutorialFinished": true})", 0);
    ASSERT_EQ(PopupOfflineIncome::Instance(), nullptr) << "no time away, no popup";
    // Opened by hand with a base of 100, so the threefold claim is 300 on top of the 40 held.
    PopupOfflineIncome* popup = PopupOfflineIncome::Show(100);
    ASSERT_NE(popup, nullptr);
    // ceil(300 × 0.033333335) in single precision: the product rounds up past 10.
    ASSERT_EQ(PopupOfflineIncome::PayoutStep(300), 11);

    popup->ClaimExtraButton()->Click();
    // A second claim must not start a second pay-out; the final 340 would show it.
    popup->ClaimExtraButton()->Click();
    std::vector<int> steps;
    std::vector<std::string> labels;
    int last = data->Money;
    // Ends when the popup closes itself; the limit of 600 frames keeps a stuck pay-out from
    // hanging the test.
    for (int i = 0; i < 600 && PopupOfflineIncome::Instance(); ++i) {
        app.Frame();
        // Frames without a payment are skipped, so `steps` and `labels` stay paired, one entry for
        // each payment.
        if (data->Money == last) continue;
        steps.push_back(data->Money - last);
        labels.emplace_back(popup->RewardAmountText()->GetText());
        last = data->Money;
    }
    EXPECT_EQ(data->Money, 340);
    ASSERT_FALSE(steps.empty());
    // 300 in steps of 11 makes 27 whole steps and a rest of 3, so 11 is an upper limit and not the
    // size of each step.
    for (int step : steps) EXPECT_LE(step, 11);
    EXPECT_EQ(steps.front(), 11);
    // The label shows what is still to be paid: 300 - 11 = 289.
    EXPECT_EQ(labels.front(), "+289");
    EXPECT_EQ(labels.back(), "+0");
    EXPECT_EQ(PopupOfflineIncome::Instance(), nullptr);
}

TEST_F(RewardGame, AnOfflinePayOutCutShortByClosingStillPaysAll) {
    StartWith(R"({"HandTutorialShowed": true, "Money": 0, "TutorialFinished": true})", 0);
    PopupOfflineIncome* popup = PopupOfflineIncome::Show(600);
    ASSERT_NE(popup, nullptr);
    popup->ClaimExtraButton()->Click();
    app.RunFor(0.8);
    // Both bounds are needed: the claim must be partly paid, or closing would not be cutting
    // anything short. The whole is 3 × 600 = 1800.
    ASSERT_GT(data->Money, 0);
    ASSERT_LT(data->Money, 1800);
    popup->Close();
    // Close pays the remainder at once, with no frame in between. The check a second later shows
    // that no leftover step pays on top of it.
    EXPECT_EQ(data->Money, 1800);
    app.RunFor(1.0);
    EXPECT_EQ(data->Money, 1800);
}

// Opened from its icon during the countdown, the popup stays as it is when the gift comes due
// and turns to its claim face; it does not come in a second time.
TEST_F(RewardGame, AGiftComingDueWhileItsPopupIsOpenTurnsItAndAskingAgainDoesNotReopenIt) {
    StartWith(
        R"({"HandTutorialShowed": true, "Money": 70, "TutorialFinished": true, "GiftCountdownTimer": 3})",
        0);
    Tap(PlayScreen::Instance()->GiftIcon()->IconButton());
    PopupGift* popup = PopupGift::Instance();
    ASSERT_NE(popup, nullptr);
    app.RunFor(1.0);
    ASSERT_FALSE(popup->HasReward()) << "still counting down, its entrance over";
    int entrances = 0;
    // Subscribed once the first entrance is over, so the count covers only further ones.
    Rx::Disposable watch = popup->AnimInCompleted().Subscribe([&](Rx::Unit) { ++entrances; });
    // Together with the second already run, this passes the end of the three-second countdown.
    app.RunFor(3.0);
    EXPECT_EQ(PopupGift::Instance(), popup);
    EXPECT_TRUE(popup->HasReward());
    EXPECT_TRUE(popup->IsClaimFaceShown());
    // Asked for again while open (as the icon does when the gift comes due), it stays put.
    EXPECT_EQ(PopupGift::Show(false), popup);
    app.RunFor(1.0);
    EXPECT_TRUE(popup->HasReward());
    EXPECT_EQ(entrances, 0) << "no second entrance";
    // The subscription refers to the local `entrances`, so it is ended before that goes out of
    // scope.
    watch.Dispose();
}

// A player who quits while a claimed gift's coins are in the air, or while the offline income
// counts down, finds all of it in the next game.
TEST_F(RewardGame, QuittingWhileRewardsAreOnTheirWayKeepsThemInTheSave) {
    StartWith(
        R"({"HandTutorialShowed": true, "Money": 50, "TutorialFinished": true, "GiftCountdownTimer": 2})",
        0);
    const int gift = data->GetBaseGiftRewardAmount();
    // The countdown and the popup's opening take up the 3.5 s, and the claim face then runs its
    // full length before the tap.
    app.RunFor(3.5 + PopupGift::ClaimFaceDuration());
    PopupGift* popup = PopupGift::Instance();
    ASSERT_NE(popup, nullptr);
    Tap(popup->ClaimExtraButton());
    ASSERT_EQ(data->Money, 50) << "the coins are still flying";
    // Shown while the gift's coins are in the air, so two unpaid rewards are pending when the game
    // quits.
    PopupOfflineIncome* offline = PopupOfflineIncome::Show(600);
    ASSERT_NE(offline, nullptr);
    offline->ClaimExtraButton()->Click();
    app.RunFor(0.8);
    ASSERT_LT(data->Money, 50 + 1800) << "the pay-out is under way";

    // Quitting has to settle both: the whole doubled gift, of which nothing is paid yet, and
    // whatever is left of the 1800.
    app.Quit();
    std::string error;
    auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
    ASSERT_NE(store, nullptr) << error;
    const nlohmann::json saved =
        nlohmann::json::parse(store->GetString("GameplayData").value_or(""), nullptr, false);
    // Read from the reopened store and not from memory. The default of -1 makes a missing key
    // fail.
    EXPECT_EQ(saved.value("Money", -1), 50 + 2 * gift + 1800);
    EXPECT_EQ(saved.value("GiftClaimedCount", -1), 1);
}

}  // namespace
