#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIScreen.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/staff/StaffedZoneSave.h"
#include "game/startup/GameHost.h"
#include "game/ui/BuffVisualItem.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PlayerUpgradeButton.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupMap.h"
#include "game/ui/PopupOfflineIncome.h"
#include "game/ui/PopupPlayerManage.h"
#include "game/ui/PopupRating.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupStaffManage.h"
#include "game/ui/ShopButton.h"
#include "game/ui/StaffHireItem.h"
#include "game/ui/TabGroup.h"
#include "game/ui/UpgradeItem.h"
#include "game/ui/ZoneSelectContainer.h"
#include "game/world/GameplayInterfaces.h"
#include "support/SourceDir.h"

// The running game in a real window, its interface worked the way a person works it: the mouse
// pressed on what the screen shows, and what changed looked for in the game and in its store.
// With MENAGERIE_SCREENSHOT_DIR set, each panel is photographed there as it stands open.
namespace {

class InterfaceTour : public ::testing::Test {
protected:
    void SetUp() override {
        options = TestWindowOptions(1280, 720);
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            // Xvfb: a window of the X server, shown as a player's would be.
            options.VideoDriver = "x11";
            options.Hidden = false;
        }
        render = RenderSystem::Create(app, options);
        SKIP_WITHOUT_GL(render, options);
        input = std::make_unique<DesktopInput>(*render);
        std::string iconError;
        ASSERT_TRUE(
            render->Interface().LoadIconTable(SourceDir() + "/data/config/icons.json", iconError))
            << iconError;
        if (const std::string gameplay = GameplaySave(); !gameplay.empty()) {
            std::string storeError;
            auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, storeError);
            ASSERT_NE(store, nullptr) << storeError;
            store->SetString("GameplayData", gameplay);
            store->SetString("GameData", UserSave());
            ASSERT_TRUE(store->Flush());
        }
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        for (int i = 0; i < 200 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        app.RunFor(1.0);
    }
    void TearDown() override {
        if (!render) return;
        app.Quit();
        input.reset();
    }

    // The store the game starts from; empty for a new game.
    virtual std::string GameplaySave() const { return ""; }
    virtual std::string UserSave() const { return "{}"; }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event Mouse(Uint32 type, glm::vec2 window) {
        return MouseEvent(type, int(window.x), int(window.y));
    }
    // A point of an element in window coordinates (from the top-left), `share` across its
    // rectangle from the bottom-left.
    static glm::vec2 WindowPoint(const RectTransform* rect, glm::vec2 share = {0.5f, 0.5f}) {
        const UIRect r = rect->ScreenRect();
        const glm::vec2 screen = r.Min + share * r.Size();
        return {screen.x, UIScreen::Size().y - screen.y};
    }
    // A click: down and up a frame apart, then the game's answer.
    void Tap(const Component* target, glm::vec2 share = {0.5f, 0.5f}, double settle = 0.6) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << target->GetGameObject()->Name();
        const glm::vec2 at = WindowPoint(rect, share);
        Push(Mouse(SDL_MOUSEBUTTONDOWN, at));
        app.Frame();
        Push(Mouse(SDL_MOUSEBUTTONUP, at));
        app.RunFor(settle);
    }
    // The same with a finger on a touch screen, which SDL reports in fractions of the window.
    void TouchTap(const Component* target, double settle = 0.6) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        const glm::vec2 at = WindowPoint(rect) / UIScreen::Size();
        SDL_Event e{};
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        e.type = SDL_FINGERDOWN;
        Push(e);
        app.Frame();
        e.type = SDL_FINGERUP;
        Push(e);
        app.RunFor(settle);
    }
    void Drag(const Component* target, glm::vec2 fromShare, glm::vec2 toShare) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        const glm::vec2 from = WindowPoint(rect, fromShare), to = WindowPoint(rect, toShare);
        Push(Mouse(SDL_MOUSEBUTTONDOWN, from));
        app.Frame();
        for (int step = 1; step <= 8; ++step) {
            Push(Mouse(SDL_MOUSEMOTION, from + (to - from) * (float(step) / 8.0f)));
            app.Frame();
        }
        Push(Mouse(SDL_MOUSEBUTTONUP, to));
        app.RunFor(0.3);
    }
    // The frame as it stands, kept as docs would show it when asked for.
    void Photograph(const std::string& name) {
        const char* folder = std::getenv("MENAGERIE_SCREENSHOT_DIR");
        const std::filesystem::path path =
            (folder && *folder ? std::filesystem::path(folder) : dir.path) / (name + ".png");
        render->RequestScreenshot(path.string());
        // Taken with the next frame drawn (a busy machine may skip one).
        for (int i = 0; i < 30 && render->ScreenshotPending(); ++i) app.Frame();
        EXPECT_FALSE(render->ScreenshotPending()) << path;
        EXPECT_TRUE(render->LastScreenshotWritten()) << path;
    }
    nlohmann::json Stored(const char* key) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
        const std::string text = store ? store->GetString(key).value_or("") : "";
        return nlohmann::json::parse(text, nullptr, false);
    }
    static PlayScreen* Play() { return PlayScreen::Instance(); }

    FlowFixture::TempDir dir;
    Application app;
    Window::Options options;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<DesktopInput> input;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
};

