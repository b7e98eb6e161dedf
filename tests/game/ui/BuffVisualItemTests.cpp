/*
 * Tests the buff icon in three settings: its text formatting alone, icons spawned by hand in the
 * running play screen, and a zone run in which an offer appears by itself. An icon starts as an
 * offer, its button applies the registered buff, OnStartApply turns it to the applied face,
 * OnUpdate feeds the countdown and Remove takes it away. The hand-driven tests make these calls
 * themselves, in that order, while the zone run expects the game to make them. Screen size, input
 * sources and tallies are global, so the tests restore or reset those they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/startup/GameHost.h"
#include "game/ui/BuffVisualItem.h"
#include "game/ui/PlayScreen.h"
#include "game/upgrades/BuffManager.h"
#include "support/SourceDir.h"

namespace {

// Whole minutes drop the seconds and take a singular or plural word, while anything else keeps
// both parts, even a zero minute: 90 s is 1m 30s and 45 s is 0m 45s.
TEST(BuffVisualItemText, DurationsAndCountdowns) {
    const std::pair<float, const char*> durations[] = {{30.0f, "0m 30s"},
                                                       {120.0f, "2 mins"},
                                                       {60.0f, "1 min"},
                                                       {90.0f, "1m 30s"},
                                                       {45.0f, "0m 45s"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(BuffVisualItem::HumanizeDuration(seconds), text) << seconds;
    // The countdown cuts fractions off, so 29.6 gives 00:29, and stops at zero for negative times.
    // It has no hours: 3725 s is 62 min 5 s, and the minutes wrap to 02.
    const std::pair<float, const char*> countdowns[] = {
        {29.6f, "00:29"}, {30.0f, "00:30"}, {3725.0f, "02:05"}, {0.2f, "00:00"}, {-1.0f, "00:00"}};
    for (const auto& [seconds, text] : countdowns)
        EXPECT_EQ(BuffVisualItem::CountdownText(seconds), text) << seconds;
}

// Counts applications and does nothing else. In particular it does not tell the icon that the buff
// has started, so a test using it must call OnStartApply itself.
struct CountingBuff final : IBuffInstance {
    int Applied = 0;
    void Apply() override { ++Applied; }
};

// A pointer tap at one screen point: pressed on one frame, let go on the next.
class OneTap final : public IInputSource {
public:
    glm::vec2 At{0.0f};
    // What the next sample reports: 2 is the press, 1 the release, and 0 nothing.
    int Step = 0;
    void Sample(double, InputState& state) override {
        // An idle source leaves the state untouched, so it does not disturb what other sources
        // report.
        if (Step == 0) return;
        state.HasPointer = true;
        state.PointerPosition = At;
        if (Step == 2) {
            state.PointerPressed = state.PointerHeld = true;
            Step = 1;
        } else {
            state.PointerReleased = true;
            Step = 0;
        }
    }
    void Tap(glm::vec2 at) {
        At = at;
        Step = 2;
    }
};

// The play screen's buff row of the shipped game.
class BuffIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The play screen comes up some frames after the start, so it is polled for at most 120
        // frames instead of being expected at once.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        container = app.GetWorld().FindObjectOfType<BuffVisualItemContainer>();
        ASSERT_NE(container, nullptr);
    }
    // Members are destroyed after TearDown, so the application quits while the host and its
    // temporary directory still exist.
    void TearDown() override { app.Quit(); }

    // Fills in just the type and the duration, leaving the rest of the config at its defaults. The
    // result is null if the container yields no BuffVisualItem.
    BuffVisualItem* Spawn(BuffType type, bool isFree, float duration = 30.0f) {
        BuffConfig config;
        config.Type = type;
        config.Duration = duration;
        return dynamic_cast<BuffVisualItem*>(container->SpawnBuff(config, isFree));
    }
    // A node under an inactive parent counts as hidden, and so does a path that does not exist, so
    // a renamed child reads as not shown.
    static bool Shown(const char* path, const BuffVisualItem* item) {
        const ::Transform* node = item->GetTransform()->Find(path);
        return node && node->GetGameObject()->ActiveInHierarchy();
    }

    // Has to be declared before the host, whose initializer reads its path: members are built in
    // the order of declaration and destroyed in reverse.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    BuffVisualItemContainer* container = nullptr;
};

TEST_F(BuffIconTest, EachTypeHasItsSlotInTheTopRightRowAndAFreshIconReplacesTheOld) {
    // Listed from right to left as they stand on the screen, which the loop below relies on when
    // it compares neighbours.
    const BuffType types[] = {BuffType::VisitorPeakHour, BuffType::XIncome, BuffType::StaffSpeedup};
    for (BuffType type : types) ASSERT_NE(Spawn(type, false), nullptr);
    const RectTransform* money = PlayScreen::Instance()->MoneyContainer();
    ASSERT_NE(money, nullptr);
    const glm::vec2 phone = UIScreen::Size();
    for (glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(3840, 2160)}) {
        SCOPED_TRACE(std::to_string(screen.x));
        UIScreen::SetSize(screen);
        // Sizes follow the screen height against 1080: an icon 120 wide measures 80 pixels at a
        // height of 720 and 240 at 2160.
        const float scale = screen.y / 1080.0f;
        const UIRect counter = money->ScreenRect();
        // Starting from the right screen edge lets the first icon pass through the same comparison
        // as the others.
        float previousLeft = screen.x;
        for (BuffType type : types) {
            BuffVisualItem* item = container->ItemOf(type);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->Type(), type);
            const UIRect rect = item->GetGameObject()->GetComponent<RectTransform>()->ScreenRect();
            // Left of the one before, along the top, inside the screen and clear of the money.
            EXPECT_LT(rect.Max.x, previousLeft);
            EXPECT_GT(rect.Min.x, counter.Max.x);
            EXPECT_LE(rect.Max.y, screen.y);
            EXPECT_GT(rect.Min.y, screen.y * 0.8f);
            EXPECT_NEAR(rect.Size().x, 120.0f * scale, 1.0f);
            previousLeft = rect.Min.x;
        }
    }
    // The size is static and would otherwise carry over into later tests.
    UIScreen::SetSize(phone);

    Ref<BuffVisualItem> old = container->ItemOf(BuffType::XIncome);
    BuffVisualItem* fresh = Spawn(BuffType::XIncome, true);
    app.Frame();
    EXPECT_FALSE(old.Get());
    // Removing the old icon must not empty the slot, which by now belongs to the new one.
    EXPECT_EQ(container->ItemOf(BuffType::XIncome), fresh);
}

TEST_F(BuffIconTest, TheOfferShowsItsDurationAndMarkThenTheAppliedFaceCountsDown) {
    BuffVisualItem* item = Spawn(BuffType::VisitorPeakHour, true, 120.0f);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->DurationText(), nullptr);
    EXPECT_EQ(item->DurationText()->GetText(), "2 mins");
    EXPECT_TRUE(Shown("IdleLayer", item));
    EXPECT_FALSE(Shown("AppliedLayer", item));
    EXPECT_TRUE(Shown("IdleLayer/RedDot", item));
    EXPECT_FALSE(Shown("IdleLayer/AdsIcon", item));
    item->SetFreeState(false);
    EXPECT_FALSE(Shown("IdleLayer/RedDot", item));
    EXPECT_TRUE(Shown("IdleLayer/AdsIcon", item));

    // Now and then the offer shakes to be noticed, and comes back to its place.
    auto* idle =
        item->GetTransform()->Find("IdleLayer")->GetGameObject()->GetComponent<RectTransform>();
    const glm::vec2 rest = idle->AnchoredPosition;
    // The offer is expected to be still at 9.5 s and to shake within the following second. The
    // largest offset over 60 frames is kept, since a single frame could catch the shake as it
    // passes through its rest position.
    app.RunFor(9.5);
    EXPECT_EQ(idle->AnchoredPosition, rest);
    float moved = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        app.Frame();
        moved = std::max(moved, glm::length(idle->AnchoredPosition - rest));
    }
    EXPECT_GT(moved, 1.0f);
    EXPECT_LE(moved, BuffVisualItem::ShakeStrength + 1e-3f);
    app.RunFor(0.4);
    // The comparison is exact, so the shake has to end on the stored position and repeated shakes
    // cannot make the icon drift.
    EXPECT_EQ(idle->AnchoredPosition, rest);

    item->OnStartApply();
    EXPECT_FALSE(Shown("IdleLayer", item));
    EXPECT_TRUE(Shown("AppliedLayer", item));
    // The fraction is dropped, and 95 s is 1 min 35 s.
    item->OnUpdate(95.4f);
    EXPECT_EQ(item->RemainingTimeLabel()->GetText(), "01:35");

    Ref<BuffVisualItem> ref = item;
    item->Remove();
    // A second removal before the frame has run must be harmless.
    item->Remove();
    app.Frame();
    EXPECT_FALSE(ref.Get());
}

TEST_F(BuffIconTest, ATapTakesTheBuffFreeOrThroughTheRewardOfferAndOnlyOnce) {
    // Both routes end in one application of the buff within the click itself, as no frame runs
    // before the count is read.
    for (bool isFree : {true, false}) {
        SCOPED_TRACE(isFree ? "free" : "reward offer");
        BuffVisualItem* item = Spawn(BuffType::XIncome, isFree);
        ASSERT_NE(item, nullptr);
        auto buff = std::make_shared<CountingBuff>();
        item->RegisterBuffInstance(buff);
        ASSERT_NE(item->UseButton(), nullptr);
        item->UseButton()->Click();
        EXPECT_EQ(buff->Applied, 1);
        item->OnStartApply();
        item->UseButton()->Click();
        EXPECT_EQ(buff->Applied, 1) << "a running buff is not taken again";
    }
    // Only the reward offer is reported, with the type's name.
    int reported = 0;
    // Lines without an event name fall back to an empty string and do not match. The loop above
    // took one free buff and one through the offer, so a single report is expected.
    for (const auto& line : FlowFixture::ReadJsonLines(dir.path / "analytics.jsonl"))
        if (line.value("event", "").find("use_buff") != std::string::npos) {
            ++reported;
            EXPECT_EQ(line["parameters"].begin().value(), "XIncome");
        }
    EXPECT_EQ(reported, 1);
    // An icon whose buff is gone is inert.
    BuffVisualItem* orphan = Spawn(BuffType::StaffSpeedup, true);
    {
        // This pointer dies with the block, so the icon must not be what keeps the buff alive. The
        // click then has nothing to apply and only has to return normally.
        auto buff = std::make_shared<CountingBuff>();
        orphan->RegisterBuffInstance(buff);
    }
    orphan->UseButton()->Click();
}

// The shipped carnivore zone just after the tutorial, past the level at which buffs are offered.
class BuffZoneRun : public ZoneRun {
protected:
    std::string Save() const override { return AfterTheTutorialSave; }
};

TEST_F(BuffZoneRun, AnOfferAppearsATapTakesItAndItsBoostEndsWithItsTime) {
    const GameplayConfig* config = manager->Config();
    ASSERT_NE(config, nullptr);
    // Checks the precondition first: if the required level rose above that of the save, the test
    // would stop here instead of waiting in vain for an offer.
    ASSERT_GE(manager->Data()->UnlockProgressLevel, config->Buff.BuffSpawnProgressLevel);
    auto* container = app.GetWorld().FindObjectOfType<BuffVisualItemContainer>();
    ASSERT_NE(container, nullptr);
    RunTally::Reset();

    BuffVisualItem* offer = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            // The assignment inside the condition is intended: it keeps the first icon found. Any
            // of the three types may come up, so the checks below depend on the type of the offer.
            for (BuffType type :
                 {BuffType::VisitorPeakHour, BuffType::XIncome, BuffType::StaffSpeedup})
                if ((offer = container->ItemOf(type))) return true;
            return false;
        },
        BuffManager::FirstSpawnDelay + 2.0f));
    const BuffType type = offer->Type();
    auto flag = [&] {
        switch (type) {
            case BuffType::VisitorPeakHour:
                return manager->BuffPeakHourState();
            case BuffType::XIncome:
                return manager->BuffXIncomeState();
            case BuffType::StaffSpeedup:
                return manager->BuffStaffSpeedupState();
        }
        return false;
    };
    EXPECT_EQ(offer->IsFree(), type == BuffType::VisitorPeakHour) << "the first peak hour is free";
    EXPECT_FALSE(flag());

    // The input system owns the source, and the raw pointer is good only until RemoveSource. Two
    // frames must run before that, one for the press and one for the release.
    auto* tap = static_cast<OneTap*>(Input::AddSource(std::make_unique<OneTap>()));
    tap->Tap(
        offer->UseButton()->GetGameObject()->GetComponent<RectTransform>()->ScreenRect().Center());
    app.Frame();
    app.Frame();
    Input::RemoveSource(tap);
    EXPECT_TRUE(flag()) << EnumToString(type) << " taken by the tap";
    EXPECT_TRUE(offer->IsApplied());
    EXPECT_EQ(RunTally::Get("buffsTaken"), 1);
    EXPECT_TRUE(manager->Data()->BuffFreeOfferUsed);

    const float duration = config->Buff.GetItem(type)->Duration;
    // Stops about 1 s before the end, where the boost must still hold. The next 1.5 s go about
    // half a second past it.
    app.RunFor(duration - 1.0);
    EXPECT_TRUE(flag());
    EXPECT_NE(offer->RemainingTimeLabel()->GetText(), "");
    Ref<BuffVisualItem> icon = offer;
    app.RunFor(1.5);
    EXPECT_FALSE(flag()) << "the boost ends with its time";
    EXPECT_FALSE(icon.Get()) << "and its icon goes";
}

}  // namespace
