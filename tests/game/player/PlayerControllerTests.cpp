/*
 * Tests how the character walks and how it moves items and money between itself and containers.
 * Walking tests feed a scripted stick and compare positions after an exact number of frames.
 * Exchange and money tests mostly report the contact with a region themselves and then follow the
 * counts over time. A throttled container moves a first portion on contact and another at each
 * interval, and IsExchanging is true while that loop lives; an unthrottled one is finished when
 * the contact call returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "game/player/PlayerControllerFixture.h"

namespace {

using PlayerTest::Scene;

// Measures the turn about the vertical axis from +z towards +x: facing +z gives 0, +x gives 90 and
// -x gives -90.
float YawDegrees(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

class PlayerWalking : public Scene {
protected:
    void SetUp() override {
        Scene::SetUp();
        // A 20 x 20 floor with its top at y = 0 and a wall whose near face is at z = 2.9.
        Box("floor", {0, -0.5f, 0}, {20, 1, 20});
        Box("wall", {0, 1, 3}, {20, 2, 0.2f});
    }
    // Takes the centre and the full size, so a floor 1 thick with its top at 0 has its centre at y
    // = -0.5.
    void Box(const char* name, glm::vec3 position, glm::vec3 size) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        o->AddComponent<BoxCollider>()->Size = size;
    }
    // A key is a time in seconds and the stick's x and y. The stick keeps a position until the
    // next key, and the last one holds.
    void Stick(std::vector<ScriptedInputSource::Key> keys) {
        Input::AddSource(std::make_unique<ScriptedInputSource>(std::move(keys)));
    }
    glm::vec3 Position() const { return player->GetTransform()->Position(); }
};

TEST_F(PlayerWalking, StickUpWalksAtTheUpgradedSpeedUntilTheWall) {
    MakePlayer();
    EXPECT_FLOAT_EQ(player->MovementSpeed(), BaseSpeed);
    Stick({{0.0, 0.0f, 1.0f}});
    Frames(10);
    // Ten frames at 6 units a second are 1 unit, still well clear of the wall.
    EXPECT_NEAR(Position().z, BaseSpeed * 10.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
    // Without the wall, 70 frames would carry the character to z = 7.
    Frames(60);
    // The capsule (radius 0.5) stops at the wall's face.
    EXPECT_NEAR(Position().z, 2.4f, 1e-2f);
    // It must also stop slightly short of the face, not exactly on it or inside it.
    EXPECT_LT(Position().z, 2.4f);
}

TEST_F(PlayerWalking, HalfPushedStickWalksAtHalfSpeedAndUpgradesApply) {
    MakePlayer();
    // The levels are written straight into the saved data and then announced once, and that one
    // notice must update both the speed and the hands.
    Data().PlayerData()->MovementSpeedUpgradeState.CurrentUpgradeLevel = 1;
    Data().PlayerData()->HandCapacityUpgradeState.CurrentUpgradeLevel = 1;
    Data().PlayerData()->NotifyStateChange();
    EXPECT_FLOAT_EQ(player->MovementSpeed(), UpgradedSpeed);
    EXPECT_EQ(hands->Capacity(), UpgradedHands);
    Stick({{0.0, -0.5f, 0.0f}});
    Frames(12);
    // Half the stick at 9 units a second for 12 frames is 0.5 x 9 x 0.2 = 0.9 units to the left.
    EXPECT_NEAR(Position().x, -0.5f * UpgradedSpeed * 12.0f / 60.0f, 1e-3f);
}

TEST_F(PlayerWalking, DirectionFollowsTheCameraYaw) {
    // The camera is made before the character so that it is already in the scene when the
    // character starts.
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    // Looking down at the map, turned 90 degrees: stick up walks along +x.
    cameraObject->GetTransform()->SetEulerAngles({45, 90, 0});
    MakePlayer();
    Stick({{0.0, 0.0f, 1.0f}});
    Frames(6);
    // This is the full 0.6 units: the camera's downward tilt of 45 degrees must not shorten the
    // step.
    EXPECT_NEAR(Position().x, BaseSpeed * 6.0f / 60.0f, 1e-3f);
    EXPECT_NEAR(Position().z, 0.0f, 1e-3f);
}

TEST_F(PlayerWalking, TurnEasesInOverAFewFrames) {
    MakePlayer();
    Stick({{0.0, 1.0f, 0.0f}});
    Frames(1);
    // One frame covers more than half of the quarter turn but not all of it, and nine frames come
    // within half a degree. That rules out both a snap and a slow turn.
    const float afterOne = YawDegrees(player->GetTransform()->LocalRotation());
    EXPECT_GT(afterOne, 45.0f);
    EXPECT_LT(afterOne, 89.0f);
    Frames(8);
    EXPECT_NEAR(YawDegrees(player->GetTransform()->LocalRotation()), 90.0f, 0.5f);
}

TEST_F(PlayerWalking, IdleToMoveFiresOnTheFirstFrameOfEachWalk) {
    MakePlayer();
    int fired = 0;
    Rx::Disposable subscription =
        player->TransitionToMoveFromIdleObservable().Subscribe([&](const Rx::Unit&) { ++fired; });
    // Walks, rests from 0.1 s and walks again from 0.2 s. Four frames see only the first start;
    // the longer wait takes in the second.
    Stick({{0.0, 0.0f, 1.0f}, {0.1, 0.0f, 0.0f}, {0.2, 1.0f, 0.0f}});
    Frames(4);
    EXPECT_EQ(fired, 1);
    Seconds(0.3f);
    EXPECT_EQ(fired, 2);
}

TEST_F(PlayerWalking, GameControlledIgnoresTheStick) {
    MakePlayer();
    // Set before the stick is pushed, so not even one frame of movement gets through.
    player->IsGameControlled = true;
    Stick({{0.0, 0.0f, 1.0f}});
    Frames(10);
    EXPECT_NEAR(Position().z, 0.0f, 1e-5f);
}

TEST_F(PlayerWalking, WalkingOntoARegionStartsItsLoopAndWalkingOffStopsIt) {
    GridItemContainer* source = MakeGrid(ContainerType::Source, ItemType::Grass, 9, 9, 0.5f);
    // The region covers z = 1 to 3, so a capsule of radius 0.5 moving 0.1 per frame touches it at
    // about z = 0.5, after some five frames.
    ItemContainerInteractRegion* region = MakeRegion(source, {0, 0, 2});
    MakePlayer();
    Stick({{0.0, 0.0f, 1.0f}, {0.25, 0.0f, -1.0f}});
    Frames(15);
    EXPECT_TRUE(player->IsTrackingRegion(region));
    EXPECT_TRUE(player->IsExchanging(source));
    // Contact began about ten frames ago, less than the 0.5 s throttle, so only the first item has
    // moved.
    EXPECT_EQ(hands->Count(), 1);
    // The stick now points back. Thirty frames are far more than it takes to leave the region, so
    // the loop must have stopped.
    Seconds(0.5f);
    EXPECT_FALSE(player->IsTrackingRegion(region));
    EXPECT_FALSE(player->IsExchanging(source));
}

using PlayerExchange = Scene;

TEST_F(PlayerExchange, ThrottledTakeFillsTheFreePlacesOneByOneThenEnds) {
    MakePlayer();
    GridItemContainer* source = MakeGrid(ContainerType::Source, ItemType::Grass, 9, 6, 0.2f);
    ItemContainerInteractRegion* region = MakeRegion(source);
    Frames(2);
    player->OnTriggerEnter(VolumeOf(region));
    EXPECT_EQ(hands->Count(), 1);  // the first item moves at once
    EXPECT_TRUE(player->IsExchanging(source));
    Seconds(0.2f);
    EXPECT_EQ(hands->Count(), 2);
    Seconds(0.2f);
    EXPECT_EQ(hands->Count(), 3);
    // The extra time lets the loop find the hands full and end. Three of the six items stay in the
    // source.
    Seconds(0.25f);
    EXPECT_EQ(hands->Count(), BaseHands);
    EXPECT_EQ(source->Count(), 3);
    EXPECT_FALSE(player->IsExchanging(source));

    // Freeing a place alone does not restart it; a new state of the source does.
    Item* item = nullptr;
    ASSERT_TRUE(hands->RemoveItem(item));
    Seconds(0.3f);
    EXPECT_EQ(hands->Count(), 2);
    // Publishes the source's state again. The region is still tracked, so a new loop starts and
    // fills the free place at once.
    source->FlushState();
    EXPECT_EQ(hands->Count(), 3);
}

TEST_F(PlayerExchange, UnthrottledTakeAndGiveRunInOneFrameAndLeaveNoEntry) {
    MakePlayer();
    GridItemContainer* source = MakeGrid(ContainerType::Source, ItemType::Grass, 9, 2, 0.0f);
    ItemContainerInteractRegion* sourceRegion = MakeRegion(source);
    Frames(2);
    // Takes one of the three places, so exactly the two Grass items fit. It also checks below that
    // a Grass sink leaves other types in the hands.
    hands->AddItem(MakeItem(ItemType::Poo));
    player->OnTriggerEnter(VolumeOf(sourceRegion));
    EXPECT_EQ(hands->Count(), 3);
    EXPECT_EQ(source->Count(), 0);
    EXPECT_FALSE(player->IsExchanging(source));
    // The source is left before the sink is entered, so only one region is in play.
    player->OnTriggerExit(VolumeOf(sourceRegion));

    GridItemContainer* sink = MakeGrid(ContainerType::Sink, ItemType::Grass, 5, 0, 0.0f);
    ItemContainerInteractRegion* sinkRegion = MakeRegion(sink);
    Frames(2);
    player->OnTriggerEnter(VolumeOf(sinkRegion));
    EXPECT_EQ(sink->Count(), 2);
    // Asserted because the next line reads the item at index 0.
    ASSERT_EQ(hands->Count(), 1);
    EXPECT_EQ(hands->ItemAt(0)->Type(), ItemType::Poo);
    EXPECT_FALSE(player->IsExchanging(sink));
}

TEST_F(PlayerExchange, ThrottledGiveStopsWhenTheSinkIsFull) {
    MakePlayer();
    for (int i = 0; i < 3; ++i) hands->AddItem(MakeItem(ItemType::Fish));
    GridItemContainer* sink = MakeGrid(ContainerType::Sink, ItemType::Fish, 2, 0, 0.1f);
    ItemContainerInteractRegion* region = MakeRegion(sink);
    Frames(2);
    player->OnTriggerEnter(VolumeOf(region));
    // One fish goes on contact and the second after 0.1 s. The sink then holds its two, and the
    // third fish stays in the hands.
    EXPECT_EQ(sink->Count(), 1);
    Seconds(0.1f);
    EXPECT_EQ(sink->Count(), 2);
    Seconds(0.2f);
    EXPECT_EQ(hands->Count(), 1);
    EXPECT_FALSE(player->IsExchanging(sink));
}

TEST_F(PlayerExchange, LeavingMidLoopStopsItAndASecondEnterIsIgnored) {
    MakePlayer();
    GridItemContainer* source = MakeGrid(ContainerType::Source, ItemType::Grass, 9, 6, 0.2f);
    ItemContainerInteractRegion* region = MakeRegion(source);
    Frames(2);
    player->OnTriggerEnter(VolumeOf(region));
    // The region is already tracked, so this must neither move another item nor start a second
    // loop.
    player->OnTriggerEnter(VolumeOf(region));
    EXPECT_EQ(hands->Count(), 1);
    player->OnTriggerExit(VolumeOf(region));
    EXPECT_FALSE(player->IsTrackingRegion(region));
    EXPECT_FALSE(player->IsExchanging(source));
    // Five intervals of the throttle, enough for a loop that was still alive to show itself.
    Seconds(1.0f);
    EXPECT_EQ(hands->Count(), 1);
    EXPECT_EQ(source->Count(), 5);
}

// The loop's entry is what keeps a second loop from starting for the same container, so a
// container destroyed mid-loop must not leave it behind: another container could later be made
// at the same address.
TEST_F(PlayerExchange, AContainerDestroyedMidLoopLeavesNoEntry) {
    // One row for each direction of the loop. The item counts are chosen so that plenty is left to
    // move when the container is destroyed.
    struct Case {
        const char* Name;
        ContainerType Type;
        int SiteItems;
        int HandItems;
    };
    const Case cases[] = {{"take", ContainerType::Source, 6, 0},
                          {"give", ContainerType::Sink, 0, 3}};
    MakePlayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < c.HandItems; ++i) hands->AddItem(MakeItem(ItemType::Grass));
        GridItemContainer* site = MakeGrid(c.Type, ItemType::Grass, 9, c.SiteItems, 0.2f);
        ItemContainerInteractRegion* region = MakeRegion(site);
        Frames(2);
        player->OnTriggerEnter(VolumeOf(region));
        ASSERT_TRUE(player->IsExchanging(site));
        // From here on the address serves only as a key for the lookup and is not dereferenced.
        const ItemContainer* key = site;
        Object::Destroy(site->GetGameObject());
        // Longer than the 0.2 s throttle, so the waiting loop comes up for its next portion and
        // finds the container gone.
        Seconds(0.3f);
        EXPECT_FALSE(player->IsExchanging(key));
        // The region outlives its container, and leaving it must still work.
        player->OnTriggerExit(VolumeOf(region));
        Item* out = nullptr;
        // Empties the hands for the next row: the take case leaves Grass in them, and the give
        // case adds three of its own to three places.
        while (hands->RemoveItem(out)) {
        }
    }
}

TEST_F(PlayerExchange, ThiefModeLeavesTrackedRegionsAndIgnoresNewOnes) {
    MakePlayer();
    GridItemContainer* source = MakeGrid(ContainerType::Source, ItemType::Grass, 9, 6, 0.2f);
    ItemContainerInteractRegion* region = MakeRegion(source);
    Frames(2);
    player->OnTriggerEnter(VolumeOf(region));
    // One item moved on contact. The switch drops the region at once, so the source stays at five.
    player->ToggleThiefMode(true);
    EXPECT_TRUE(player->IsInThiefMode());
    EXPECT_FALSE(player->IsTrackingRegion(region));
    EXPECT_FALSE(hands->ContainerEnabled);
    player->OnTriggerEnter(VolumeOf(region));
    EXPECT_FALSE(player->IsTrackingRegion(region));
    player->ToggleThiefMode(false);
    EXPECT_TRUE(hands->ContainerEnabled);
    // Ending the mode does not take up regions that the character was standing in; a new contact
    // is needed.
    EXPECT_FALSE(player->IsTrackingRegion(region));
    EXPECT_EQ(source->Count(), 5);
}

// The portions in BillsPerTick, in order, must add up to Bills.
struct ChunkCase {
    const char* Name;
    int Bills;
    std::vector<int> BillsPerTick;
};

using PlayerMoney = Scene;

// Bills leave 5 per tick for 11 ticks, then 10 per tick; each tick pays what it took at once.
TEST_F(PlayerMoney, ThrottledPileGoesInGrowingChunksPaidBeforeLanding) {
    // Eleven ticks of 5 take 55 bills. Of sixty, 5 remain for the twelfth tick although it could
    // take 10. Of seventy, the twelfth takes 10 and the last 5 go in a thirteenth.
    const std::vector<ChunkCase> cases = {
        {"sixty", 60, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"seventy", 70, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 10, 5}},
    };
    MakePlayer();
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Data().Money = 0;
        Data().AddMoney(0);
        MoneyItemContainer* pile = MakeMoneyPile(c.Bills, 2, 0.1f);
        ItemContainerInteractRegion* region = MakeRegion(pile);
        Frames(40);
        player->OnTriggerEnter(VolumeOf(region));
        std::vector<int> ticks;
        int last = c.Bills;
        // Looks at the pile after each frame, while ticks are 0.1 s or six frames apart, so a
        // change in the count is one tick. The limit of 600 frames keeps a loop that does not end
        // from hanging the test.
        for (int frame = 0; frame < 600 && player->IsExchanging(pile); ++frame) {
            if (pile->Count() != last) {
                ticks.push_back(last - pile->Count());
                // Checked as each portion leaves: every bill that is gone has already paid its 2.
                EXPECT_EQ(Data().Money, 2 * (c.Bills - pile->Count()));
                last = pile->Count();
            }
            Frames(1);
        }
        // The final tick can empty the pile and end the exchange in the same frame, which ends the
        // loop above before that tick is noted.
        if (pile->Count() != last) ticks.push_back(last - pile->Count());
        EXPECT_EQ(ticks, c.BillsPerTick);
        EXPECT_FALSE(player->IsExchanging(pile));
        EXPECT_EQ(pile->Count(), 0);
        EXPECT_EQ(Data().Money, 2 * c.Bills);
        Frames(30);
        EXPECT_EQ(Data().Money, 2 * c.Bills);  // landing adds nothing more
        player->OnTriggerExit(VolumeOf(region));
    }
}

// Zones hand out bills of 1, 2 or 3. However a pile is taken (by the player a few bills at a
// time or all at once, or by a cashier with or without the flying bills) the money grows by
// exactly what the bills hold.
TEST_F(PlayerMoney, EveryWayOfTakingAPilePaysWhatItsBillsHold) {
    // A way of taking receives a full pile and must return with it empty and the money settled.
    struct Way {
        const char* Name;
        float Throttle;
        std::function<void(MoneyItemContainer*)> Take;
    };
    MakePlayer();
    Transform* cashierChest = GameObject::Create("CashierChest")->GetTransform();
    // One second is ample even when throttled: twelve bills go as 5, 5 and 2. The region is
    // destroyed afterwards so that the next pile does not share its place with an old one.
    auto byPlayer = [this](MoneyItemContainer* pile) {
        ItemContainerInteractRegion* region = MakeRegion(pile);
        player->OnTriggerEnter(VolumeOf(region));
        Seconds(1.0f);
        player->OnTriggerExit(VolumeOf(region));
        Object::Destroy(region->GetGameObject());
    };
    const std::vector<Way> ways = {
        {"player, a few at a time", 0.1f, byPlayer},
        {"player, all at once", 0.0f, byPlayer},
        {"cashier, bills flying", 0.0f,
         [&](MoneyItemContainer* pile) {
             // CollectAll returns what the bills hold and the caller adds it straight away. The
             // second that follows would reveal bills that paid again on landing.
             Data().AddMoney(MoneyCollection::CollectAll(pile, cashierChest));
             Seconds(1.0f);
         }},
        {"cashier, off screen", 0.0f,
         [&](MoneyItemContainer* pile) {
             // With no target there is nowhere to fly to, but the returned sum must be the same.
             Data().AddMoney(MoneyCollection::CollectAll(pile, nullptr));
             Seconds(1.0f);
         }},
    };
    for (int amount : {1, 2, 3}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.Name) + ", bills of " + std::to_string(amount));
            // Starts each combination from zero, so twelve bills of 3 must give exactly 36.
            Data().Money = 0;
            MoneyItemContainer* pile = MakeMoneyPile(12, amount, way.Throttle);
            Frames(40);
            way.Take(pile);
            EXPECT_EQ(pile->Count(), 0);
            EXPECT_EQ(Data().Money, 12 * amount);
            Object::Destroy(pile->GetGameObject());
        }
    }
}

TEST_F(PlayerMoney, CompactPileAtOnceCountsBilllessUnitsAsOne) {
    MakePlayer();
    auto* pile =
        MakeInactiveThen<CompactGridItemContainer>("Cash", [](CompactGridItemContainer& c) {
            c.SetCapacityValue(8);
            // Four units share one visible bill, so the eight added below show as two.
            c.SetVisualItemRatio(4);
            c.Layout().baseColumnAndRowCount = {2, 1};
            c.Layout().visualItemCapacity = 8;
        });
    pile->Initialize(ContainerType::Source, ItemType::Money);
    for (int i = 0; i < 8; ++i) pile->AddItem(MakeBill(5));
    ASSERT_EQ(pile->VisualItemCount(), 2);
    ItemContainerInteractRegion* region = MakeRegion(pile);
    Frames(40);
    player->OnTriggerEnter(VolumeOf(region));
    // Of the eight units, six have no bill of their own and pay 1 each on contact. The two visible
    // bills are still in the air.
    EXPECT_EQ(Data().Money, 6);
    EXPECT_FALSE(player->IsExchanging(pile));
    EXPECT_EQ(pile->Count(), 0);
    Seconds(0.5f);
    EXPECT_EQ(Data().Money, 16) << "the two bills that flew pay their 5 each on landing";
}

TEST_F(PlayerMoney, LeavingMidPileLosesNothingAndStopsTheLoop) {
    MakePlayer();
    MoneyItemContainer* pile = MakeMoneyPile(30, 3, 0.1f);
    ItemContainerInteractRegion* region = MakeRegion(pile);
    Frames(40);
    player->OnTriggerEnter(VolumeOf(region));
    // Portions go at 0, 0.1 and 0.2 s, so fifteen of the thirty bills have left, worth 45.
    Seconds(0.25f);
    player->OnTriggerExit(VolumeOf(region));
    EXPECT_FALSE(player->IsExchanging(pile));
    const int left = pile->Count();
    EXPECT_EQ(left, 15);
    EXPECT_EQ(Data().Money, 3 * (30 - left));
    Seconds(1.0f);
    EXPECT_EQ(pile->Count(), left);
    EXPECT_EQ(Data().Money, 3 * (30 - left));

    // Coming back collects the rest.
    player->OnTriggerEnter(VolumeOf(region));
    // The fifteen that remain need three more portions, the first of them on contact.
    Seconds(1.0f);
    EXPECT_EQ(pile->Count(), 0);
    EXPECT_EQ(Data().Money, 90);
}

TEST_F(PlayerMoney, HandedOverBillsPayTheirAmountOnLanding) {
    MakePlayer();
    std::vector<MoneyItem*> bills = {MakeBill(7), MakeBill(11)};
    player->CollectMoneyItems(bills);
    // Nothing is paid at the hand-over. The 7 and the 11 arrive when their bills land.
    EXPECT_EQ(Data().Money, 0);
    Seconds(1.0f);
    EXPECT_EQ(Data().Money, 18);

    // Here the bill is only for show: its own 100 is ignored and the 40 passed in is paid, between
    // 0.5 and 0.7 s later.
    player->CollectVisualMoneyItems({MakeBill(100)}, 40);
    Seconds(0.5f);
    EXPECT_EQ(Data().Money, 18);
    Seconds(0.2f);
    EXPECT_EQ(Data().Money, 58);
    // Waits well past the payment to show that the bill itself adds nothing more.
    Seconds(1.0f);
    EXPECT_EQ(Data().Money, 58);
}

}  // namespace