// A new game: the settings, the map, the zone selector and the rating prompt.
TEST_F(InterfaceTour, SettingsMapZonesAndRating) {
    // A volume dragged is heard at once and saved when the popup closes.
    Tap(Play()->SettingButton());
    PopupSetting* settings = PopupSetting::Instance();
    ASSERT_NE(settings, nullptr) << "the settings button opens the settings";
    IGameplaySession* session = IGameplaySession::Current();
    ASSERT_NE(session, nullptr);
    Drag(settings->MusicSlider(), {0.9f, 0.5f}, {0.25f, 0.5f});
    const float music = session->Settings().MusicVolume;
    EXPECT_NEAR(music, 0.25f, 0.05f);
    Photograph("popup-settings");
    Tap(settings->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupSetting::Instance(), nullptr);
    const nlohmann::json stored = Stored("GameData");
    ASSERT_TRUE(stored.contains("Setting")) << stored.dump();
    EXPECT_NEAR(stored["Setting"].value("MusicVolume", -1.0), music, 1e-6);

    // The map: the overhead view while it is open, panned by a drag, gone when closed.
    Tap(Play()->MapButton(), {0.5f, 0.5f}, 1.0);
    PopupMap* map = PopupMap::Instance();
    ASSERT_NE(map, nullptr) << "the map button opens the map";
    IMapCameraController* camera = GameplayManager::Instance()->MapCameraController();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->MapCameraTransform()->GetGameObject()->ActiveInHierarchy());
    const glm::vec3 before = camera->MapCameraTransform()->Position();
    Drag(map->ScrollRect(), {0.5f, 0.5f}, {0.2f, 0.7f});
    EXPECT_GT(glm::length(camera->MapCameraTransform()->Position() - before), 0.5f);
    Photograph("popup-map");
    Tap(map->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupMap::Instance(), nullptr);
    EXPECT_FALSE(camera->MapCameraTransform()->GetGameObject()->ActiveInHierarchy());

    // The zone selector opens beside its button; the other zones are still locked.
    auto* zones = Play()->GetGameObject()->GetComponentInChildren<ZoneSelectContainer>();
    ASSERT_NE(zones, nullptr);
    Tap(zones->ZoneSelectButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_TRUE(zones->IsOpen());
    Photograph("zone-selector");
    Tap(zones->ZoneSelectButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_FALSE(zones->IsOpen());

    // The rating prompt: four stars thank the player without leaving the game; a finger, as on
    // a touch screen, closes it.
    GUIManager::Instance()->ShowRatingPopup();
    app.RunFor(0.6);
    PopupRating* rating = PopupRating::Instance();
    ASSERT_NE(rating, nullptr);
    Photograph("popup-rating");
    Tap(rating->StarButton(3));
    EXPECT_EQ(rating->RatingValue(), 3);
    Tap(rating->RateButton());
    Photograph("popup-rating-thanks");
    TouchTap(rating->CloseButton(), 1.0);
    EXPECT_EQ(PopupRating::Instance(), nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);

    // The window made smaller: the interface is laid out for it at once and still answers
    // the mouse where it is now drawn.
    const UIRect wide = Play()->MoneyContainer()->ScreenRect();
    SDL_SetWindowSize(render->GetWindow().Handle(), 960, 540);
    app.RunFor(0.5);
    ASSERT_EQ(UIScreen::Size(), glm::vec2(960.0f, 540.0f));
    const UIRect narrow = Play()->MoneyContainer()->ScreenRect();
    EXPECT_NEAR(narrow.Width(), wide.Width() * 0.75f, 1.0f);
    EXPECT_NEAR(narrow.Center().x, 480.0f, 1.0f);
    EXPECT_NEAR(narrow.Max.y, wide.Max.y * 0.75f, 1.0f);
    Tap(Play()->SettingButton());
    ASSERT_NE(PopupSetting::Instance(), nullptr) << "the settings button where it is now";
    Tap(PopupSetting::Instance()->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupSetting::Instance(), nullptr);
}

// A player back after an hour away, past the tutorial with money in hand, the feeders' room
// bought: the offline income, a buff, the keeper's and the staff panels, and the gift.
class RewardsTour : public InterfaceTour {
protected:
    std::string GameplaySave() const override {
        std::string save = StaffTest::StaffedZoneSave(11, {StaffTest::FeedStaffRoom});
        const std::string money = "\"Money\": 0";
        save.replace(save.find(money), money.size(), "\"Money\": 3000, \"GiftCountdownTimer\": 30");
        return save;
    }
    std::string UserSave() const override {
        return R"({"User": {"SessionPlayed": 3, "LastTimeLogOut": ")" +
               Clock::Now().AddSeconds(-3900.0).ToIso8601() + R"("}})";
    }
    Faunel::Data::GameplayData& Data() { return *GameplayManager::Instance()->Data(); }
};

