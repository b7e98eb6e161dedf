/*
 * Runs the play screen inside the whole game, which GameHost starts over the source tree's data
 * with a temporary directory. The tests change the money or send a notice through GameplayData,
 * and the open screen answers by updating its label or shaking its counter. Closing or destroying
 * the screen has to end that link, and showing it again has to restore it. The notification icon's
 * tests build on the same fixture, since the icon belongs to the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/MoneyUtils.h"
#include "game/persistence/GameplayData.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/JoystickTutorialPanel.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupSetting.h"
#include "support/SourceDir.h"

namespace {

// A start over the shipped data: once the carnivore zone has loaded, its start shows the play
// screen from its template.
class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // Loading takes a number of frames. The loop stops as soon as the screen exists, and the
        // limit turns a start that never gets there into a failed assertion instead of a hang.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        screen = PlayScreen::Instance();
        ASSERT_NE(screen, nullptr);
        data = GameplayManager::Instance()->Data();
        ASSERT_NE(data, nullptr);
    }
    // Quits while the host and the directory still exist, before the members are destroyed.
    void TearDown() override { app.Quit(); }

    // Declared first because the host is built from its path; members are destroyed in reverse, so
    // the host and the application go before the directory.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    PlayScreen* screen = nullptr;
    Faunel::Data::GameplayData* data = nullptr;
};

TEST_F(PlayScreenTest, TheCounterFollowsTheMoney) {
    ASSERT_NE(screen->MoneyLabel(), nullptr);
    // Holds before any change in money, so the screen fills the label when it is shown and does
    // not wait for a first notice.
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    for (int amount : {7, 1234, 98765}) {
        data->AddMoney(amount);
        // No frame runs in between: the label has to change within AddMoney itself. The amounts
        // add up over the loop.
        EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2))
            << amount;
    }

    // Each zone start builds the screen anew; the one before goes.
    Ref<PlayScreen> first = screen;
    // Unlike NewPanel, which hands back a kept instance, this replaces the screen. The old one is
    // looked for after a frame, through a Ref that turns null when it is destroyed.
    PlayScreen* second = PlayScreen::Show();
    app.Frame();
    EXPECT_FALSE(first.Get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PlayScreen::Instance(), second);
    // The replaced screen's entry has left the stack too, so going back cannot lead to it.
    EXPECT_EQ(GUIManager::Instance()->ScreenStack().size(), 1u);
    EXPECT_EQ(second->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
}

TEST_F(PlayScreenTest, ShortOfMoneyShakesTheCounterAndASecondShakeStartsFromItsPlace) {
    RectTransform* frame = screen->MoneyContainer();
    ASSERT_NE(frame, nullptr);
    const glm::vec2 rest = frame->AnchoredPosition;
    data->NotifyInsufficientMoney();
    float moved = 0.0f;
    // Keeps the largest distance seen, since a shaking frame may pass close to its rest place on
    // any one frame. The loop is short so that the next notice arrives mid-shake.
    for (int i = 0; i < 12; ++i) {
        app.Frame();
        moved = std::max(moved, glm::length(frame->AnchoredPosition - rest));
    }
    EXPECT_GT(moved, 1.0f);
    EXPECT_LE(moved, PlayScreen::ShakeStrength + 1e-3f);
    // Again mid-shake: the new shake starts at the rest place, and the frame ends there.
    data->NotifyInsufficientMoney();
    // Compared before another frame runs. Were the displaced position taken as the new rest place,
    // the counter would drift a little with every interrupted shake.
    EXPECT_EQ(frame->AnchoredPosition, rest);
    app.RunFor(PlayScreen::ShakeDuration + 0.1);
    EXPECT_EQ(frame->AnchoredPosition, rest);
}

TEST_F(PlayScreenTest, ClosedAndShownAgainItListensAgain) {
    screen->Close();
    EXPECT_FALSE(screen->GetGameObject()->ActiveSelf());
    // Instance gives null for a closed screen even though the object is kept.
    EXPECT_EQ(PlayScreen::Instance(), nullptr);
    data->AddMoney(40);
    // The label keeps its old text while closed. The check relies on 40 being enough to change the
    // formatted amount.
    EXPECT_NE(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    UIPanel* again = GUIManager::Instance()->NewPanel(UI_PANEL::PlayScreen);
    ASSERT_EQ(again, screen) << "kept for reuse";
    again->OnAppear();
    // OnAppear refreshes the label with what was missed; the next AddMoney then shows that the
    // subscription is back as well.
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    data->AddMoney(2);
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
}

TEST_F(PlayScreenTest, TheSettingsButtonOpensTheSettingsPopupOverTheZoo) {
    ASSERT_NE(screen->SettingButton(), nullptr);
    screen->SettingButton()->Click();
    PopupSetting* popup = PopupSetting::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), popup);
    EXPECT_EQ(PlayScreen::Instance(), screen) << "the screen stays under the popup";
    popup->Close();
    // The popup is closed first, so a popup found after the next click could only come from that
    // click.
    screen->Close();
    screen->SettingButton()->Click();
    EXPECT_EQ(PopupSetting::Instance(), nullptr) << "a closed screen's button is let go";
}

// A pointer pressed down on one frame, somewhere on the zoo.
class OnePress final : public IInputSource {
public:
    bool Pending = false;
    void Sample(double, InputState& state) override {
        // Returns without touching the state on frames with no press, so the source adds nothing
        // of its own there.
        if (!std::exchange(Pending, false)) return;
        state.HasPointer = true;
        state.PointerPosition = {640.0f, 360.0f};
        state.PointerPressed = state.PointerHeld = true;
    }
};

TEST_F(PlayScreenTest, ANewPlayerSeesTheJoystickHintUntilTheFirstPressAndNeverAgain) {
    ASSERT_FALSE(data->HandTutorialShowed);
    // Searches anew at each call, because the hint comes and goes during the test.
    auto hints = [&] { return app.GetWorld().FindObjectsOfType<JoystickTutorialPanel>(); };
    ASSERT_EQ(hints().size(), 1u);
    Ref<JoystickTutorialPanel> hint = hints().front();
    // Two seconds without input show that the hint has no timer of its own.
    app.RunFor(2.0);
    EXPECT_TRUE(hint.Get()) << "it waits for the player";

    auto* press = static_cast<OnePress*>(Input::AddSource(std::make_unique<OnePress>()));
    press->Pending = true;
    app.Frame();
    EXPECT_TRUE(hint->IsDismissing());
    // Marked at the press and not at the end of the fade, so leaving the game mid-fade does not
    // bring the hint back.
    EXPECT_TRUE(data->HandTutorialShowed) << "marked (and saved) at the press";
    app.RunFor(JoystickTutorialPanel::FadeDuration + 0.1);
    EXPECT_FALSE(hint.Get()) << "faded out and gone";
    // Once removed, the source is no longer the test's to use, so press must not be touched after
    // this.
    Input::RemoveSource(press);

    PlayScreen::Show();
    app.Frame();
    EXPECT_TRUE(hints().empty()) << "a player who has walked is not shown it again";
}

TEST_F(PlayScreenTest, TheScreenGoesWithTheZoneAndStopsListening) {
    Object::Destroy(screen->GetGameObject());
    app.Frame();
    EXPECT_EQ(PlayScreen::Instance(), nullptr);
    // No assertion follows: the test passes if these notices do not reach the destroyed screen.
    data->AddMoney(5);
    data->NotifyInsufficientMoney();
    app.Frame();
}

// The icon the ATM announces its paid offers with, as the screen's panels hand it out.
class NotificationIconTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        auto* screens = app.GetWorld().FindObjectOfType<IGameplayScreens>();
        ASSERT_NE(screens, nullptr);
        icon = dynamic_cast<NotificationIcon*>(screens->NotificationIcon());
        ASSERT_NE(icon, nullptr);
        // The same icon must come through the interface that the game uses and from the screen
        // directly.
        ASSERT_EQ(icon, screen->NotificationIcon());
        rect = icon->GetGameObject()->GetComponent<RectTransform>();
        // The icon slides between these two points. Comparing with them instead of fixed numbers
        // lets the layout move without breaking the tests.
        idle = screen->GetTransform()
                   ->Find("NotificationIdlePoint")
                   ->GetGameObject()
                   ->GetComponent<RectTransform>();
        hidden = screen->GetTransform()
                     ->Find("NotificationHidePoint")
                     ->GetGameObject()
                     ->GetComponent<RectTransform>();
        graphics = icon->GetTransform()->Find("Graphics")->GetGameObject();
    }
    NotificationIcon* icon = nullptr;
    RectTransform* rect = nullptr;
    RectTransform* idle = nullptr;
    RectTransform* hidden = nullptr;
    GameObject* graphics = nullptr;
};

TEST_F(NotificationIconTest, SlidesInWhenShownAndOutWhenPressedRunningTheCallbackOnce) {
    EXPECT_TRUE(icon->IsHidden());
    EXPECT_FALSE(graphics->ActiveSelf());
    EXPECT_EQ(rect->AnchoredPosition, hidden->AnchoredPosition);

    int pressed = 0;
    icon->Show([&] { ++pressed; });
    EXPECT_TRUE(graphics->ActiveSelf());
    app.RunFor(NotificationIcon::ShowDuration + 0.1);
    EXPECT_EQ(rect->AnchoredPosition, idle->AnchoredPosition);

    icon->NotificationButton()->Click();
    EXPECT_EQ(pressed, 1);
    // The state turns hidden at the press, while the graphics stay on until the slide out is over.
    EXPECT_TRUE(icon->IsHidden());
    EXPECT_TRUE(graphics->ActiveSelf()) << "still sliding out";
    app.RunFor(NotificationIcon::HideDuration + 0.1);
    EXPECT_EQ(rect->AnchoredPosition, hidden->AnchoredPosition);
    EXPECT_FALSE(graphics->ActiveSelf());
    // The first press used up the callback, so a second click leaves the count at 1.
    icon->NotificationButton()->Click();
    EXPECT_EQ(pressed, 1);
}

TEST_F(NotificationIconTest, HidingTwiceDoesNothingMoreAndForgetsTheCallback) {
    int pressed = 0;
    icon->Show([&] { ++pressed; });
    // With true the icon is put away at once; the checks below run without a frame in between.
    icon->Hide(true);
    EXPECT_EQ(rect->AnchoredPosition, hidden->AnchoredPosition);
    EXPECT_FALSE(graphics->ActiveSelf());
    // A second hide mid-slide leaves the slide alone: it ends when the first would.
    icon->Show([&] { ++pressed; });
    app.RunFor(NotificationIcon::ShowDuration + 0.1);
    icon->Hide(false);
    // The check comes 0.2 + 0.25 = 0.45 seconds after the first hide. Had the second hide
    // restarted the slide, it would have had only 0.25 seconds by then.
    app.RunFor(0.2);
    icon->Hide(false);
    app.RunFor(0.25);
    EXPECT_EQ(rect->AnchoredPosition, hidden->AnchoredPosition);
    EXPECT_FALSE(graphics->ActiveSelf());
    icon->NotificationButton()->Click();
    // Neither callback ran: both hides, the immediate and the sliding one, drop what Show was
    // given.
    EXPECT_EQ(pressed, 0);
}

// While any popup is open the zoo holds its thieves and its guide: a gift opening over the
// settings and closing again leaves the flag up until the settings close too.
TEST_F(PlayScreenTest, ThePopupFlagStaysUpUntilTheLastPopupCloses) {
    GameplayManager* registry = GameplayManager::Instance();
    PopupSetting* settings = PopupSetting::Show();
    ASSERT_NE(settings, nullptr);
    PopupGift* gift = PopupGift::Show(true);
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(*registry->IsPopupShowing);
    gift->Close();
    // A second lets the gift's exit finish, so the flag is read when only the settings remain.
    app.RunFor(1.0);
    EXPECT_TRUE(*registry->IsPopupShowing) << "the settings are still open";
    settings->Close();
    app.RunFor(1.0);
    EXPECT_FALSE(*registry->IsPopupShowing);
}

}  // namespace
