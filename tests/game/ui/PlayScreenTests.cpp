#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/MoneyUtils.h"
#include "game/persistence/GameplayData.h"
#include "game/startup/GameHost.h"
#include "game/ui/PlayScreen.h"
#include "support/SourceDir.h"

namespace {

// A start over the shipped data: once the carnivore zone has loaded, its start shows the play
// screen from its template.
class PlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        screen = PlayScreen::Instance();
        ASSERT_NE(screen, nullptr);
        data = GameplayManager::Instance()->Data();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override { app.Quit(); }

    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    PlayScreen* screen = nullptr;
    Faunel::Data::GameplayData* data = nullptr;
};

TEST_F(PlayScreenTest, TheCounterFollowsTheMoney) {
    ASSERT_NE(screen->MoneyLabel(), nullptr);
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    for (int amount : {7, 1234, 98765}) {
        data->AddMoney(amount);
        EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2))
            << amount;
    }
    EXPECT_EQ(PlayScreen::Show(), screen) << "one screen at a time";
}

TEST_F(PlayScreenTest, ShortOfMoneyShakesTheCounterAndASecondShakeStartsFromItsPlace) {
    RectTransform* frame = screen->MoneyContainer();
    ASSERT_NE(frame, nullptr);
    const glm::vec2 rest = frame->AnchoredPosition;
    data->NotifyInsufficientMoney();
    float moved = 0.0f;
    for (int i = 0; i < 12; ++i) {
        app.Frame();
        moved = std::max(moved, glm::length(frame->AnchoredPosition - rest));
    }
    EXPECT_GT(moved, 1.0f);
    EXPECT_LE(moved, PlayScreen::ShakeStrength + 1e-3f);
    // Again mid-shake: the new shake starts at the rest place, and the frame ends there.
    data->NotifyInsufficientMoney();
    EXPECT_EQ(frame->AnchoredPosition, rest);
    app.RunFor(PlayScreen::ShakeDuration + 0.1);
    EXPECT_EQ(frame->AnchoredPosition, rest);
}

TEST_F(PlayScreenTest, HiddenAndShownAgainItListensAgain) {
    screen->GetGameObject()->SetActive(false);
    data->AddMoney(40);
    EXPECT_NE(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    screen->GetGameObject()->SetActive(true);
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
    data->AddMoney(2);
    EXPECT_EQ(screen->MoneyLabel()->GetText(), MoneyUtils::FormatMoney(data->Money, 2));
}

TEST_F(PlayScreenTest, TheScreenGoesWithTheZoneAndStopsListening) {
    Object::Destroy(screen->GetGameObject());
    app.Frame();
    EXPECT_EQ(PlayScreen::Instance(), nullptr);
    data->AddMoney(5);
    data->NotifyInsufficientMoney();
    app.Frame();
}

}  // namespace
