/*
 * Runs the whole game headed for its play screen, shows the rating popup over it and works the
 * popup by calling Click on its buttons. The platform's URL opener is replaced by one that stores
 * each address in `opened`, so a test can tell a rating that leads outside from one that stays in
 * the game. The tests follow one popup object from opening through rating and closing to being
 * shown again, and check the shared popup flag and the popup stack beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupRating.h"
#include "support/SourceDir.h"

namespace {

// The shipped game once the carnivore zone has started, with the rating popup of its templates.
class RatingPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the host starts, so an address opened during the start would be
        // recorded too.
        Platform::SetUrlOpener([this](std::string_view url) { opened.emplace_back(url); });
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        popup = PopupRating::Show();
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        app.Quit();
        // The opener captured `this`, so it has to go before the fixture and its `opened` list are
        // destroyed.
        Platform::SetUrlOpener(nullptr);
    }

    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (int i = 0; i < popup->StarCount(); ++i) lit.push_back(popup->IsStarLit(i));
        return lit;
    }

    // Declared before `host`, whose initialiser reads `dir.path`.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    PopupRating* popup = nullptr;
    std::vector<std::string> opened;
};

TEST_F(RatingPopup, OpensWithEveryStarLitOverTheZoo) {
    EXPECT_EQ(popup->StarCount(), 5);
    EXPECT_EQ(Lit(), std::vector<bool>(5, true));
    EXPECT_EQ(popup->RatingValue(), PopupRating::TopRating);
    EXPECT_FALSE(popup->IsThanking());
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), popup);
    EXPECT_TRUE(*GameplayManager::Instance()->IsPopupShowing) << "no thief while it is open";
}

TEST_F(RatingPopup, AStarLightsItselfAndThoseBeforeAndFewerThanFiveGoNowhere) {
    popup->StarButton(2)->Click();
    EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, false, false}));
    // The value is the index of the last lit star, counted from zero: star 2 lights three stars
    // and gives 2.
    EXPECT_EQ(popup->RatingValue(), 2);
    popup->RateButton()->Click();
    EXPECT_TRUE(popup->IsThanking());
    EXPECT_TRUE(opened.empty()) << "the game stays where it is";
}

TEST_F(RatingPopup, FiveStarsOpenTheStorePageAndClosingLowersTheFlag) {
    // Lowering the rating first makes the click on star 4 raise it again, instead of confirming
    // the state the popup opened in.
    popup->StarButton(0)->Click();
    popup->StarButton(4)->Click();
    popup->RateButton()->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("org.menagerie.game"), std::string::npos) << opened[0];
    EXPECT_TRUE(popup->IsThanking());
    popup->Close();
    EXPECT_FALSE(*GameplayManager::Instance()->IsPopupShowing);
    EXPECT_EQ(PopupRating::Instance(), nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);
    // The flag, the instance and the popup stack are checked right after Close; the object's own
    // deactivation is checked a frame later.
    app.Frame();
    EXPECT_FALSE(popup->GetGameObject()->ActiveSelf());

    // Shown again, it asks again from five stars.
    ASSERT_EQ(PopupRating::Show(), popup);
    EXPECT_EQ(Lit(), std::vector<bool>(5, true));
    EXPECT_FALSE(popup->IsThanking());
    popup->StarButton(1)->Click();
    EXPECT_EQ(popup->RatingValue(), 1) << "each star is wired once";
}

}  // namespace
