#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/StorageSite.h"
#include "game/sites/TransformationSite.h"
#include "game/thief/ThiefController.h"
#include "game/tutorial/GuideManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PopupSetting.h"
#include "game/zoo/ZooSite.h"

// The built-in player in the shipped carnivore zone, from a save after the tutorial: the lion
// enclosure with one lion and the meat shelf bought, no money. It moves the keeper only through
// the joystick, like the hand-played runs.
namespace {

class AutoPlay : public ZoneRun {
protected:
    std::string Save() const override { return AfterTheTutorialSave; }
    void SetUp() override {
        ZoneRun::SetUp();
        if (HasFatalFailure()) return;
        auto source = std::make_unique<AutoPlayer>(7u);
        autoPlayer = source.get();
        Input::AddSource(std::move(source));
    }
    void TearDown() override {
        Input::RemoveSource(autoPlayer);
        ZoneRun::TearDown();
    }
    ZooSite* Zoo(const char* name) {
        ::Transform* root = Find(name);
        return root ? root->GetGameObject()->GetComponent<ZooSite>() : nullptr;
    }

    AutoPlayer* autoPlayer = nullptr;
};

TEST_F(AutoPlay, KeepsTheZooRunningAndBuysTheSecondLionThenTheTigerEnclosure) {
    ZooSite* lions = Zoo("Lion Enclosure");
    ZooSite* tigers = Zoo("Tiger Enclosure");
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(lions, nullptr);
    ASSERT_NE(tigers, nullptr);
    ASSERT_NE(checkout, nullptr);
    ASSERT_EQ(lions->AnimalCount(), 1);
    ASSERT_FALSE(tigers->IsRegistered());

    // Nobody but the keeper takes bills off the till here, so every drop of the pile is the
    // keeper collecting.
    int collections = 0;
    int pile = checkout->MoneyItemContainer()->Count();
    // Likewise only the keeper puts the chickens it catches into the grill.
    auto* grill = Find("Grill")->GetGameObject()->GetComponent<TransformationSite>();
    ASSERT_NE(grill, nullptr);
    int grilled = 0, intake = 0;
    double secondLionAt = -1.0, tigersAt = -1.0;
    // Chickens the keeper meets on its way somewhere else may reach the grill before it ever sets
    // out to gather, so the run also waits for a gathering of its own.
    const auto gathered = [&] { return autoPlayer->ChoresStarted().count("gather") > 0; };
    for (int frame = 0; frame < 15 * 60 * 60 &&
                        (tigersAt < 0.0 || grilled == 0 || collections == 0 || !gathered());
         ++frame) {
        app.Frame();
        const int now = checkout->MoneyItemContainer()->Count();
        if (now < pile) ++collections;
        pile = now;
        const ItemContainer* input = grill->InputContainer(0);
        const int in = input ? input->Count() : 0;
        if (in > intake) grilled += in - intake;
        intake = in;
        if (secondLionAt < 0.0 && lions->AnimalCount() >= 2) secondLionAt = Time::Seconds();
        if (tigersAt < 0.0 && tigers->IsRegistered()) tigersAt = Time::Seconds();
    }
    EXPECT_GE(RunTally::Get("visitorsPaid"), 1);
    EXPECT_GT(collections, 0) << "the keeper collected the visitors' money at the till";
    EXPECT_GT(grilled, 0) << "the keeper caught chickens for the grill";
    ASSERT_GT(secondLionAt, 0.0) << "money " << manager->Data()->Money;
    ASSERT_GT(tigersAt, 0.0) << "money " << manager->Data()->Money;
    EXPECT_LT(secondLionAt, tigersAt) << "the cheaper offer first";
    EXPECT_EQ(autoPlayer->WalksGivenUp(), 0);
    for (const char* chore : {"feed", "clean", "collect money", "buy", "gather", "take an offer"})
        EXPECT_GT(autoPlayer->ChoresStarted().count(chore), 0u) << chore;
}

// What the player sees of the zone from the save: the three things on sale with their prices, and
// each place goods are exchanged at (the two bins among them), with what it holds and what it is
// for.
TEST_F(AutoPlay, ALookAtTheZoneShowsItsOffersAndItsPlacesForWhatTheyAre) {
    using Role = ZooSight::StockRole;
    const ZooSight sight = ZooSight::Look(*World::Current());
    ASSERT_NE(sight.Keeper.Get(), nullptr);
    EXPECT_EQ(sight.Money, 0);
    EXPECT_TRUE(sight.HandsEmpty());
    EXPECT_EQ(sight.HandCapacity, 3);
    EXPECT_FALSE(sight.Arrow.has_value());

    std::vector<std::pair<int, bool>> offers;
    for (const ZooSight::Offer& offer : sight.Offers)
        offers.emplace_back(offer.Price, offer.IsHold);
    std::sort(offers.begin(), offers.end());
    EXPECT_EQ(offers, (std::vector<std::pair<int, bool>>{{60, false}, {100, false}, {150, false}}))
        << "the keeper's hand upgrade, the chicken run and the second lion";

    struct Seen {
        Role role;
        ItemType kind;
        int capacity, animals;
        bool operator==(const Seen&) const = default;
        bool operator<(const Seen& o) const { return role < o.role; }
    };
    std::vector<Seen> stocks;
    for (const ZooSight::Stock& stock : sight.Stocks) {
        EXPECT_EQ(stock.Count, 0);
        stocks.push_back({stock.Role, stock.Kind, stock.Capacity, stock.Animals});
    }
    std::sort(stocks.begin(), stocks.end());
    EXPECT_EQ(stocks, (std::vector<Seen>{{Role::MoneyPile, ItemType::Money, 120, 0},
                                         {Role::Poo, ItemType::Poo, 8, 0},
                                         {Role::Trash, ItemType::Any, 20, 0},
                                         {Role::Trash, ItemType::Any, 20, 0},
                                         {Role::Trough, ItemType::RedMeat, 3, 1},
                                         {Role::Supply, ItemType::RedMeat, 12, 0}}));
}

// A new player from an empty store: the tutorial's arrow leads from the first enclosure to the
// first poo thrown away, the player follows it to the end and goes on, feeding the lions, to buy a
// second enclosure.
// What each tutorial step asks of the player is watched where it shows in the zoo.
class AutoPlayNewGame : public AutoPlay {
protected:
    std::string Save() const override { return ""; }
};

TEST_F(AutoPlayNewGame, FollowsTheTutorialToItsEndAndBuysASecondEnclosure) {
    ASSERT_FALSE(manager->Data()->TutorialFinished);
    ZooSite* lions = Zoo("Lion Enclosure");
    auto* shelf = Find("Meat Shelf")->GetGameObject()->GetComponent<StorageSite>();
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(lions, nullptr);
    ASSERT_NE(shelf, nullptr);
    ASSERT_NE(checkout, nullptr);

    bool shelfFilled = false, lionFed = false, visitorMoneyCollected = false;
    int pile = 0;
    const auto watch = [&] {
        shelfFilled |= shelf->IsRegistered() && shelf->ItemContainer()->Count() > 0;
        lionFed |= lions->IsRegistered() && lions->FoodContainer()->Count() > 0;
        const int now = checkout->MoneyItemContainer()->Count();
        visitorMoneyCollected |= now < pile && RunTally::Get("visitorsPaid") > 0;
        pile = now;
    };
    EXPECT_TRUE(WaitFor(
        [&] {
            watch();
            return manager->Data()->TutorialFinished;
        },
        5 * 60.0f))
        << "progress level " << manager->Data()->UnlockProgressLevel;
    EXPECT_GT(autoPlayer->ChoresStarted().count("follow the arrow"), 0u);
    EXPECT_TRUE(lions->IsRegistered());
    EXPECT_GE(lions->AnimalCount(), 1);
    EXPECT_TRUE(visitorMoneyCollected) << "the first visitor's money was taken off the till";
    EXPECT_TRUE(shelfFilled) << "the shelf was bought and the truck filled it";
    EXPECT_GE(RunTally::Get("tutorialFinishedSecond"), 1);

    // The saved document says so too.
    app.Frame();
    const std::optional<std::string> saved =
        FlowFixture::ReadStoreValue(dir.path / GameHost::StoreFileName, "GameplayData");
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(nlohmann::json::parse(*saved).value("TutorialFinished", false));

    // And the zoo grows on.
    const auto enclosures = [&] {
        int bought = 0;
        for (Site* site : manager->Sites()) bought += site->SiteType() == SiteType::Zoo ? 1 : 0;
        return bought;
    };
    EXPECT_TRUE(WaitFor(
        [&] {
            watch();
            return enclosures() >= 2;
        },
        15 * 60.0f))
        << "money " << manager->Data()->Money;
    EXPECT_TRUE(lionFed) << "the lions' trough was filled";
    EXPECT_EQ(autoPlayer->WalksGivenUp(), 0);
}

struct ArrowCase {
    const char* name;
    // The point is `offset` from this object of the scene (from the origin when null), so the
    // case keeps its sense when the map is laid out anew.
    const char* anchor;
    glm::vec3 offset;
};

class ArrowFollowing : public AutoPlay, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowFollowing, TheKeeperWalksToWhereTheArrowShows) {
    auto* guide = World::Current()->FindObjectOfType<GuideManager>();
    ASSERT_NE(guide, nullptr);
    glm::vec3 point = GetParam().offset;
    if (GetParam().anchor) {
        ::Transform* anchor = Find(GetParam().anchor);
        ASSERT_NE(anchor, nullptr) << GetParam().anchor;
        point += anchor->Position();
    }
    GameObject* mark = GameObject::Create("Arrow Mark");
    mark->GetTransform()->SetLocalPosition(point);
    guide->ShowTargetIndicator(mark->GetTransform());
    const auto near = [&] {
        const glm::vec3 at = keeper->GetTransform()->Position();
        return glm::length(glm::vec2(at.x - point.x, at.z - point.z)) < 0.6f;
    };
    EXPECT_TRUE(WaitFor(near, 20.0f)) << "keeper at " << keeper->GetTransform()->Position().x
                                      << ", " << keeper->GetTransform()->Position().z;
    // It stays while the arrow shows there.
    WaitFor([] { return false; }, 2.0f);
    EXPECT_TRUE(near());
    EXPECT_EQ(autoPlayer->CurrentChore(), "follow the arrow");
}

