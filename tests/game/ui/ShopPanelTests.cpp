/*
 * Starts the game through GameHost on the shipped data and a temporary save directory, then works
 * its upgrade and staff panels and compares labels, buttons, balance and levels. The fixture's
 * SetUp runs frames until the play screen exists and keeps the GameplayData that panels and tests
 * share. A level or room written straight into that data is shown after UpdateState or a tab
 * switch, while a gain in money changes the player panel's buy buttons only once it has settled.
 * Derived fixtures add an open staff panel or a later save. The last test taps through the input
 * system instead of calling Click.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/MoneyUtils.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/regions/OpenUIRegion.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PlayerUpgradeButton.h"
#include "game/ui/PopupPlayerManage.h"
#include "game/ui/PopupStaffManage.h"
#include "game/ui/PopupUpgrade.h"
#include "game/ui/UpgradeItem.h"
#include "support/SourceDir.h"

namespace {

using ButtonType = ShopButton::ShopButtonType;

// The shipped game once the carnivore zone has started, optionally over a save written first.
class ShopPanels : public ::testing::Test {
protected:
    // The save text to start from, or empty for a new game. SetUp calls it, not the constructor,
    // so an override in a derived fixture takes effect.
    virtual std::string Save() const { return {}; }

    void SetUp() override {
        std::string error;
        // The save has to be stored before the host starts. The store lives only in this block, so
        // this handle is gone when host.Start runs on the same directory.
        if (const std::string save = Save(); !save.empty()) {
            auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
            ASSERT_TRUE(store) << error;
            store->SetString("GameplayData", save);
            store->Flush();
        }
        ASSERT_TRUE(host.Start(error)) << error;
        // The play screen comes up some frames after the start. The limit of 120 frames makes a
        // start that never gets there fail the next assertion instead of hanging.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        manager = GameplayManager::Instance();
        data = manager->Data();
        ASSERT_NE(data, nullptr);
    }
    void TearDown() override { app.Quit(); }

    // Leaves a balance of exactly `money`: the old one is cleared by a plain write and the new one
    // arrives through AddMoney, as later gains in these tests do.
    void SetMoney(int money) {
        data->Money = 0;
        data->AddMoney(money);
    }
    Faunel::Data::PlayerStateData& Player() { return *data->LoadPlayerStateData().second; }
    const PlayerConfig& PlayerTracks() { return manager->Config()->Player; }
    // Returns null after a recorded failure, because the ASSERT macros cannot be used in a
    // function that returns a value. Callers therefore assert the result before they use it.
    PopupPlayerManage* OpenPlayerPanel() {
        PopupPlayerManage* panel = PopupPlayerManage::Show();
        EXPECT_NE(panel, nullptr);
        if (panel) {
            EXPECT_EQ(panel->UpgradeItems().size(), 2u);
        }
        return panel;
    }
    // Index 0 is hand capacity and 1 is movement speed, as the first test asserts by their tracks.
    // The index is not range-checked here.
    static UpgradeItem* Item(PopupPlayerManage* panel, size_t index) {
        return panel->UpgradeItems()[index].Get();
    }
    static Button* BuyArea(UpgradeItem* item) { return item->BuyButton()->ClickArea(); }

    // Order matters: host is built from dir.path, so dir must be declared before it, and
    // destruction in reverse keeps the directory until host and app are gone.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    GameplayManager* manager = nullptr;
    Faunel::Data::GameplayData* data = nullptr;
};

TEST_F(ShopPanels, UpgradeItemsShowTheirLevelsInTheirColoursAndOfferOnlyWhatMayBeBought) {
    PopupPlayerManage* panel = OpenPlayerPanel();
    ASSERT_NE(panel, nullptr);
    UpgradeItem* hands = Item(panel, 0);
    UpgradeItem* speed = Item(panel, 1);
    ASSERT_EQ(hands->Track(), &PlayerTracks().HandCapacityUpgradeConfig);
    ASSERT_EQ(speed->Track(), &PlayerTracks().MovementSpeedUpgradeConfig);
    EXPECT_EQ(hands->StatsUnitLabel()->GetText(), "ITEMS:");
    EXPECT_EQ(hands->StatsDescriptionLabel()->GetText(), "Hand capacity");
    ASSERT_EQ(data->GetHighestUnlockedZoneIndex(), 0) << "a new game: the first zone's caps";

    // Shipped tracks: hands 3,4,5,6,7,8,10,12 capped at level 3 in the first zone; speed 8, 8.5,
    // 9, 9.5, 10, 11 capped at level 2.
    struct Case {
        const char* name;
        bool hands;
        int level;
        const char* text;
        bool buttons;
        // True at the zone's cap when the track goes on: the prompt then stands in for the
        // buttons. At the end of the track both are false.
        bool nextZonePrompt;
    };
    const Case cases[] = {
        {"middle level", true, 1, "<#cc8528>4</color> => <#09a050>5</color>", true, false},
        {"a half step", false, 1, "<#cc8528>8.5</color> => <#09a050>9</color>", true, false},
        {"zone cap", true, 3, "<#cc8528>6</color> => <#09a050>7</color>", false, true},
        {"zone cap, float", false, 2, "<#cc8528>9</color> => <#09a050>9.5</color>", false, true},
        {"highest level", true, 7, "<#da8705>12</color> (<#d76857>MAX</color>)", false, false},
        {"highest, float", false, 5, "<#da8705>11</color> (<#d76857>MAX</color>)", false, false},
    };
    for (const Case& c : cases) {
        UpgradeItem* item = c.hands ? hands : speed;
        Faunel::Data::UpgradeState& state =
            c.hands ? Player().HandCapacityUpgradeState : Player().MovementSpeedUpgradeState;
        // The level is written without a purchase, so its price must be written too. The price
        // belongs to the next level: hands has 8 entries, so level 3 takes the price of level 4,
        // while level 7 gives 7 + 1 = 8, past the end, and a price of 0.
        state.CurrentUpgradeLevel = c.level;
        state.NextUpgradePrice = c.level + 1 < item->Track()->EntryCount()
                                     ? item->Track()->PriceAtLevel(c.level + 1)
                                     : 0;
        item->UpdateState();
        EXPECT_EQ(item->StatsStateLabel()->GetText(), c.text) << c.name;
        EXPECT_EQ(item->ShopButtonGroup()->ActiveSelf(), c.buttons) << c.name;
        EXPECT_EQ(item->NextZonePrompt()->ActiveSelf(), c.nextZonePrompt) << c.name;
        EXPECT_TRUE(item->NormalLayer()->ActiveSelf()) << c.name;
        EXPECT_FALSE(item->LockedLayer()->ActiveSelf()) << c.name;
        if (c.buttons) {
            EXPECT_EQ(item->BuyButton()->PriceText()->GetText(),
                      MoneyUtils::FormatMoney(state.NextUpgradePrice, 2))
                << c.name;
        }
    }
}

TEST_F(ShopPanels, BuyingALevelChargesOnceAndShowsItAtOnceAndShortMoneyOnlySignals) {
    PopupPlayerManage* panel = OpenPlayerPanel();
    ASSERT_NE(panel, nullptr);
    UpgradeItem* hands = Item(panel, 0);
    Faunel::Data::UpgradeState& state = Player().HandCapacityUpgradeState;
    ASSERT_EQ(state.CurrentUpgradeLevel, 0);
    const int price = state.NextUpgradePrice;
    ASSERT_GT(price, 0);
    int shortfalls = 0;
    Rx::Disposable watch =
        data->InsufficientMoneyObservable().Subscribe([&](Rx::Unit) { ++shortfalls; });
    // The tally is compared as a difference from this reading, so counts from earlier in the run
    // do not matter.
    const int64_t purchasesBefore = RunTally::Get("panelPurchases");

    // Short of money: the button says so, and a click only signals.
    SetMoney(price - 1);
    // The buy button catches up with the balance only after MoneySettleSeconds; the extra 0.1 s
    // gets past that moment.
    app.RunFor(ShopPopupPanel::MoneySettleSeconds + 0.1);
    EXPECT_EQ(hands->BuyButton()->ButtonType(), ButtonType::InsufficientMoney);
    BuyArea(hands)->Click();
    EXPECT_EQ(shortfalls, 1);
    EXPECT_EQ(data->Money, price - 1);
    EXPECT_EQ(state.CurrentUpgradeLevel, 0);

    // The money rising past the price turns the button once the money has settled.
    data->AddMoney(50);
    EXPECT_EQ(hands->BuyButton()->ButtonType(), ButtonType::InsufficientMoney);
    app.RunFor(ShopPopupPanel::MoneySettleSeconds + 0.1);
    ASSERT_EQ(hands->BuyButton()->ButtonType(), ButtonType::BuyWithMoney);
    BuyArea(hands)->Click();
    EXPECT_EQ(state.CurrentUpgradeLevel, 1);
    // The balance was (price - 1) + 50, so a single charge leaves 49.
    EXPECT_EQ(data->Money, price + 49 - price) << "charged exactly once";
    EXPECT_EQ(shortfalls, 1);
    EXPECT_EQ(RunTally::Get("panelPurchases"), purchasesBefore + 1);
    EXPECT_EQ(hands->StatsStateLabel()->GetText(), "<#cc8528>4</color> => <#09a050>5</color>")
        << "the bought level shows without waiting for the money";
    EXPECT_EQ(hands->BuyButton()->ButtonType(), ButtonType::InsufficientMoney)
        << "49 left is short of the next price";

    // A reward offer takes no money.
    hands->WatchAdsButton()->ClickArea()->Click();
    EXPECT_EQ(state.CurrentUpgradeLevel, 2);
    EXPECT_EQ(data->Money, 49);
    EXPECT_EQ(RunTally::Get("panelPurchases"), purchasesBefore + 2);
}

// Unlike the player panel, this one updates its label within the AddMoney call, and its buttons
// are right as soon as Show returns, with no frame run in between.
TEST_F(ShopPanels, ThePlainUpgradePanelCountsTheMoneyInFullAndShowsItsItemsAtOnce) {
    SetMoney(12345);
    PopupUpgrade* panel = PopupUpgrade::Show();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->MoneyLabel()->GetText(), "12345") << "a plain integer, not 12.35K";
    data->AddMoney(5);
    EXPECT_EQ(panel->MoneyLabel()->GetText(), "12350") << "every change, without waiting";
    ASSERT_FALSE(panel->UpgradeItems().empty());
    for (const Ref<UpgradeItem>& item : panel->UpgradeItems())
        EXPECT_EQ(item->BuyButton()->ButtonType(), ButtonType::BuyWithMoney);
    EXPECT_EQ(panel->UpgradeItems()[0]->StatsStateLabel()->GetText(),
              "<#cc8528>3</color> => <#09a050>4</color>");
}

class StaffPanel : public ShopPanels {
protected:
    void SetUp() override {
        ShopPanels::SetUp();
        // An ASSERT in the base SetUp returns only from that function. Without this check the code
        // below would go on with a game that did not start.
        if (HasFatalFailure()) return;
        panel = PopupStaffManage::Show(GameplayScene::Carnivore);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetID(), UI_PANEL::PopupStaffCarnivore);
        ASSERT_EQ(panel->HireItems().size(), 4u);
        feed = panel->HireItems()[0].Get();
        ASSERT_EQ(feed->StaffType(), StaffType::Feed);
        ASSERT_NE(feed->StateData(), nullptr);
        // The feeders' room is built; the others are not.
        feed->StateData()->SiteUnlockState.Unlocked = true;
        feed->UpdateState();
    }
    PopupStaffManage* panel = nullptr;
    StaffHireItem* feed = nullptr;
};

TEST_F(StaffPanel, ThreeRewardOffersHireOneStaffMemberWithoutMoney) {
    Faunel::Data::StaffSiteStateData& room = *feed->StateData();
    const int count = room.StaffCount;
    ASSERT_EQ(count, 0);
    SetMoney(10);
    const int64_t purchasesBefore = RunTally::Get("panelPurchases");
    EXPECT_EQ(feed->StaffCountLabel()->GetText(), "<#da8705>0</color> => <#09a050>1</color>");
    EXPECT_EQ(feed->AdsWatchCountLabel()->GetText(), "0/3");
    // The first two offers only move the counter. The third adds the staff member, puts the
    // counter back to 0/3 and raises the tally by one, so the tally counts hires and not offers.
    Button* ads = feed->WatchAdsButton()->ClickArea();
    ads->Click();
    EXPECT_EQ(feed->AdsWatchCountLabel()->GetText(), "1/3");
    ads->Click();
    EXPECT_EQ(feed->AdsWatchCountLabel()->GetText(), "2/3");
    EXPECT_EQ(room.StaffCount, 0);
    EXPECT_EQ(RunTally::Get("panelPurchases"), purchasesBefore) << "no hire yet";
    ads->Click();
    EXPECT_EQ(room.StaffCount, 1);
    EXPECT_EQ(feed->AdsWatchCountLabel()->GetText(), "0/3") << "counting again from the start";
    EXPECT_EQ(feed->StaffCountLabel()->GetText(), "<#da8705>1</color> => <#09a050>2</color>");
    EXPECT_EQ(data->Money, 10);
    EXPECT_EQ(RunTally::Get("panelPurchases"), purchasesBefore + 1);

    // The room holds two: a bought second hire fills it and both buttons go.
    SetMoney(feed->Config()->StaffHireCosts[1]);
    app.RunFor(ShopPopupPanel::MoneySettleSeconds + 0.1);
    ASSERT_EQ(feed->BuyButton()->ButtonType(), ButtonType::BuyWithMoney);
    feed->BuyButton()->ClickArea()->Click();
    EXPECT_EQ(room.StaffCount, 2);
    EXPECT_EQ(data->Money, 0);
    EXPECT_EQ(feed->StaffCountLabel()->GetText(), "<#da8705>2</color> (<#d76857>MAX</color>)");
    EXPECT_FALSE(feed->BuyButton()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(feed->WatchAdsButton()->GetGameObject()->ActiveSelf());
}

// A room not built yet takes no hire, for money or by reward offer.
TEST_F(StaffPanel, ARoomNotBuiltOffersNoHire) {
    StaffHireItem* cleaners = panel->HireItems()[1].Get();
    ASSERT_NE(cleaners, nullptr);
    ASSERT_FALSE(cleaners->StateData()->SiteUnlockState.Unlocked);
    SetMoney(100000);
    cleaners->UpdateState();
    EXPECT_FALSE(cleaners->BuyButton()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(cleaners->WatchAdsButton()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(cleaners->StaffCountLabel()->GetText(), StaffHireItem::NotBuiltText);
    // Clicked although hidden, so the test also covers a click that reaches the button anyway:
    // neither a staff member nor a charge may result.
    cleaners->BuyButton()->ClickArea()->Click();
    cleaners->WatchAdsButton()->ClickArea()->Click();
    EXPECT_EQ(cleaners->StateData()->StaffCount, 0);
    EXPECT_EQ(data->Money, 100000);
}

TEST_F(StaffPanel, TabsSwitchPagesAndRefreshWhatTheyShow) {
    TabGroup* tabs = panel->Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->TabCount(), 2u);
    auto shown = [&](size_t page) { return tabs->Page(page)->ActiveSelf(); };
    EXPECT_EQ(tabs->SelectedIndex(), 0) << "the first appearance opens the hiring tab";
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));

    tabs->Tab(1)->ClickArea()->Click();
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    // A new game has no staff room open: the staff upgrades show their locked look.
    ASSERT_FALSE(manager->HasStaff());
    for (const Ref<UpgradeItem>& item : panel->UpgradeItems()) {
        EXPECT_TRUE(item->LockedLayer()->ActiveSelf());
        EXPECT_FALSE(item->NormalLayer()->ActiveSelf());
    }

    // Back on the first tab, its items are refreshed.
    feed->StateData()->StaffCount = 1;
    tabs->Tab(0)->ClickArea()->Click();
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(feed->StaffCountLabel()->GetText(), "<#da8705>1</color> => <#09a050>2</color>");

    // Stepping stays within the first and the last tab.
    tabs->PreviousTab();
    EXPECT_EQ(tabs->SelectedIndex(), 0);
    tabs->NextTab();
    tabs->NextTab();
    EXPECT_EQ(tabs->SelectedIndex(), 1);
    EXPECT_TRUE(shown(1));
}

// A zoo past its first staff room: the staff office's level was reached before the map loaded.
class PanelRegions : public ShopPanels {
protected:
    // Level 11 is past the 8 that opens the keeper's region and just reaches the 11 that opens the
    // staff office, so both are open without any further progress.
    std::string Save() const override {
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 11, "TutorialFinished": true})";
    }
    template <class R>
    R* Region() {
        R* region = app.GetWorld().FindObjectOfType<R>();
        EXPECT_NE(region, nullptr);
        return region;
    }
};

TEST_F(PanelRegions, ARegionReachedAtLoadIsOpenAndItsHoldOpensThePanelOnce) {
    ASSERT_EQ(data->UnlockProgressLevel, 11);
    OpenStaffUIRegion* staff = Region<OpenStaffUIRegion>();
    ASSERT_NE(staff, nullptr);
    EXPECT_TRUE(staff->IsOpen());
    ActionInteractRegion* ring = staff->ActionRegion();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->GetGameObject()->ActiveInHierarchy());

    // Entering is simulated by one OnEnter call, and no leave call follows. The first wait fills
    // the ring and opens the panel; the second, after Close, would be long enough for another
    // fill.
    ring->OnEnter();
    app.RunFor(ring->FillTime() + 0.2);
    PopupStaffManage* popup = PopupStaffManage::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetID(), UI_PANEL::PopupStaffCarnivore);
    EXPECT_FALSE(ring->IsInteracting()) << "the ring drains after opening";
    popup->Close();
    app.RunFor(ring->FillTime() + 0.2);
    EXPECT_EQ(PopupStaffManage::Instance(), nullptr) << "standing on does not reopen it";

    OpenPlayerUIRegion* keeper = Region<OpenPlayerUIRegion>();
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(keeper->IsOpen());
    keeper->ActionRegion()->OnEnter();
    app.RunFor(keeper->ActionRegion()->FillTime() + 0.2);
    EXPECT_NE(PopupPlayerManage::Instance(), nullptr);
}

TEST_F(ShopPanels, PanelRegionsWaitForTheirLevel) {
    // The level must start below 8, or the call below would not cross the threshold. No frame runs
    // after that call, so the region has to open within it.
    ASSERT_LT(data->UnlockProgressLevel, 8);
    OpenPlayerUIRegion* keeper = app.GetWorld().FindObjectOfType<OpenPlayerUIRegion>();
    OpenStaffUIRegion* staff = app.GetWorld().FindObjectOfType<OpenStaffUIRegion>();
    ASSERT_TRUE(keeper && staff);
    EXPECT_FALSE(keeper->IsOpen());
    EXPECT_FALSE(keeper->ActionRegion()->GetGameObject()->ActiveInHierarchy());
    data->UpdateUnlockProgress(8);
    EXPECT_TRUE(keeper->IsOpen());
    EXPECT_TRUE(keeper->ActionRegion()->GetGameObject()->ActiveInHierarchy());
    EXPECT_FALSE(staff->IsOpen()) << "the staff office waits for level 11";
}

// A finger on the glass for one frame, lifted the next, where the test says.
class Finger final : public IInputSource {
public:
    // Arms one tap, which the next two calls of Sample play out. `phase` is 0 when idle, 1 with
    // the press due and 2 with the release due.
    void TapAt(glm::vec2 point) {
        at = point;
        phase = 1;
    }
    // Leaves the state untouched when idle. Press and release carry the same position, so both
    // land on the same spot.
    void Sample(double, InputState& state) override {
        if (phase == 0) return;
        state.HasPointer = true;
        state.PointerPosition = at;
        if (phase == 1) {
            state.PointerPressed = state.PointerHeld = true;
            phase = 2;
        } else {
            state.PointerReleased = true;
            phase = 0;
        }
    }

private:
    glm::vec2 at{0.0f};
    int phase = 0;
};

// Takes the screen rectangle as it is now, so a widget that is still scaling should come to rest
// first. The widget's object must have a RectTransform, as the lookup is not checked.
glm::vec2 CentreOf(Component* widget) {
    return widget->GetGameObject()->GetComponent<RectTransform>()->ScreenRect().Center();
}

TEST_F(ShopPanels, ThePlayScreenButtonOpensTheKeeperPanelAndALevelIsBoughtByTapping) {
    auto* button = app.GetWorld().FindObjectOfType<PlayerUpgradeButton>();
    ASSERT_NE(button, nullptr);
    // The input system takes ownership of the source. The cast is valid because the source just
    // passed in is a Finger, and the pointer must not be used after RemoveSource.
    auto* finger = static_cast<Finger*>(Input::AddSource(std::make_unique<Finger>()));
    // A tap needs two frames: the first samples the press, the second the release.
    auto tap = [&](Component* widget) {
        finger->TapAt(CentreOf(widget));
        app.Frame();
        app.Frame();
    };
    const int price = Player().HandCapacityUpgradeState.NextUpgradePrice;
    EXPECT_FALSE(button->Dot()->IsShown()) << "nothing affordable in a new game";
    SetMoney(price + 7);
    app.RunFor(1.2);  // the signal waits for the balance to settle
    EXPECT_TRUE(button->Dot()->IsShown()) << "an affordable upgrade draws the eye";

    tap(button->ClickArea());
    PopupPlayerManage* panel = PopupPlayerManage::Instance();
    ASSERT_NE(panel, nullptr);
    app.RunFor(0.5);  // the panel's scale-in
    UpgradeItem* hands = panel->UpgradeItems()[0].Get();
    ASSERT_EQ(hands->BuyButton()->ButtonType(), ButtonType::BuyWithMoney);
    tap(hands->BuyButton()->ClickArea());
    EXPECT_EQ(Player().HandCapacityUpgradeState.CurrentUpgradeLevel, 1);
    EXPECT_EQ(data->Money, 7);
    EXPECT_EQ(panel->MoneyLabel()->GetText(), "7");
    Input::RemoveSource(finger);
}

}  // namespace