TEST_F(RewardsTour, OfflineIncomeABuffThePanelsAndTheGift) {
    constexpr ShopButton::ShopButtonType Buy = ShopButton::ShopButtonType::BuyWithMoney;
    // Back after an hour: the offline income waits to be claimed, three times over by the
    // reward offer.
    for (int i = 0; i < 20 && !PopupOfflineIncome::Instance(); ++i) app.RunFor(0.25);
    PopupOfflineIncome* offline = PopupOfflineIncome::Instance();
    ASSERT_NE(offline, nullptr) << "the offline income popup greets a returning player";
    const int income = offline->IncomeAmount();
    ASSERT_GT(income, 0);
    Photograph("popup-offline-income");
    const int beforeOffline = Data().Money;
    Tap(offline->ClaimExtraButton(), {0.5f, 0.5f}, 4.0);
    EXPECT_EQ(Data().Money, beforeOffline + 3 * income);
    EXPECT_EQ(PopupOfflineIncome::Instance(), nullptr);

    // A buff on offer: a tap starts it.
    auto* buffs = Play()->GetGameObject()->GetComponentInChildren<BuffVisualItemContainer>();
    ASSERT_NE(buffs, nullptr);
    BuffVisualItem* offer = nullptr;
    for (int i = 0; i < 40 && !offer; ++i) {
        for (BuffType type : {BuffType::VisitorPeakHour, BuffType::XIncome, BuffType::StaffSpeedup})
            if (BuffVisualItem* item = buffs->ItemOf(type); item && !item->IsApplied())
                offer = item;
        if (!offer) app.RunFor(0.5);
    }
    ASSERT_NE(offer, nullptr) << "a buff is offered within 20 s";
    const BuffType taken = offer->Type();
    Tap(offer->UseButton(), {0.5f, 0.5f}, 1.0);
    const IGameplayManager* registry = GameplayManager::Instance();
    EXPECT_TRUE(taken == BuffType::VisitorPeakHour ? registry->BuffPeakHourState()
                : taken == BuffType::XIncome       ? registry->BuffXIncomeState()
                                                   : registry->BuffStaffSpeedupState());
    Photograph("play-screen-buff");

    // The keeper's panel from the play screen's button: a level bought for money.
    Tap(Play()->GetGameObject()->GetComponentInChildren<PlayerUpgradeButton>()->ClickArea(),
        {0.5f, 0.5f}, 1.0);
    PopupPlayerManage* player = PopupPlayerManage::Instance();
    ASSERT_NE(player, nullptr) << "the upgrade button opens the keeper's panel";
    ASSERT_FALSE(player->UpgradeItems().empty());
    UpgradeItem* item = player->UpgradeItems().front().Get();
    const int level = item->State()->CurrentUpgradeLevel;
    // The price button turns green once the panel has caught up with the money.
    for (int i = 0; i < 20 && item->BuyButton()->ButtonType() != Buy; ++i) app.RunFor(0.25);
    ASSERT_EQ(item->BuyButton()->ButtonType(), Buy);
    const int moneyBefore = Data().Money;
    Tap(item->BuyButton()->ClickArea());
    EXPECT_EQ(item->State()->CurrentUpgradeLevel, level + 1);
    EXPECT_LT(Data().Money, moneyBefore);
    Photograph("panel-player");
    Tap(player->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupPlayerManage::Instance(), nullptr);

    // The staff panel (its spot on the floor opens it; here the zone's own call): a feeder
    // hired, then the staff upgrades' tab.
    PopupStaffManage* staff = PopupStaffManage::Show(GameplayScene::Carnivore);
    app.RunFor(0.8);
    ASSERT_NE(staff, nullptr);
    StaffHireItem* feeders = nullptr;
    for (const Ref<StaffHireItem>& hire : staff->HireItems())
        if (hire && hire->StateData() && hire->StateData()->StaffCount == 1) feeders = hire.Get();
    ASSERT_NE(feeders, nullptr) << "the feeders' room with its one feeder";
    for (int i = 0; i < 20 && feeders->BuyButton()->ButtonType() != Buy; ++i) app.RunFor(0.25);
    ASSERT_EQ(feeders->BuyButton()->ButtonType(), Buy);
    Tap(feeders->BuyButton()->ClickArea());
    EXPECT_EQ(feeders->StateData()->StaffCount, 2);
    Photograph("panel-staff");
    Tap(staff->Tabs()->Tab(1)->ClickArea());
    EXPECT_EQ(staff->Tabs()->SelectedIndex(), 1);
    Photograph("panel-staff-upgrades");
    Tap(staff->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupStaffManage::Instance(), nullptr);

    // The gift: its icon opens the countdown; when due the popup opens by itself, and the
    // double claim pays twice the gift once its coins have flown to the counter.
    auto* giftIcon = Play()->GetGameObject()->GetComponentInChildren<GiftIcon>();
    ASSERT_NE(giftIcon, nullptr);
    if (Data().GiftCountdownTimer > 3) {
        Tap(giftIcon->IconButton(), {0.5f, 0.5f}, 0.8);
        ASSERT_NE(PopupGift::Instance(), nullptr);
        EXPECT_FALSE(PopupGift::Instance()->HasReward());
        Photograph("popup-gift-countdown");
        Tap(PopupGift::Instance()->CloseButton(), {0.5f, 0.5f}, 1.0);
    }
    for (int i = 0; i < 80 && !(PopupGift::Instance() && PopupGift::Instance()->HasReward()); ++i)
        app.RunFor(0.5);
    PopupGift* gift = PopupGift::Instance();
    ASSERT_NE(gift, nullptr) << "the gift opens by itself when due";
    ASSERT_TRUE(gift->HasReward());
    app.RunFor(3.0);
    Photograph("popup-gift");
    const int amount = Data().GetBaseGiftRewardAmount();
    const int beforeGift = Data().Money;
    Tap(gift->ClaimExtraButton(), {0.5f, 0.5f}, 2.0);
    Photograph("reward-announcement");
    app.RunFor(4.5);
    EXPECT_EQ(Data().Money, beforeGift + 2 * amount);
    EXPECT_EQ(PopupGift::Instance(), nullptr);
}

}  // namespace