TEST_F(AutoPlay, AnArrowThatCannotBeReachedIsLeftForOtherChoresAndTriedAgainLater) {
    // Inside the lions' fence, which stops the keeper.
    auto* guide = World::Current()->FindObjectOfType<GuideManager>();
    ASSERT_NE(guide, nullptr);
    GameObject* mark = GameObject::Create("Arrow Mark");
    mark->GetTransform()->SetLocalPosition(Find("Lion Enclosure")->Position());
    guide->ShowTargetIndicator(mark->GetTransform());
    ASSERT_TRUE(WaitFor([&] { return autoPlayer->CurrentChore() == "follow the arrow"; }, 2.0f));
    ASSERT_TRUE(WaitFor([&] { return autoPlayer->WalksGivenUp() == 1; }, 15.0f));
    EXPECT_TRUE(WaitFor(
        [&] {
            return !autoPlayer->CurrentChore().empty() &&
                   autoPlayer->CurrentChore() != "follow the arrow";
        },
        2.0f))
        << autoPlayer->CurrentChore();
    EXPECT_TRUE(WaitFor([&] { return autoPlayer->CurrentChore() == "follow the arrow"; },
                        AutoPlayer::GiveUpSeconds + 30.0f))
        << "the arrow is tried again once the player has left it alone a while";
}

