/*
 * Tests what the character does besides walking and exchanging: pickups, contacts with regions it
 * does not track, thief and fishing modes, first-time events, the catch animation and the clean-up
 * when it is destroyed. Contacts are reported by calling OnTriggerEnter and OnTriggerExit with a
 * collider, so their order is exact and no walking is needed. Frames are then stepped for whatever
 * takes time, and the hands, money or counters are checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/input/Input.h"
#include "game/items/PickupableItem.h"
#include "game/player/PlayerControllerFixture.h"
#include "game/regions/TriggerInteractRegion.h"

namespace {

// A region kind the character does not track, like hold and unlock regions.
class CountingRegion final : public InteractRegion {
public:
    CountingRegion() = default;
    CountingRegion(const CountingRegion&) = default;
    // Plain counters, so a contact that is reported twice shows up as 2.
    int Enters = 0;
    int Exits = 0;
    void OnEnter() override { ++Enters; }
    void OnExit() override { ++Exits; }
};

class PlayerModes : public PlayerTest::Scene {
protected:
    // A loose item whose pickup volume is a tagged child, as producers author them.
    PickupableItem* MakePickup(ItemType type, bool pickupable) {
        GameObject* o = GameObject::Create("Loose");
        o->SetActive(false);
        // Out of the character's reach, so the pickup happens only through the contact that the
        // test reports.
        o->GetTransform()->SetPosition({0, 0, 40});
        auto* item = o->AddComponent<PickupableItem>();
        item->SetType(type);
        GameObject* volume = GameObject::Create("Volume", o->GetTransform());
        volume->SetTag(PickupableItem::PickupTag);
        auto* box = volume->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        // The item is told about its volume before it is switched on, and its pickupable state is
        // set only after that.
        item->SetInteractRegionCollider(box);
        o->SetActive(true);
        item->SetPickupableState(pickupable);
        return item;
    }
    static Collider* Volume(PickupableItem* item) { return item->InteractRegionCollider(); }
};

TEST_F(PlayerModes, PickupsGoToTheHandsUntilFullAndOnlyWhenPickupable) {
    MakePlayer();
    int pickedUp = 0;
    PickupableItem* first = MakePickup(ItemType::Grass, true);
    Rx::Disposable watch =
        first->PickedUpObservable().Subscribe([&](const Rx::Unit&) { ++pickedUp; });
    player->OnTriggerEnter(Volume(first));
    EXPECT_EQ(pickedUp, 1);
    EXPECT_EQ(hands->Count(), 1);

    PickupableItem* unready = MakePickup(ItemType::Grass, false);
    // The true argument includes inactive children, as the volume may be switched off while the
    // item cannot be picked up.
    player->OnTriggerEnter(unready->GetComponentInChildren<Collider>(true));
    EXPECT_EQ(hands->Count(), 1);

    // One item is held already, so two fish fill the three places. The fourth pickup below is
    // refused and the count stays at 3.
    for (int i = 0; i < 2; ++i) player->OnTriggerEnter(Volume(MakePickup(ItemType::Fish, true)));
    EXPECT_EQ(hands->Count(), BaseHands);
    PickupableItem* extra = MakePickup(ItemType::Fish, true);
    player->OnTriggerEnter(Volume(extra));
    EXPECT_EQ(hands->Count(), BaseHands);
    EXPECT_FALSE(hands->ContainsItem(ItemType::Poo));
}

TEST_F(PlayerModes, UntrackedRegionsHearEveryContactButNotThiefMode) {
    MakePlayer();
    GameObject* o = GameObject::Create("Unlock");
    o->SetTag(std::string(InteractRegion::RegionTag));
    auto* box = o->AddComponent<BoxCollider>();
    box->IsTrigger = true;
    auto* region = o->AddComponent<CountingRegion>();
    player->OnTriggerEnter(box);
    // The same collider enters twice with no exit between. A tracked region would ignore the
    // second contact, but this one is told of both.
    player->OnTriggerEnter(box);
    EXPECT_FALSE(player->IsTrackingRegion(region));
    EXPECT_EQ(region->Enters, 2);
    player->ToggleThiefMode(true);
    // Entering thief mode lets go of tracked regions only, so a region that is not tracked hears
    // no exit from the switch itself.
    EXPECT_EQ(region->Exits, 0);
    // Leaving is heard in thief mode too.
    player->OnTriggerExit(box);
    EXPECT_EQ(region->Exits, 1);
}

TEST_F(PlayerModes, ThiefModeIgnoresPickupsEvenAfterItEnds) {
    MakePlayer();
    PickupableItem* item = MakePickup(ItemType::Grass, true);
    player->ToggleThiefMode(true);
    // This contact is dropped and not remembered: the mode ends and five frames pass without a
    // pickup, and it takes a new contact to get the item.
    player->OnTriggerEnter(Volume(item));
    player->ToggleThiefMode(false);
    Frames(5);
    EXPECT_EQ(hands->Count(), 0);
    player->OnTriggerEnter(Volume(item));
    EXPECT_EQ(hands->Count(), 1);
}

TEST_F(PlayerModes, FirstTimeObservationsFireOnceEach) {
    MakePlayer();
    int pickedUp = 0;
    int dispensed = 0;
    Rx::Disposable a =
        player->ObserveItemPickedUpFirstTime(ItemType::Grass).Subscribe([&](const Rx::Unit&) {
            ++pickedUp;
        });
    Rx::Disposable b = player->ObserveItemPickedUpAndDispensedFirstTime(ItemType::Grass)
                           .Subscribe([&](const Rx::Unit&) { ++dispensed; });
    // An item of another type must not set off the observation for Grass.
    hands->AddItem(MakeItem(ItemType::Fish));
    Frames(2);
    EXPECT_EQ(pickedUp, 0);
    hands->AddItem(MakeItem(ItemType::Grass));
    Frames(2);
    EXPECT_EQ(pickedUp, 1);
    // Picking up is only half of the second observation; it fires once the item has left the hands
    // again.
    EXPECT_EQ(dispensed, 0);
    Item* out = nullptr;
    ASSERT_TRUE(hands->RemoveItem(ItemType::Grass, out));
    Frames(2);
    EXPECT_EQ(dispensed, 1);
    // A second full round of pickup and removal must leave both counters at 1.
    hands->AddItem(MakeItem(ItemType::Grass));
    Frames(2);
    ASSERT_TRUE(hands->RemoveItem(ItemType::Grass, out));
    Frames(2);
    EXPECT_EQ(pickedUp, 1);
    EXPECT_EQ(dispensed, 1);
}

TEST_F(PlayerModes, FishingModeSwitchesTheHandsAndExternalAnimation) {
    MakePlayer();
    player->ToggleFishingMode(true);
    // While fishing, the hands are disabled and the animation takes external requests only. Both
    // must be undone when the mode ends.
    EXPECT_FALSE(hands->ContainerEnabled);
    ASSERT_NE(player->AnimationController(), nullptr);
    EXPECT_TRUE(player->AnimationController()->IsExternallyControlled);
    player->ToggleFishingMode(false);
    EXPECT_TRUE(hands->ContainerEnabled);
    EXPECT_FALSE(player->AnimationController()->IsExternallyControlled);
}

TEST_F(PlayerModes, WalkingOffAFishingSiteAsksToLeaveOnceUnlessTheRegionWasLeft) {
    MakePlayer();
    GameObject* spot = GameObject::Create("Spot");
    spot->SetTag(std::string(InteractRegion::RegionTag));
    auto* box = spot->AddComponent<BoxCollider>();
    box->IsTrigger = true;
    auto* region = spot->AddComponent<TriggerInteractRegion>();
    player->OnTriggerEnter(box);
    ASSERT_TRUE(player->IsTrackingRegion(region));
    int leaves = 0;
    // The callback waits for the character to start walking from rest and is tied to this region.
    player->OnEnterFishingSite([&] { ++leaves; }, region);
    // Each key is a time and a stick position. The stick is pushed at 0.1, 0.3 and 0.5 s with a
    // rest between, which makes three separate starts.
    Input::AddSource(std::make_unique<ScriptedInputSource>(
        std::vector<ScriptedInputSource::Key>{{0.0, 0.0f, 0.0f},
                                              {0.1, 1.0f, 0.0f},
                                              {0.2, 0.0f, 0.0f},
                                              {0.3, 1.0f, 0.0f},
                                              {0.4, 0.0f, 0.0f},
                                              {0.5, 1.0f, 0.0f}}));
    Seconds(0.25f);
    EXPECT_EQ(leaves, 1);
    // Time is now 0.35 s, past the second push, but the callback was used up by the first.
    Seconds(0.1f);
    EXPECT_EQ(leaves, 1);  // one-shot

    player->OnEnterFishingSite([&] { ++leaves; }, region);
    // Leaving the region cancels the new callback, so the third push, at 0.5 s, finds nothing to
    // call.
    player->OnTriggerExit(box);
    Seconds(0.3f);
    EXPECT_EQ(leaves, 1);
}

TEST_F(PlayerModes, CatchTurnsToTheThiefThenHitsAndHandsBackControl) {
    MakePlayer();
    bool done = false;
    // The thief stands to the character's right: a quarter turn, 0.25 s at 360 degrees a second.
    player->PlayCatchThiefAnimation({5, 0, 0}, [&] { done = true; });
    EXPECT_TRUE(player->IsGameControlled);
    // After 0.5 s the turn is complete but the hit is still playing, so control is not back yet.
    // It is back by 1.0 s.
    Seconds(0.5f);
    // Forward is +z turned by the character's rotation, so x close to 1 means that it faces the
    // thief.
    const glm::vec3 forward = player->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_FALSE(done);
    EXPECT_TRUE(player->IsGameControlled);
    Seconds(0.5f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(player->IsGameControlled);
}

TEST_F(PlayerModes, DestroyingTheCharacterStopsItsLoopsAndDelayedPayments) {
    MakePlayer();
    MoneyItemContainer* pile = MakeMoneyPile(30, 1, 0.1f);
    ItemContainerInteractRegion* region = MakeRegion(pile);
    Frames(40);
    player->OnTriggerEnter(region->GetComponent<Collider>());
    // The first portion of five bills, worth 1 each, is paid on contact. The other 25 would follow
    // at 0.1 s intervals.
    EXPECT_EQ(Data().Money, 5);
    // A payment of 50 that falls due later. The character is destroyed first, so neither this sum
    // nor another portion of the pile arrives.
    player->CollectVisualMoneyItems({}, 50);
    GameObject::Destroy(player->GetGameObject());
    Seconds(1.0f);
    EXPECT_EQ(Data().Money, 5);
    EXPECT_EQ(pile->Count(), 25);
}

}  // namespace
