/*
 * Flies items to fixed points and to a moving target, and samples position, rotation, scale and
 * parent at chosen frames. Flight builds the option, MoveToFixed or MoveTo starts the move, and
 * Frames or app.Frame carries it on. The sums rest on 60 frames a second: 15 frames are 0.25 s,
 * the midpoint of a 0.5 s flight, and 32 frames are just past its end. The later tests look at
 * landing: the parent, the done action and the end of the item.
 */
#include <gtest/gtest.h>

#include "game/items/ItemMoveOption.h"
#include "game/items/ItemsFixture.h"
#include "game/items/MoneyItem.h"
#include "game/items/PoolHelper.h"

namespace {

using namespace ItemsTest;

class ItemFlight : public ItemsTest::World {};

// Starts from a plain ItemMoveOption and not from Default(), so a test that needs a delay, a fixed
// parent or an end after the move sets that field itself.
ItemMoveOption Flight(float duration, bool jump = false, float jumpHeight = 0.0f) {
    ItemMoveOption option;
    option.Duration = duration;
    option.Jump = jump;
    option.JumpHeight = jumpHeight;
    return option;
}

TEST(ItemMoveOptionTest, DefaultIsAHalfSecondHopThatReparents) {
    const ItemMoveOption option = ItemMoveOption::Default();
    EXPECT_FLOAT_EQ(option.Duration, 0.5f);
    EXPECT_FLOAT_EQ(option.Delay, 0.0f);
    EXPECT_TRUE(option.Jump);
    EXPECT_FLOAT_EQ(option.JumpHeight, 1.25f);
    EXPECT_FALSE(option.DontReparent);
    EXPECT_FALSE(option.DestroyAfterMove);
}

TEST_F(ItemFlight, HopWithoutHeightPeaksAtDefaultHeightAndSwellsMidFlight) {
    Item* item = MakeItem(ItemType::Grass);
    // A jump with height 0 counts as no height given, and the item still rises to 1.25 at the
    // midpoint.
    item->MoveToFixed({2, 0, 0}, glm::quat(1, 0, 0, 0), Flight(0.5f, true, 0.0f));
    // The first step is taken as the flight begins.
    ExpectVec({0, 0, 0}, item->ItemTransform()->Position());
    Frames(15);  // t = 0.5
    ExpectVec({1, 1.25f, 0}, item->ItemTransform()->Position());
    ExpectVec(glm::vec3(1.1f), item->ItemTransform()->LocalScale());
    // 32 frames in all are 0.533 s, past the 0.5 s flight, so the swell must be gone and the scale
    // back at exactly 1.
    Frames(17);
    ExpectVec({2, 0, 0}, item->ItemTransform()->Position());
    ExpectVec(glm::vec3(1.0f), item->ItemTransform()->LocalScale());
    EXPECT_FALSE(item->IsMoving());
}

TEST_F(ItemFlight, SwellsWithoutHopAndTurnsTowardsTargetRotation) {
    Item* item = MakeItem(ItemType::Grass);
    const glm::quat turned = Transform::EulerToQuat({0, 90, 0});
    item->MoveToFixed({0, 0, 4}, turned, Flight(0.5f));
    // At half time the item has covered 2 of 4 units and 45 of 90 degrees, and the swell is at its
    // 1.1 peak although no jump was asked for.
    Frames(15);
    ExpectVec({0, 0, 2}, item->ItemTransform()->Position());
    ExpectVec(glm::vec3(1.1f), item->ItemTransform()->LocalScale());
    EXPECT_NEAR(item->ItemTransform()->EulerAngles().y, 45.0f, 0.05f);
    Frames(17);
    EXPECT_NEAR(item->ItemTransform()->EulerAngles().y, 90.0f, 0.01f);
}

TEST_F(ItemFlight, ZeroDurationWithDelayWaitsThenSnapsWithoutHop) {
    Item* item = MakeItem(ItemType::Grass, {1, 1, 1});
    int done = 0;
    ItemMoveOption option = Flight(0.0f, true, 3.0f);
    option.Delay = 0.3f;
    item->MoveToFixed({5, 0, 5}, glm::quat(1, 0, 0, 0), option, [&] { ++done; });
    Frames(17);  // 0.283 s
    ExpectVec({1, 1, 1}, item->ItemTransform()->Position());
    EXPECT_EQ(done, 0);
    // The 0.3 s delay equals 18 frames. 17 frames stay short of it and 19 are past it, so the
    // check never sits on the boundary itself, where rounding could decide.
    Frames(2);
    ExpectVec({5, 0, 5}, item->ItemTransform()->Position());
    EXPECT_EQ(done, 1);
}

TEST_F(ItemFlight, SecondMoveReplacesTheFirstFromWhereTheItemIs) {
    Item* item = MakeItem(ItemType::Grass);
    int firstDone = 0;
    int secondDone = 0;
    item->MoveToFixed({10, 0, 0}, glm::quat(1, 0, 0, 0), Flight(0.5f, true, 2.0f),
                      [&] { ++firstDone; });
    Frames(15);
    const glm::vec3 midway = item->ItemTransform()->Position();
    ExpectVec({5, 2, 0}, midway);
    item->MoveToFixed({5, 0, 10}, glm::quat(1, 0, 0, 0), Flight(0.5f), [&] { ++secondDone; });
    // The new flight takes over from the item's present place, height included, so there is no
    // jump back to the first start.
    ExpectVec(midway, item->ItemTransform()->Position());
    Frames(15);
    // Without a hop the height runs straight down from 2 to 0, so it is 1 at half time, while z is
    // 5 of 10.
    ExpectVec({5, 1, 5}, item->ItemTransform()->Position());
    Frames(30);
    ExpectVec({5, 0, 10}, item->ItemTransform()->Position());
    // 60 frames have passed since the first move began, twice its length, so its done action was
    // dropped and not just late.
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

TEST_F(ItemFlight, MoveToFollowsAMovingTargetAndLandsAsItsChild) {
    Transform* body = MakeNode("Body", {0, 0, 0});
    Item* item = MakeItem(ItemType::Grass, {0, 0, 10});
    item->MoveTo(body, Flight(0.5f));
    for (int frame = 1; frame <= 15; ++frame) {
        // The body moves before the frame runs, so step 15 sees it at x = 3 and the item at 1.5.
        // The other way round the step would see 2.8 and give 1.4.
        body->SetPosition({frame * 0.2f, 0, 0});
        app.Frame();
    }
    // Halfway between the start and where the body stands now, not where it stood.
    ExpectVec({1.5f, 0, 5}, item->ItemTransform()->Position());
    Frames(17);
    EXPECT_EQ(item->ItemTransform()->Parent(), body);
    ExpectVec({0, 0, 0}, item->ItemTransform()->LocalPosition());
    ExpectVec(glm::vec3(1.0f), item->ItemTransform()->LocalScale());
    body->SetPosition({7, 0, 0});
    ExpectVec({7, 0, 0}, item->ItemTransform()->Position());
}

TEST_F(ItemFlight, FixedMoveDetachesUnlessToldToStay) {
    Transform* hand = MakeNode("Hand", {0, 1, 0});
    Item* leaving = MakeItem(ItemType::Grass);
    Item* staying = MakeItem(ItemType::Poo);
    leaving->SetParentTransform(hand, true);
    staying->SetParentTransform(hand, true);
    ItemMoveOption stay = Flight(0.5f);
    stay.DontReparent = true;
    leaving->MoveToFixed({3, 0, 0}, glm::quat(1, 0, 0, 0), Flight(0.5f));
    staying->MoveToFixed({3, 0, 0}, glm::quat(1, 0, 0, 0), stay);
    // The parent is let go as the move starts, before a frame has run.
    EXPECT_EQ(leaving->ItemTransform()->Parent(), nullptr);
    EXPECT_EQ(staying->ItemTransform()->Parent(), hand);
    Frames(32);
    EXPECT_EQ(staying->ItemTransform()->Parent(), hand);
    // The target is a world position: under a hand at height 1 the item still ends at world height
    // 0.
    ExpectVec({3, 0, 0}, staying->ItemTransform()->Position());
}

TEST_F(ItemFlight, DoneActionReadsTheBillBeforeItGoesBackToThePool) {
    GameObject* prefab = GameObject::Create("Bill");
    prefab->AddComponent<MoneyItem>();
    prefab->SetActive(false);
    GameObject* spawned =
        PoolHelper::Spawn2(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0), PoolName::Item);
    ASSERT_NE(spawned, nullptr);
    auto* bill = spawned->GetComponent<MoneyItem>();
    bill->Initialize(true);
    bill->HoldingAmount = 25;
    int credited = 0;
    ItemMoveOption option = Flight(0.35f);
    option.DestroyAfterMove = true;
    // The done action has to run before the bill is returned, because the return sets
    // HoldingAmount to 0 and the credit would then be 0 instead of 25.
    bill->MoveToFixed({0, 2, 0}, glm::quat(1, 0, 0, 0), option,
                      [&] { credited += bill->HoldingAmount; });
    Frames(25);
    EXPECT_EQ(credited, 25);
    EXPECT_EQ(bill->HoldingAmount, 0);
    EXPECT_FALSE(spawned->ActiveSelf());
    // The bill was handed back and not destroyed, so its object lives on, switched off.
    EXPECT_TRUE(spawned->IsAlive());
}

TEST_F(ItemFlight, DestroyAfterMoveEndsAPlainItem) {
    Item* item = MakeItem(ItemType::Poo);
    // The Ref turns false once the object is destroyed, so it can be tested where a plain pointer
    // would dangle.
    Ref<GameObject> object = item->GetGameObject();
    ItemMoveOption option = Flight(0.0f);
    option.DestroyAfterMove = true;
    item->MoveToFixed({1, 0, 0}, glm::quat(1, 0, 0, 0), option);
    app.Frame();
    EXPECT_FALSE(object);
}

TEST_F(ItemFlight, SwitchedOffItemLandsAtOnce) {
    Transform* slot = MakeNode("Slot", {4, 0, 0});
    Item* item = MakeItem(ItemType::Grass);
    item->SetVisibility(false);
    int done = 0;
    item->MoveTo(slot, ItemMoveOption::Default(), [&] { ++done; });
    // No frame has run: the landing and its done action happen inside MoveTo, despite the 0.5 s
    // duration of the default option.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(item->ItemTransform()->Parent(), slot);
}

}  // namespace