// The game takes the stick away now and then (a zone change, the fishing stand): it drops the
// stick and hides it, or holds the keeper itself. A person lifts the thumb, waits, and walks on.
TEST_F(AutoPlay, AStickTakenAwayMidWalkIsLetGoAndWorkedAgain) {
    auto* guide = World::Current()->FindObjectOfType<GuideManager>();
    ASSERT_NE(guide, nullptr);
    GameObject* mark = GameObject::Create("Arrow Mark");
    const glm::vec3 point{-8.5f, 0.0f, 14.0f};
    mark->GetTransform()->SetLocalPosition(point);
    guide->ShowTargetIndicator(mark->GetTransform());
    const auto near = [&] {
        const glm::vec3 at = keeper->GetTransform()->Position();
        return glm::length(glm::vec2(at.x - point.x, at.z - point.z)) < 0.6f;
    };
    WaitFor([] { return false; }, 0.5f);
    ASSERT_EQ(autoPlayer->CurrentChore(), "follow the arrow");

    Input::ReleaseJoystick();
    Input::SetJoystickVisible(false);
    WaitFor([] { return false; }, 3.0f);
    Input::SetJoystickVisible(true);
    ZoneRun::player->IsGameControlled = true;
    WaitFor([] { return false; }, 5.0f);
    ZoneRun::player->IsGameControlled = false;

    EXPECT_TRUE(WaitFor(near, 15.0f)) << "keeper at " << keeper->GetTransform()->Position().x
                                      << ", " << keeper->GetTransform()->Position().z;
    EXPECT_EQ(autoPlayer->WalksGivenUp(), 0) << "waiting for the stick is not being stuck";
}

