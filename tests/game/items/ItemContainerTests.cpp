/*
 * Exercises the item containers: grids that lay items out in layers, lists, stacks and slots that
 * hang items on nodes, a compact pile that shows only some units, and a register of loose items.
 * Adding and removing change the count at once, but items fly to their place over some frames and
 * state changes are normally published on the next frame, so the tests step frames before checking
 * positions or watchers. The last part attaches reporters, which turn the published states into a
 * label or a marker.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/items/ContainerReporters.h"
#include "game/items/GridItemContainers.h"
#include "game/items/ItemsFixture.h"
#include "game/items/MoneyCollection.h"
#include "game/items/MoneyItem.h"
#include "game/items/PickupableItem.h"
#include "game/items/PickupableItemContainer.h"
#include "game/items/SlotItemContainers.h"

namespace {

using namespace ItemsTest;

// Builds the containers for the tests below. The settings are applied in a callback, so they are
// in place before the helper hands the container back.
class Containers : public ItemsTest::World {
protected:
    GridItemContainer* MakeGrid(int capacity, glm::ivec2 columnsRows, glm::vec3 spacing,
                                int visualCapacity, glm::vec3 position = glm::vec3(0.0f)) {
        return MakeInactiveThen<GridItemContainer>("Pile", [&](GridItemContainer& g) {
            g.GetTransform()->SetPosition(position);
            g.SetCapacityValue(capacity);
            g.Layout().baseColumnAndRowCount = columnsRows;
            g.Layout().itemSpacing = spacing;
            g.Layout().visualItemCapacity = visualCapacity;
        });
    }
    // Makes a container with slotCount slot nodes as its children, stacked upwards slotStep apart.
    // Capacity and slot count are separate arguments, so tests can make them disagree.
    template <class T>
    T* MakeSlotted(int capacity, int slotCount, float slotStep = 1.0f) {
        return MakeInactiveThen<T>("Slotted", [&](T& c) {
            c.SetCapacityValue(capacity);
            for (int i = 0; i < slotCount; ++i)
                c.ItemSlots().emplace_back(
                    MakeNode("Slot" + std::to_string(i), {0, i * slotStep, 0}, c.GetTransform()));
        });
    }
};

TEST_F(Containers, SeveralChangesInOneFramePublishOnceNextFrame) {
    GridItemContainer* pile = MakeGrid(3, {3, 1}, glm::vec3(1.0f), 3);
    pile->Initialize(ContainerType::Source, ItemType::Grass);
    Recorder<ContainerState> states;
    states.Watch(pile->ObservableState());
    // Watching delivers the current state at once, so the record starts with Empty before anything
    // has changed.
    ASSERT_EQ(states.Values, std::vector<ContainerState>{ContainerState::Empty});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pile->AddItem(MakeItem(ItemType::Grass)));
    EXPECT_EQ(pile->Count(), 3);
    // The count is already three, but watchers have heard nothing yet. When the frame comes they
    // get only the final Full; the Normal in between is never published.
    EXPECT_EQ(states.Values.size(), 1u);
    app.Frame();
    EXPECT_EQ(states.Values,
              (std::vector<ContainerState>{ContainerState::Empty, ContainerState::Full}));
    app.Frame();
    EXPECT_EQ(states.Values.size(), 2u);
}

TEST_F(Containers, RepeatedStatesArePublishedAndFlushPublishesAtOnce) {
    GridItemContainer* pile = MakeGrid(5, {3, 1}, glm::vec3(1.0f), 5);
    Recorder<ContainerState> states;
    states.Watch(pile->ObservableState());
    pile->AddItem(MakeItem(ItemType::Grass));
    app.Frame();
    pile->AddItem(MakeItem(ItemType::Grass));
    // FlushState publishes without waiting for the frame. The state is Normal for the second time
    // and is still delivered, so watchers also learn of changes in count that leave the state
    // alone.
    pile->FlushState();
    EXPECT_EQ(states.Values,
              (std::vector<ContainerState>{ContainerState::Empty, ContainerState::Normal,
                                           ContainerState::Normal}));
    // The flush took the pending publication's place.
    app.Frame();
    EXPECT_EQ(states.Values.size(), 3u);
}

TEST_F(Containers, InitializeSetsRoleKindCapacityAndTellsWatchers) {
    GridItemContainer* pile = MakeGrid(1, {1, 1}, glm::vec3(1.0f), 1);
    Recorder<bool> initialized;
    initialized.Watch(pile->ObservableInitializedState());
    pile->Initialize(ContainerType::Sink, ItemType::Fish, 4);
    // The watcher sees false on attaching and true as soon as Initialize runs, with no frame in
    // between.
    EXPECT_EQ(initialized.Values, (std::vector<bool>{false, true}));
    // The capacity given to Initialize replaces the one configured earlier.
    EXPECT_EQ(pile->Capacity(), 4);
    EXPECT_EQ(pile->Type, ContainerType::Sink);
    EXPECT_TRUE(pile->ContainerEnabled);
    EXPECT_TRUE(pile->CanAddItem(ItemType::Fish));
    EXPECT_FALSE(pile->CanAddItem(ItemType::Grass));
}

TEST_F(Containers, StateFollowsCountAndCapacity) {
    struct Case {
        const char* name;
        int capacity;
        int count;
        ContainerState state;
    };
    // With capacity zero and no items the container is both empty and full, and Full wins.
    const Case cases[] = {
        {"empty", 3, 0, ContainerState::Empty},
        {"partly", 3, 2, ContainerState::Normal},
        {"full", 3, 3, ContainerState::Full},
        {"capacity zero", 0, 0, ContainerState::Full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridItemContainer* pile = MakeGrid(c.capacity, {3, 1}, glm::vec3(1.0f), 3);
        for (int i = 0; i < c.count; ++i) pile->AddItem(MakeItem(ItemType::Grass));
        EXPECT_EQ(pile->State(), c.state);
        EXPECT_EQ(pile->IsFull(), c.state == ContainerState::Full);
    }
}

TEST_F(Containers, FullRefusesAndEmptyGivesNothing) {
    GridItemContainer* pile = MakeGrid(1, {1, 1}, glm::vec3(1.0f), 1);
    Item* extra = MakeItem(ItemType::Grass, {9, 0, 0});
    EXPECT_TRUE(pile->AddItem(MakeItem(ItemType::Grass)));
    EXPECT_FALSE(pile->AddItem(extra));
    // A refused item must be left where it is, with no flight started.
    EXPECT_FALSE(extra->IsMoving());
    Item* out = nullptr;
    EXPECT_TRUE(pile->RemoveItem(out));
    EXPECT_NE(out, nullptr);
    EXPECT_FALSE(pile->RemoveItem(out));
    // A failed removal clears the output, so the caller is not left holding the item from the
    // previous call.
    EXPECT_EQ(out, nullptr);
}

TEST_F(Containers, BaseOperationsGiveNoItem) {
    GridItemContainer* pile = MakeGrid(3, {1, 1}, glm::vec3(1.0f), 1);
    pile->AddItem(MakeItem(ItemType::Grass));
    Item* item = nullptr;
    // Starts at an unlikely value so that the -1 shows the failing call wrote it; the marker below
    // starts at one for the same reason.
    int index = 7;
    EXPECT_FALSE(pile->GetItem(item, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(pile->RemoveItemAt(0, item));
    glm::vec3 marker(1.0f);
    EXPECT_FALSE(pile->GetMaxIndicatorPosition(marker));
    ExpectVec(glm::vec3(0.0f), marker);
    // This lookup does not search the contents: with a grass item inside, the grid says yes to Any
    // and no to Grass.
    EXPECT_TRUE(pile->ContainsItem(ItemType::Any));
    EXPECT_FALSE(pile->ContainsItem(ItemType::Grass));
}

TEST_F(Containers, GridPlaceSevenOfThreeByTwo) {
    GridLayout layout;
    layout.baseColumnAndRowCount = {3, 2};
    layout.itemSpacing = {1, 0.5f, 1};
    layout.visualItemCapacity = 12;
    layout.Prepare("test");
    // A layer of three columns and two rows holds six. Place 7 is one past a full layer, so it
    // gets column 1, row 0, layer 1, and a layer is 0.5 high. Place 5 is still on the bottom
    // layer, at column 2, row 1.
    ExpectVec({1, 0.5f, 0}, layout.LocalOffset(7, false));
    ExpectVec({2, 0, 1}, layout.LocalOffset(5, false));
}

TEST_F(Containers, GridLaysItemsOutInContainerSpaceAndParentsThemOnArrival) {
    GridItemContainer* pile = MakeGrid(12, {3, 2}, {1, 0.5f, 1}, 12, {10, 0, 0});
    pile->GetTransform()->SetRotation(Transform::EulerToQuat({0, 90, 0}));
    std::vector<Item*> items;
    for (int i = 0; i < 8; ++i) {
        items.push_back(MakeItem(ItemType::Grass));
        pile->AddItem(items.back());
    }
    // Enough frames for the flights to end; an item becomes a child of the pile only when it
    // arrives.
    Frames(32);
    // Local (1, 0.5, 0) turned a quarter about y: +x becomes -z.
    ExpectVec({10, 0.5f, -1}, items[7]->ItemTransform()->Position());
    EXPECT_EQ(items[7]->ItemTransform()->Parent(), pile->GetTransform());
}

TEST_F(Containers, GridPastVisualCapacityHidesOnTheTopLayer) {
    GridItemContainer* pile = MakeGrid(10, {3, 2}, {1, 0.5f, 1}, 6);
    // Six visible items fill exactly one layer of three by two, so the highest visible layer is
    // layer 0.
    EXPECT_EQ(pile->Layout().highestVisualLayerIndex, 0);
    std::vector<Item*> items;
    for (int i = 0; i < 7; ++i) {
        items.push_back(MakeItem(ItemType::Grass, {0, 3, 3}));
        pile->AddItem(items.back());
    }
    Frames(32);
    Item* seventh = items[6];
    // The seventh item would start layer 1. It is held to layer 0 instead, which puts it at the
    // first column and row, where the first item already lies, and it is hidden there.
    ExpectVec({0, 0, 0}, seventh->ItemTransform()->Position());
    EXPECT_FALSE(seventh->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(items[5]->GetGameObject()->ActiveSelf());
    Item* out = nullptr;
    ASSERT_TRUE(pile->RemoveItem(out));
    EXPECT_EQ(out, seventh);
    // Removal makes a hidden item visible again but leaves it a child of the pile, so whoever
    // takes it has to move it to a new parent.
    EXPECT_TRUE(seventh->GetGameObject()->ActiveSelf());
    EXPECT_EQ(seventh->ItemTransform()->Parent(), pile->GetTransform());
}

TEST_F(Containers, MoneyPileTakesBillsOnly) {
    auto* pile = MakeInactiveThen<MoneyItemContainer>("Cash", [](MoneyItemContainer& m) {
        m.SetCapacityValue(4);
        m.Layout().baseColumnAndRowCount = {2, 2};
        m.Layout().visualItemCapacity = 4;
    });
    // Initialize was never called to set an item type, so the refusal comes from the money pile
    // itself.
    EXPECT_FALSE(pile->AddItem(MakeItem(ItemType::Grass)));
    auto* bill = MakeItem<MoneyItem>(ItemType::Money);
    EXPECT_TRUE(pile->AddItem(bill));
    Item* out = nullptr;
    EXPECT_TRUE(pile->RemoveItem(out));
    EXPECT_EQ(out, bill);
}

// The cashier's way of taking a pile: every bill at once, paid together; the bills fly to the
// collector and end there, or, with no collector to fly to, end on the spot.
TEST_F(Containers, CollectingAPileTakesEveryBillAndPaysWhatTheyHold) {
    struct Case {
        const char* Name;
        bool ToCollector;
    };
    Transform* collector = MakeNode("Chest", {0, 1, 5});
    for (const Case& c : {Case{"to a collector", true}, Case{"with no collector", false}}) {
        SCOPED_TRACE(c.Name);
        auto* pile = MakeInactiveThen<MoneyItemContainer>("Cash", [](MoneyItemContainer& m) {
            m.SetCapacityValue(4);
            m.Layout().baseColumnAndRowCount = {2, 2};
            m.Layout().visualItemCapacity = 4;
        });
        // The references turn empty when a bill is destroyed, which lets the test see when each
        // one ends.
        std::vector<Ref<GameObject>> bills;
        for (int amount : {1, 2, 3, 5}) {
            auto* bill = MakeItem<MoneyItem>(ItemType::Money);
            bill->HoldingAmount = amount;
            bills.emplace_back(bill->GetGameObject());
            pile->AddItem(bill);
        }
        // Lets the bills settle in the pile before they are collected.
        Frames(40);
        // The total, 1 + 2 + 3 + 5 = 11, is returned at once, while the bills may still be flying.
        EXPECT_EQ(MoneyCollection::CollectAll(pile, c.ToCollector ? collector : nullptr), 11);
        EXPECT_EQ(pile->Count(), 0);
        Frames(1);
        // One frame later the bills with no collector are gone, and those on their way to one
        // still exist.
        for (const Ref<GameObject>& bill : bills) EXPECT_EQ(static_cast<bool>(bill), c.ToCollector);
        Frames(25);
        for (const Ref<GameObject>& bill : bills) EXPECT_FALSE(bill) << "ended on landing";
        EXPECT_EQ(MoneyCollection::CollectAll(pile, collector), 0) << "an empty pile pays nothing";
    }
    Log::Capture log;
    // A missing pile pays nothing, like an empty one, but is also logged.
    EXPECT_EQ(MoneyCollection::CollectAll(nullptr, collector), 0);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Containers, CompactPileShowsEveryThirdUnit) {
    auto* pile =
        MakeInactiveThen<CompactGridItemContainer>("Cash", [](CompactGridItemContainer& c) {
            c.SetCapacityValue(7);
            // One unit in three keeps its object, beginning with the first, so seven units show
            // three: 1, 4 and 7.
            c.SetVisualItemRatio(3);
            c.Layout().baseColumnAndRowCount = {2, 1};
            c.Layout().visualItemCapacity = 10;
        });
    std::vector<Ref<GameObject>> objects;
    std::vector<Item*> items;
    for (int i = 0; i < 7; ++i) {
        items.push_back(MakeItem<MoneyItem>(ItemType::Money));
        // Taken before the unit is added, because the pile may destroy the object afterwards.
        objects.emplace_back(items.back()->GetGameObject());
        EXPECT_TRUE(pile->AddItem(items.back()));
    }
    // The capacity counts units, not visible objects: the pile is full at seven although it shows
    // three.
    EXPECT_FALSE(pile->AddItem(MakeItem<MoneyItem>(ItemType::Money)));
    EXPECT_EQ(pile->Count(), 7);
    EXPECT_EQ(pile->VisualItemCount(), 3);
    Frames(40);
    // Units 1, 4 and 7 are shown; the others vanished.
    const std::vector<bool> kept = {true, false, false, true, false, false, true};
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(bool(objects[i]), kept[i]) << "unit " << i + 1;

    Item* out = nullptr;
    ASSERT_TRUE(pile->RemoveItem(out));  // unit 7
    EXPECT_EQ(out, items[6]);
    ASSERT_TRUE(pile->RemoveItem(out));  // unit 6
    // Removing a unit that has no object still succeeds and lowers the count, but gives a null
    // item. Callers have to check the item as well as the result.
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(pile->RemoveItem(out));  // unit 5
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(pile->RemoveItem(out));  // unit 4
    EXPECT_EQ(out, items[3]);
    // Units 3 and 2, which have no object either.
    EXPECT_TRUE(pile->RemoveItem(out));
    EXPECT_TRUE(pile->RemoveItem(out));
    ASSERT_TRUE(pile->RemoveItem(out));  // unit 1
    EXPECT_EQ(out, items[0]);
    EXPECT_FALSE(pile->RemoveItem(out));
    EXPECT_EQ(pile->Count(), 0);
}

// A list can give back an item of a chosen kind from any place; the items above it then move down
// one slot, so no gap remains.
TEST_F(Containers, ListGivesBackPooFromTheMiddleAndClosesTheGap) {
    auto* hand = MakeSlotted<ListItemContainer>(3, 3);
    hand->Initialize(ContainerType::Both, ItemType::Any);
    Item* lower = MakeItem(ItemType::Grass);
    Item* poo = MakeItem(ItemType::Poo);
    Item* upper = MakeItem(ItemType::Grass);
    for (Item* i : {lower, poo, upper}) hand->AddItem(i);
    Frames(32);
    Transform* slot1 = hand->ItemSlots()[1].Get();
    EXPECT_EQ(upper->ItemTransform()->Parent(), hand->ItemSlots()[2].Get());

    Item* out = nullptr;
    ASSERT_TRUE(hand->RemoveItem(ItemType::Poo, out));
    EXPECT_EQ(out, poo);
    EXPECT_EQ(hand->Count(), 2);
    // The upper item goes from index 2 to index 1 in the same call, before any frame has passed.
    EXPECT_EQ(hand->ItemAt(1), upper);
    // The snap happens on the move's first step, at once.
    EXPECT_EQ(upper->ItemTransform()->Parent(), slot1);
    ExpectVec(slot1->Position(), upper->ItemTransform()->Position());
    EXPECT_FALSE(hand->RemoveItem(ItemType::Fish, out));
    EXPECT_FALSE(hand->ContainsItem(ItemType::Poo));
    EXPECT_TRUE(hand->ContainsItem(ItemType::Grass));
}

TEST_F(Containers, ListContainsAnyOnlyWhenNotEmpty) {
    auto* hand = MakeSlotted<ListItemContainer>(2, 2);
    EXPECT_FALSE(hand->ContainsItem(ItemType::Any));
    hand->AddItem(MakeItem(ItemType::Fish));
    EXPECT_TRUE(hand->ContainsItem(ItemType::Any));
    EXPECT_TRUE(hand->CanRemoveItem(ItemType::Fish));
    Item* out = nullptr;
    EXPECT_TRUE(hand->RemoveItem(ItemType::Any, out));
    EXPECT_NE(out, nullptr);
}

TEST_F(Containers, ListRefusesBeyondItsSlots) {
    // Capacity allows three items but there is only one slot; the smaller limit decides.
    auto* hand = MakeSlotted<ListItemContainer>(3, 1);
    EXPECT_TRUE(hand->AddItem(MakeItem(ItemType::Fish)));
    EXPECT_FALSE(hand->AddItem(MakeItem(ItemType::Fish)));
    EXPECT_EQ(hand->Count(), 1);
}

TEST_F(Containers, MaxMarkerPositionOverTheTopSlot) {
    auto* hand = MakeSlotted<ListItemContainer>(2, 2, 0.5f);
    glm::vec3 position;
    // An empty list has no top item to float over, so it gives no position.
    EXPECT_FALSE(hand->GetMaxIndicatorPosition(position));
    hand->AddItem(MakeItem(ItemType::Fish));
    hand->AddItem(MakeItem(ItemType::Fish));
    ASSERT_TRUE(hand->GetMaxIndicatorPosition(position));
    // The second slot is at height 0.5, and the marker sits 0.8 above it, at 1.3.
    ExpectVec({0, 1.3f, 0}, position);
}

TEST_F(Containers, StackPutsOverflowOnTheLastSlot) {
    // Four items share two slots. Unlike the list, the stack accepts up to its capacity and puts
    // every item from the second on under the last slot.
    auto* stack = MakeSlotted<StackItemContainer>(4, 2);
    std::vector<Item*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(MakeItem(ItemType::Sushi));
        EXPECT_TRUE(stack->AddItem(items.back()));
    }
    Frames(32);
    EXPECT_EQ(items[0]->ItemTransform()->Parent(), stack->ItemSlots()[0].Get());
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)]->ItemTransform()->Parent(),
                  stack->ItemSlots()[1].Get());
    Item* out = nullptr;
    EXPECT_TRUE(stack->RemoveItem(out));
    EXPECT_EQ(out, items[3]);
}

TEST_F(Containers, StackWithoutSlotsRefuses) {
    // Overflow needs a last slot to land on, so without slots even the first item is refused
    // despite the free capacity.
    auto* stack = MakeSlotted<StackItemContainer>(4, 0);
    EXPECT_FALSE(stack->AddItem(MakeItem(ItemType::Sushi)));
}

TEST_F(Containers, SlotContainerFillsHolesFirstAndEmptiesFromTheTop) {
    auto* trough = MakeSlotted<SlotItemContainer>(3, 3);
    Item* a = MakeItem(ItemType::RedMeat);
    Item* b = MakeItem(ItemType::RedMeat);
    Item* c = MakeItem(ItemType::RedMeat);
    trough->AddItem(a);
    trough->AddItem(b);
    trough->AddItem(c);
    EXPECT_FALSE(trough->AddItem(MakeItem(ItemType::RedMeat)));
    Item* out = nullptr;
    // Emptying the middle slot leaves a hole; the item above keeps its slot instead of moving down
    // as in a list.
    ASSERT_TRUE(trough->RemoveItemAt(1, out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(trough->GetItemAt(1, out));
    EXPECT_EQ(trough->Count(), 2);

    Item* d = MakeItem(ItemType::RedMeat);
    // The new item fills the hole at index 1.
    ASSERT_TRUE(trough->AddItem(d));
    EXPECT_TRUE(trough->GetItemAt(1, out));
    EXPECT_EQ(out, d);

    int index = -1;
    ASSERT_TRUE(trough->GetItem(out, index));
    // GetItem looks from the top and leaves the item in place, so the removal after it returns the
    // same item with the same index.
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(trough->RemoveItem(out, index));
    EXPECT_EQ(out, c);
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(trough->RemoveItem(out));
    // With slot 2 empty the top item is now the one that filled the hole.
    EXPECT_EQ(out, d);
    EXPECT_TRUE(trough->RemoveItem(out));
    EXPECT_FALSE(trough->RemoveItem(out, index));
    // The failed removal resets the index, so the earlier 2 does not linger.
    EXPECT_EQ(index, -1);
    // An index below zero is refused rather than used to reach into the slots.
    EXPECT_FALSE(trough->GetItemAt(-1, out));
}

TEST_F(Containers, SlotContainerItemsLandOnTheirPlace) {
    auto* trough = MakeSlotted<SlotItemContainer>(2, 2);
    Item* a = MakeItem(ItemType::Grass);
    Item* b = MakeItem(ItemType::Grass);
    trough->AddItem(a);
    trough->AddItem(b);
    Frames(32);
    EXPECT_EQ(b->ItemTransform()->Parent(), trough->ItemSlots()[1].Get());
}

class PickupRegister : public Containers {
protected:
    // Makes an item that lies away from the origin and may be picked up, so any move towards the
    // container would show.
    PickupableItem* MakeLoose() {
        auto* item = MakeItem<PickupableItem>(ItemType::Grass, {3, 0, 3});
        item->SetPickupableState(true);
        return item;
    }
};

TEST_F(PickupRegister, RegistersWithoutMovingAndForgetsOnPickup) {
    auto* plot = MakeInactiveThen<PickupableItemContainer>(
        "Plot", [](PickupableItemContainer& p) { p.SetCapacityValue(2); });
    // A plain item is refused although there is room, because the register takes only pickupable
    // ones; null is refused in the same way.
    EXPECT_FALSE(plot->AddItem(MakeItem(ItemType::Grass)));
    EXPECT_FALSE(plot->AddItem(nullptr));
    PickupableItem* first = MakeLoose();
    PickupableItem* second = MakeLoose();
    EXPECT_TRUE(plot->AddItem(first));
    EXPECT_TRUE(plot->AddItem(second));
    EXPECT_FALSE(plot->AddItem(MakeLoose()));
    // Registering only records the item: no flight starts and it stays where it lay.
    EXPECT_FALSE(first->IsMoving());
    ExpectVec({3, 0, 3}, first->ItemTransform()->Position());

    first->OnPickup();  // the player walked over it
    EXPECT_FALSE(first->IsPickupable());
    // The pickup went through the item, not the container, so the register must have been told of
    // it to drop its count.
    EXPECT_EQ(plot->Count(), 1);

    Item* out = nullptr;
    ASSERT_TRUE(plot->GetItem(out));
    EXPECT_EQ(out, second);
    ASSERT_TRUE(plot->RemoveItem(out));
    EXPECT_EQ(out, second);
    // Taking an item out through the register also ends its pickupable state, just as a pickup
    // does.
    EXPECT_FALSE(second->IsPickupable());
    EXPECT_EQ(plot->Count(), 0);
    EXPECT_FALSE(plot->RemoveItem(out));
}

TEST_F(PickupRegister, ItemNotPickupableStaysRegistered) {
    auto* plot = MakeInactiveThen<PickupableItemContainer>(
        "Plot", [](PickupableItemContainer& p) { p.SetCapacityValue(2); });
    auto* growing = MakeItem<PickupableItem>(ItemType::Grass);
    plot->AddItem(growing);
    Item* out = nullptr;
    // The pickupable state was never switched on here. The call succeeds and hands the item over,
    // yet the count stays at one, so a true result does not prove that the register has shrunk.
    EXPECT_TRUE(plot->RemoveItem(out));
    EXPECT_EQ(out, growing);
    EXPECT_EQ(plot->Count(), 1);
}

class Reporters : public Containers {};

TEST_F(Reporters, QuantityShowsAfterInitializeAndCountsEveryPublication) {
    auto* hand = MakeSlotted<ListItemContainer>(3, 3);
    GameObject* graphics = GameObject::Create("Graphics");
    Text* label = GameObject::Create("Label", graphics->GetTransform())->AddComponent<Text>();
    auto* reporter =
        MakeInactiveThen<ContainerQuantityReporter>("Quantity", [&](ContainerQuantityReporter& r) {
            r.observedItemContainer = hand;
            r.graphicsRoot = graphics;
            r.quantityLabel = label;
        });
    // The graphics stay hidden until the watched container is initialized.
    EXPECT_FALSE(graphics->ActiveSelf());
    hand->Initialize(ContainerType::Both, ItemType::Any);
    EXPECT_TRUE(graphics->ActiveSelf());
    EXPECT_EQ(label->GetText(), "0/3");
    hand->AddItem(MakeItem(ItemType::Fish));
    hand->AddItem(MakeItem(ItemType::Fish));
    // The label follows published states, so two adds leave the old text until the next frame.
    EXPECT_EQ(label->GetText(), "0/3");
    app.Frame();
    EXPECT_EQ(label->GetText(), "2/3");
    // A change of capacity is published too, although the number of items stays at two.
    hand->SetCapacity(12, true);
    app.Frame();
    EXPECT_EQ(label->GetText(), "2/12");
    // Calling the reporter directly tries a negative count and a long capacity, which the
    // container would not produce here.
    reporter->UpdateState(-5, 1000000);
    EXPECT_EQ(label->GetText(), "-5/1000000");
}

TEST_F(Reporters, MaxMarkerFloatsOverAFullListAndHidesOtherwise) {
    auto* hand = MakeSlotted<ListItemContainer>(2, 2, 0.5f);
    GameObject* marker = GameObject::Create("Max");
    MakeInactiveThen<ContainerMaxStateReporter>("MaxState", [&](ContainerMaxStateReporter& r) {
        r.observedItemContainer = hand;
        r.maxIndicatorRoot = marker;
    });
    EXPECT_FALSE(marker->ActiveSelf());
    hand->Initialize(ContainerType::Both, ItemType::Any);
    hand->AddItem(MakeItem(ItemType::Fish));
    hand->AddItem(MakeItem(ItemType::Fish));
    // The list is full already, but the marker waits for the state to be published on the next
    // frame.
    EXPECT_FALSE(marker->ActiveSelf());
    app.Frame();
    ASSERT_TRUE(marker->ActiveSelf());
    ExpectVec({0, 1.3f, 0}, marker->GetTransform()->Position());
    Item* out = nullptr;
    hand->RemoveItem(out);
    app.Frame();
    // One item fewer makes the state Normal, and its publication hides the marker.
    EXPECT_FALSE(marker->ActiveSelf());
}

TEST_F(Reporters, MaxMarkerNeverShowsOverAFullGrid) {
    GridItemContainer* pile = MakeGrid(1, {1, 1}, glm::vec3(1.0f), 1);
    GameObject* marker = GameObject::Create("Max");
    MakeInactiveThen<ContainerMaxStateReporter>("MaxState", [&](ContainerMaxStateReporter& r) {
        r.observedItemContainer = pile;
        r.maxIndicatorRoot = marker;
    });
    pile->Initialize(ContainerType::Source, ItemType::Grass);
    pile->AddItem(MakeItem(ItemType::Grass));
    app.Frame();
    // The grid really is full and its state has been published, so being full is not enough to
    // show the marker; the list above shows it because it also gives a position for it.
    EXPECT_EQ(pile->State(), ContainerState::Full);
    EXPECT_FALSE(marker->ActiveSelf());
}

}  // namespace
