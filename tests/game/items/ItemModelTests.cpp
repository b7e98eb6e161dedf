/*
 * Follows items through the rest of their life: how they end, how pooled bills come back, when
 * they can be picked up, how timed effects go away and what the shipped templates hold. SpawnBill
 * takes a bill from the indexed pool and marks it with Initialize(true), and DestroyItem then
 * returns it to the pool, while an unmarked item is destroyed. Destruction is checked by holding a
 * Ref, running frames and testing the Ref. Times are counted at 60 frames a second, and the
 * template tests register the game's components before they load data.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/pool/PoolGroup.h"
#include "engine/pool/PoolManager.h"
#include "engine/render/RenderComponents.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/camera/FacingScreenCanvas.h"
#include "game/items/AnimalAsItem.h"
#include "game/items/AutoDestroy.h"
#include "game/items/GridItemContainers.h"
#include "game/items/ItemComponents.h"
#include "game/items/ItemsFixture.h"
#include "game/items/MoneyItem.h"
#include "game/items/PickupableItem.h"
#include "game/items/PoolHelper.h"
#include "game/items/SlotItemContainers.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

using namespace ItemsTest;

class ItemModel : public ItemsTest::World {
protected:
    GameObject* BillPrefab() {
        GameObject* prefab = GameObject::Create("Bill");
        prefab->AddComponent<MoneyItem>();
        prefab->SetActive(false);
        return prefab;
    }
    // Passing null as the prefab asks for a bill from the pool that an earlier spawn set up, so
    // the first call in a test needs a real prefab. The result is null if nothing was spawned or
    // the object has no MoneyItem, and callers assert on it before use.
    MoneyItem* SpawnBill(GameObject* prefab, int amount) {
        GameObject* o =
            PoolHelper::Spawn2(prefab, {0, 0, 0}, glm::quat(1, 0, 0, 0), PoolName::Item);
        auto* bill = o ? o->GetComponent<MoneyItem>() : nullptr;
        if (bill) {
            // Marks the bill as pooled. Without this, DestroyItem would destroy the object instead
            // of handing it back.
            bill->Initialize(true);
            bill->HoldingAmount = amount;
        }
        return bill;
    }
};

TEST(PoolHelperTest, NameTableHasOnlyTheItemPool) {
    EXPECT_EQ(PoolHelper::ToPoolNameString(PoolName::Item), "Item");
    EXPECT_EQ(PoolHelper::ToPoolNameString(PoolName::None), "");
}

TEST_F(ItemModel, PooledBillComesBackWithoutItsOldAmount) {
    GameObject* prefab = BillPrefab();
    MoneyItem* bill = SpawnBill(prefab, 40);
    ASSERT_NE(bill, nullptr);
    GameObject* object = bill->GetGameObject();
    bill->DestroyItem(false);
    // The return is complete when DestroyItem(false) comes back: switched off, emptied and moved
    // under the pool's root, with no frame run.
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(bill->HoldingAmount, 0);
    PoolGroup* group = PoolManager::Get(PoolHelper::IndexedGroupName);
    ASSERT_NE(group, nullptr);
    // This test has spawned from a single prefab, so that prefab's pool is the one at index 0.
    EXPECT_EQ(object->GetTransform()->Parent(), group->GetPool(0)->Root());

    // No prefab is given, so the object has to come from the existing pool, and the only one
    // waiting there is the bill just returned.
    GameObject* again =
        PoolHelper::Spawn2(nullptr, {1, 0, 0}, glm::quat(1, 0, 0, 0), PoolName::Item);
    EXPECT_EQ(again, object);
    EXPECT_EQ(again->GetComponent<MoneyItem>()->HoldingAmount, 0);
    ExpectVec({1, 0, 0}, again->GetTransform()->Position());
}

TEST_F(ItemModel, NotPooledItemIsDestroyed) {
    Item* item = MakeItem(ItemType::Fish);
    Ref<GameObject> object = item->GetGameObject();
    item->DestroyItem(false);
    // The frame lets the destruction go through before the Ref is tested.
    app.Frame();
    EXPECT_FALSE(object);
}

TEST_F(ItemModel, VanishShrinksWhileTheMoveGoesOnThenEnds) {
    Item* item = MakeItem(ItemType::Grass);
    Ref<GameObject> object = item->GetGameObject();
    ItemMoveOption slow;
    slow.Duration = 2.0f;
    int done = 0;
    item->MoveToFixed({4, 0, 0}, glm::quat(1, 0, 0, 0), slow, [&] { ++done; });
    // The vanish runs alongside the move and does not stop it. The move lasts 120 frames, so the
    // vanish is the one to finish first.
    item->DestroyItem(true);
    Frames(15);
    ASSERT_TRUE(object);
    EXPECT_TRUE(item->IsMoving());
    EXPECT_NEAR(item->ItemTransform()->Position().x, 0.5f, 1e-3f);  // t = 0.125 of 4 units
    EXPECT_LT(item->ItemTransform()->LocalScale().x, 1.0f);
    Frames(20);
    EXPECT_FALSE(object);
    // The object is gone after 35 of the move's 120 frames, so the move never landed and its done
    // action must not run.
    EXPECT_EQ(done, 0);
}

// However a pooled bill's vanish is cut short, the bill ends up back in the pool, and the pool
// hands it out again at its template's scale with nothing of the old vanish left to finish.
TEST_F(ItemModel, PooledBillWhoseVanishIsCutShortComesBackAtItsTemplateScale) {
    // One way of breaking into a running vanish. The name goes into the failure trace, and
    // Interrupt gets the bill while it is part way shrunk.
    struct Case {
        const char* Name;
        std::function<void(MoneyItem&)> Interrupt;
    };
    const std::vector<Case> cases = {
        {"switched off", [](MoneyItem& bill) { bill.GetGameObject()->SetActive(false); }},
        {"its pile switched off",
         [](MoneyItem& bill) {
             // Switches off the parent and not the bill, so the bill has to notice that it went
             // inactive through its pile.
             bill.ItemTransform()->Parent()->GetGameObject()->SetActive(false);
         }},
        {"ended at once", [](MoneyItem& bill) { bill.DestroyItem(false); }},
        {"taken back by the pool",
         [](MoneyItem&) { PoolManager::Get(PoolHelper::IndexedGroupName)->DespawnAll(); }},
    };
    GameObject* prefab = BillPrefab();
    // A scale other than 1 shows whether the bill returns to its template's size or is merely
    // reset to 1.
    const glm::vec3 templateScale(0.8f);
    prefab->GetTransform()->SetLocalScale(templateScale);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MoneyItem* bill = SpawnBill(prefab, 5);
        ASSERT_NE(bill, nullptr);
        GameObject* object = bill->GetGameObject();
        ExpectVec(templateScale, bill->ItemTransform()->LocalScale());
        Transform* pile = MakeNode("Pile", {0, 0, 0});
        bill->SetParentTransform(pile, true);
        bill->DestroyItem(true);
        Frames(10);
        // Falling from 0.8 to below 0.5 proves that the vanish is well under way, so the
        // interruption really lands in the middle of it.
        ASSERT_LT(bill->ItemTransform()->LocalScale().x, 0.5f);
        c.Interrupt(*bill);
        // Checked before a frame runs: the shrinking must stop with the interruption itself, or it
        // would go on working on a bill that may already be in the pool.
        EXPECT_FALSE(Tweens::IsTweening(bill->ItemTransform()));
        // Two frames leave room for a return to the pool that is finished later than the
        // interruption.
        Frames(2);
        ObjectPool* pool = PoolManager::Get(PoolHelper::IndexedGroupName)->GetPool(0);
        EXPECT_FALSE(pool->IsSpawned(object));
        // Owned but not spawned means the bill is waiting in the pool. Had it been destroyed, the
        // pool would no longer own it.
        EXPECT_TRUE(pool->Owns(object));

        MoneyItem* again = SpawnBill(nullptr, 7);
        // The pool holds one bill, so the same object must come back. Otherwise the checks below
        // would look at a bill that never vanished.
        ASSERT_EQ(again, bill);
        ExpectVec(templateScale, again->ItemTransform()->LocalScale());
        // A whole second is longer than a vanish, which the test above sees finished within 35
        // frames, so a leftover one would have shrunk or ended the bill by now.
        Frames(60);
        EXPECT_TRUE(pool->IsSpawned(object)) << "nothing of the old vanish ends the new life";
        EXPECT_EQ(again->HoldingAmount, 7);
        ExpectVec(templateScale, again->ItemTransform()->LocalScale());
        // The bill goes back before its old pile is destroyed, so the next case again starts with
        // it in the pool.
        again->DestroyItem(false);
        Object::Destroy(pile->GetGameObject());
    }
}

TEST_F(ItemModel, ItemWhoseVanishIsCutShortStillEnds) {
    Item* item = MakeItem(ItemType::Fish);
    Ref<GameObject> object = item->GetGameObject();
    item->DestroyItem(true);
    Frames(10);
    // Switching the object off stops the shrinking, so the end of the item cannot depend on the
    // vanish reaching its last step.
    object->SetActive(false);
    Frames(2);
    EXPECT_FALSE(object) << "not left switched off and shrunk, to come back so later";

    // Destroyed with its pile halfway through the vanish, a pooled bill goes with the pile and
    // the pool keeps nothing of it.
    GameObject* prefab = BillPrefab();
    MoneyItem* bill = SpawnBill(prefab, 5);
    Ref<GameObject> billObject = bill->GetGameObject();
    Transform* pile = MakeNode("Pile", {0, 0, 0});
    bill->SetParentTransform(pile, true);
    bill->DestroyItem(true);
    Frames(10);
    Object::Destroy(pile->GetGameObject());
    Frames(2);
    EXPECT_FALSE(billObject);
    ObjectPool* pool = PoolManager::Get(PoolHelper::IndexedGroupName)->GetPool(0);
    // The destroyed bill has to leave the pool's count too, since a dead entry could otherwise be
    // handed out by a later spawn.
    EXPECT_EQ(pool->TotalCount(), 0);
    EXPECT_TRUE(pool->Root()->Children().empty());
}

// With false the item keeps its world position, so under a parent at {1, 2, 3} an item at {5, 0,
// 0} gets the local position {4, -2, -3}. With true it drops to the parent's own place.
TEST_F(ItemModel, SetParentTransformKeepsWorldPlacementOrResets) {
    Transform* parent = MakeNode("Parent", {1, 2, 3});
    Item* kept = MakeItem(ItemType::Grass, {5, 0, 0});
    Item* reset = MakeItem(ItemType::Grass, {5, 0, 0});
    kept->SetParentTransform(parent, false);
    reset->SetParentTransform(parent, true);
    ExpectVec({5, 0, 0}, kept->ItemTransform()->Position());
    ExpectVec({1, 2, 3}, reset->ItemTransform()->Position());
}

class Pickup : public ItemsTest::World {
protected:
    // Builds an item whose pickup volume is a child with its own collider. The item is told which
    // collider that is, because it turns it on and off along with its pickupable state.
    PickupableItem* MakePickup() {
        return MakeInactiveThen<PickupableItem>("Poo", [this](PickupableItem& p) {
            p.SetType(ItemType::Poo);
            GameObject* volume = GameObject::Create("PickupVolume", p.GetTransform());
            volume->SetTag(PickupableItem::PickupTag);
            auto* box = volume->AddComponent<BoxCollider>();
            box->IsTrigger = true;
            p.SetInteractRegionCollider(box);
        });
    }
};

TEST_F(Pickup, VolumeFollowsThePickupableState) {
    PickupableItem* item = MakePickup();
    EXPECT_FALSE(item->IsPickupable());
    // The volume is off before SetPickupableState is first called, so a new item cannot be taken
    // until it is released for pickup.
    EXPECT_FALSE(item->InteractRegionCollider()->Enabled());
    item->SetPickupableState(true);
    EXPECT_TRUE(item->InteractRegionCollider()->Enabled());
    item->SetPickupableState(false);
    EXPECT_FALSE(item->InteractRegionCollider()->Enabled());
}

// OnPickup on an item that is not pickupable is silently ignored. A pickup that counts notifies
// subscribers but does not clear the state, so whoever takes the item has to switch it off.
TEST_F(Pickup, OnPickupFiresOnlyWhilePickupableAndLeavesTheStateAlone) {
    PickupableItem* item = MakePickup();
    int fired = 0;
    Rx::Disposable watch = item->PickedUpObservable().Subscribe([&] { ++fired; });
    item->OnPickup();
    EXPECT_EQ(fired, 0);
    item->SetPickupableState(true);
    item->OnPickup();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(item->IsPickupable());
}

class AutoDestroyTest : public ItemsTest::World {};

TEST_F(AutoDestroyTest, ZeroTimeOutActsOnTheFirstFrameAfterSwitchingOn) {
    auto* effect = MakeInactiveThen<AutoDestroy>("Puff", [](AutoDestroy& a) { a.timeOut = 0.0f; });
    // A time-out of 0 does not act during switching on: the object is still active here and goes
    // off with the first frame.
    EXPECT_TRUE(effect->GetGameObject()->ActiveSelf());
    app.Frame();
    // typeDestroy is left alone here, and the object is then only switched off, so the pointer to
    // the effect can still be used.
    EXPECT_FALSE(effect->GetGameObject()->ActiveSelf());
}

TEST_F(AutoDestroyTest, TimeOutIsStrictlyExceeded) {
    auto* effect = MakeInactiveThen<AutoDestroy>("Puff", [](AutoDestroy& a) {
        a.timeOut = 0.5f;
        a.typeDestroy = TYPE_DESTROY::DESTROY;
    });
    Ref<GameObject> object = effect->GetGameObject();
    // 0.5 s are 30 frames. The checks sit at 29 and 32, clear of the frame where summed float
    // steps may fall on either side of the limit.
    Frames(29);
    EXPECT_TRUE(object);
    Frames(3);
    EXPECT_FALSE(object);
}

TEST_F(AutoDestroyTest, DespawnGoesBackToTheNamedPool) {
    GameObject* prefab = GameObject::Create("Puff");
    prefab->SetActive(false);
    // timeOut keeps its default. For the checks below to hold, it must lie between 10 frames (0.17
    // s) and 40 frames (0.67 s).
    prefab->AddComponent<AutoDestroy>()->typeDestroy = TYPE_DESTROY::DESPAWN;
    Transform* spawned =
        PoolHelper::Spawn(prefab, {2, 0, 0}, glm::quat(1, 0, 0, 0), PoolName::Item);
    ASSERT_NE(spawned, nullptr);
    // Spawn is followed through the group that GetPool gives for the name, whereas bills from
    // Spawn2 are looked up under IndexedGroupName.
    PoolGroup* group = PoolHelper::GetPool(PoolName::Item);
    EXPECT_TRUE(group->IsSpawned(spawned->GetGameObject()));
    Frames(40);
    EXPECT_FALSE(group->IsSpawned(spawned->GetGameObject()));
    EXPECT_TRUE(spawned->GetGameObject()->IsAlive());
    // Handed out again, the clock starts over.
    Transform* again = PoolHelper::Spawn(prefab, PoolName::Item);
    EXPECT_EQ(again, spawned);
    // If the 40 frames of the first life still counted, the effect would be over its limit already
    // and would return to the pool at once.
    Frames(10);
    EXPECT_TRUE(group->IsSpawned(again->GetGameObject()));
}

class ItemTemplates : public ItemsTest::World {};

TEST_F(ItemTemplates, EveryKindHasATemplateOfTheRightComponent) {
    // The shipped templates may name any component the game has.
    RegisterGameComponents();
    AssetDatabase assets(SourceDir() + "/data");
    // The pickupable column says whether the template uses a PickupableItem component, not whether
    // the item can be taken right after loading. That state starts off, as the collider check in
    // the loop shows.
    struct Case {
        const char* name;
        ItemType type;
        bool pickupable;
    };
    const Case cases[] = {
        {"items/Money", ItemType::Money, false},
        {"items/Poo", ItemType::Poo, true},
        {"items/Grass", ItemType::Grass, true},
        {"items/GrassTuft", ItemType::GrassTuft, false},
        {"items/RedMeat", ItemType::RedMeat, false},
        {"items/ChickenMeat", ItemType::ChickenMeat, true},
        {"items/AnimalAsItem", ItemType::AnimalAsItem, false},
        {"items/CookedMeat", ItemType::CookedMeat, false},
        {"items/CookedChicken", ItemType::CookedChicken, false},
        {"items/SeaWeed", ItemType::SeaWeed, true},
        {"items/Fish", ItemType::Fish, false},
        {"items/Sushi", ItemType::Sushi, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The template is fetched first so that a loading failure stops the test with its error
        // text, before Instantiate is called by name alone.
        ASSERT_NE(assets.GetTemplate(c.name, error), nullptr) << error;
        GameObject* live = assets.Instantiate(c.name);
        // Asking for the base class finds whichever item component the template carries. The cast
        // below then tells a PickupableItem from the others, and the comparison fails in both
        // directions: one missing or one too many.
        auto* item = live->GetComponent<Item>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Type(), c.type);
        auto* pickup = dynamic_cast<PickupableItem*>(item);
        EXPECT_EQ(pickup != nullptr, c.pickupable);
        if (pickup) {
            ASSERT_NE(pickup->InteractRegionCollider(), nullptr);
            EXPECT_TRUE(pickup->InteractRegionCollider()->CompareTag(PickupableItem::PickupTag));
            EXPECT_FALSE(pickup->InteractRegionCollider()->Enabled());
        }
    }
    // The loop reads only the item type, which a plain Item could report as well, so the money
    // template is checked for its real class here.
    EXPECT_NE(dynamic_cast<MoneyItem*>(assets.Instantiate("items/Money")->GetComponent<Item>()),
              nullptr);
    auto* carried = assets.Instantiate("items/AnimalAsItem")->GetComponent<AnimalAsItem>();
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->AnimalType(), AnimalType::Lion);
}

TEST_F(ItemTemplates, ContainerTemplatesComeWithTheirLayouts) {
    // The shipped templates may name any component the game has.
    RegisterGameComponents();
    AssetDatabase assets(SourceDir() + "/data");
    const char* names[] = {"containers/Hand",
                           "containers/Stock",
                           "containers/MoneyPile",
                           "containers/Stack",
                           "containers/Trough",
                           "containers/Pickupable",
                           "containers/CompactMoneyPile"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        ASSERT_NE(assets.GetTemplate(name, error), nullptr) << error;
        GameObject* live = assets.Instantiate(name);
        // The lookup goes through the common base, so one loop covers differing container classes
        // and checks just what they share: room for items and an empty start.
        auto* container = live->GetComponent<ItemContainer>();
        ASSERT_NE(container, nullptr);
        EXPECT_GT(container->Capacity(), 0);
        EXPECT_EQ(container->State(), ContainerState::Empty);
    }
    GameObject* hand = assets.Instantiate("containers/Hand");
    auto* list = hand->GetComponent<ListItemContainer>();
    EXPECT_EQ(list->ItemSlots().size(), 20u);
    // The name ties the list's order to the scene: index 3 must be Slot3, so slots bound in
    // another order fail even when their number is right.
    EXPECT_EQ(list->ItemSlots()[3]->GetGameObject()->Name(), "Slot3");
    // The marker hides as the hand wakes up and waits for the hand to fill.
    GameObject* marker = hand->GetTransform()->Find("MaxIndicator")->GetGameObject();
    EXPECT_FALSE(marker->ActiveSelf());
    // A label in the world over the stack, not an overlay on the screen.
    auto* label = marker->GetComponent<Canvas>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->RenderMode, CanvasRenderMode::WorldSpace);
    auto* facing = marker->GetComponent<FacingScreenCanvas>();
    ASSERT_NE(facing, nullptr);
    EXPECT_TRUE(facing->update);
    // The loop would accept another container class under this name. Asking for
    // CompactGridItemContainer checks the specific one.
    auto* compact =
        assets.Instantiate("containers/CompactMoneyPile")->GetComponent<CompactGridItemContainer>();
    EXPECT_EQ(compact->VisualItemRatio(), 5);
}

}  // namespace