// A till thief comes while the player goes about the zoo: once it runs, the player drops its
// chore and runs into it; the catch is counted as it happens, not before.
TEST_F(AutoPlay, RunsIntoAThiefOnItsWayOutAndCountsTheCatchWhenItHappens) {
    RunTally::Reset();
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    checkout->AddMoney(30 * checkout->MoneyAmountPerUnitItem());
    manager->TrySpawnThief();
    ASSERT_NE(manager->ActiveThief(), nullptr);
    Ref<Faunel::Thief::ThiefController> thief =
        manager->ActiveThief()->GetComponent<Faunel::Thief::ThiefController>();
    ASSERT_TRUE(thief.Get());

    bool countedEarly = false;
    for (int frame = 0; frame < 30 * 60 && thief.Get() && !thief->IsCaught(); ++frame) {
        countedEarly = countedEarly || RunTally::Get("thievesCaught") != 0;
        app.Frame();
    }
    EXPECT_FALSE(countedEarly);
    ASSERT_TRUE(thief.Get() && thief->IsCaught()) << "the thief got away";
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
    EXPECT_GE(autoPlayer->ChoresStarted().count(CatchThiefChore), 1u);
    EXPECT_TRUE(WaitFor([&] { return manager->ActiveThief() == nullptr; }, 5.0f));
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Points, ArrowFollowing,
    ::testing::Values(ArrowCase{"OpenGround", nullptr, {-3.0f, 0.0f, -4.0f}},
                      ArrowCase{"AcrossTheMap", nullptr, {-8.5f, 0.0f, 14.0f}},
                      // The straight line from the start crosses the lions' fence.
                      ArrowCase{"BehindTheLionEnclosure", "Lion Enclosure", {7.0f, 0.0f, -3.0f}}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A popup over the zoo is read, then closed with a tap on its close button as a player would,
// through the same pointer the interface takes presses from; the zoo then goes on.
TEST_F(AutoPlay, ClosesAPopupWithATapOnItsCloseButton) {
    app.RunFor(1.0);
    PopupSetting* popup = PopupSetting::Show();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->CloseButton(), nullptr);
    const double opened = Time::Seconds();
    int clicks = 0;
    const auto listener = popup->CloseButton()->OnClick.AddListener([&] { ++clicks; });
    app.RunFor(AutoPlayer::PopupReadSeconds - 0.2);
    EXPECT_EQ(PopupSetting::Instance(), popup) << "read for a moment first";
    for (int frame = 0; frame < 180 && PopupSetting::Instance(); ++frame) app.Frame();
    ASSERT_EQ(PopupSetting::Instance(), nullptr);
    EXPECT_EQ(clicks, 1) << "one tap on the button itself";
    EXPECT_GE(Time::Seconds() - opened, AutoPlayer::PopupReadSeconds);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);
    popup->CloseButton()->OnClick.RemoveListener(listener);
}

}  // namespace
