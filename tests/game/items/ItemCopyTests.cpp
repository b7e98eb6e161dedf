/*
 * Puts items and containers to use, copies their GameObjects with Instantiate and compares the
 * copy with the original. CopyOf returns the matching component on the new object, so each test
 * can go on driving both sides and see whether a change on one reaches the other. A frame is run
 * after a change before its state is read from a stream. The typed suite repeats the container
 * check for five container classes.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/items/GridItemContainers.h"
#include "game/items/ItemsFixture.h"
#include "game/items/PickupableItem.h"
#include "game/items/PickupableItemContainer.h"
#include "game/items/SlotItemContainers.h"

// A copy of a running item or container keeps what it was authored with and none of what it did
// since: no register of items, no stream subscribers, no flight under way.
namespace {

using namespace ItemsTest;

class ItemCopy : public ItemsTest::World {
protected:
    PickupableItem* Loose() {
        auto* item = MakeItem<PickupableItem>(ItemType::Grass, {3, 0, 3});
        // OnPickup takes effect only while this state is on, so without it the later
        // lying->OnPickup() would leave the container's count alone.
        item->SetPickupableState(true);
        return item;
    }
    template <class T>
    static T* CopyOf(T* component) {
        return GameObject::Instantiate(component->GetGameObject())->template GetComponent<T>();
    }
};

TEST_F(ItemCopy, ContainerCopyStartsEmptyWithStreamsOfItsOwn) {
    GameObject* tpl = app.GetWorld().CreateTemplate("Plot");
    auto* authored = tpl->AddComponent<PickupableItemContainer>();
    authored->SetCapacityValue(3);
    authored->SetItemExchangeThrottleDuration(0.25f);

    auto* a = GameObject::Instantiate(tpl)->GetComponent<PickupableItemContainer>();
    a->Initialize(ContainerType::Both, ItemType::Grass);
    PickupableItem* lying = Loose();
    ASSERT_TRUE(a->AddItem(lying));
    ASSERT_TRUE(a->AddItem(Loose()));
    Recorder<ContainerState> toldA;
    toldA.Watch(a->ObservableState());
    Frames(1);
    // Two items in a capacity of three leave the container neither empty nor at capacity, which
    // should be reported as Normal.
    ASSERT_EQ(toldA.Values.back(), ContainerState::Normal);

    auto* b = CopyOf(a);
    EXPECT_EQ(b->Capacity(), 3);
    EXPECT_EQ(b->ItemExchangeThrottleDuration(), 0.25f);
    EXPECT_EQ(b->ItemType, ItemType::Grass);
    EXPECT_EQ(b->Type, ContainerType::Both);
    EXPECT_TRUE(b->ContainerEnabled);
    EXPECT_EQ(b->Count(), 0);
    // The authored type and item kind come across, but the fact that the original was initialized
    // does not.
    EXPECT_FALSE(b->IsInitialized());
    EXPECT_TRUE(a->IsInitialized());
    Recorder<ContainerState> toldB;
    toldB.Watch(b->ObservableState());
    // Watching delivers the current state at once, with no frame in between. Comparing the whole
    // list also rules out a Normal replayed from the original.
    EXPECT_EQ(toldB.Values, std::vector<ContainerState>{ContainerState::Empty});

    const size_t toldABefore = toldA.Values.size();
    ASSERT_TRUE(b->AddItem(Loose()));
    Frames(1);
    EXPECT_EQ(toldB.Values.back(), ContainerState::Normal);
    EXPECT_EQ(toldA.Values.size(), toldABefore);

    // An item of the original taken up leaves the original's register only.
    lying->OnPickup();
    // The original goes from two items to one without a RemoveItem call, while the copy still
    // holds the one it was given itself.
    EXPECT_EQ(a->Count(), 1);
    EXPECT_EQ(b->Count(), 1);

    // The copy has to go on working after the original is gone, so it may not lean on the
    // original's items or streams.
    Object::Destroy(a->GetGameObject());
    Frames(1);
    Item* out = nullptr;
    EXPECT_TRUE(b->RemoveItem(out));
    Frames(1);
    EXPECT_EQ(b->Count(), 0);
    EXPECT_EQ(toldB.Values.back(), ContainerState::Empty);
}

// Every kind of pile and slotted container: a copy of one holding items holds none of them.
template <class C>
class PileCopy : public ItemCopy {};
using PileKinds = ::testing::Types<GridItemContainer, CompactGridItemContainer, ListItemContainer,
                                   StackItemContainer, SlotItemContainer>;
TYPED_TEST_SUITE(PileCopy, PileKinds);

TYPED_TEST(PileCopy, ACopyOfAFilledContainerStartsEmpty) {
    GameObject* holder = GameObject::Create("Holder");
    for (int i = 0; i < 3; ++i) GameObject::Create("Slot", holder->GetTransform());
    auto* a = holder->AddComponent<TypeParam>();
    // The type of a depends on TypeParam, so for a container without ItemSlots this block is
    // dropped at compile time instead of failing to build.
    if constexpr (requires { a->ItemSlots(); }) {
        for (::Transform* child : holder->GetTransform()->Children())
            a->ItemSlots().emplace_back(child);
    }
    a->SetCapacityValue(3);
    a->Initialize(ContainerType::Both, ItemType::Grass);
    // The base class depends on the template parameter, so MakeItem is found only through this->.
    ASSERT_TRUE(a->AddItem(this->MakeItem(ItemType::Grass)));
    ASSERT_TRUE(a->AddItem(this->MakeItem(ItemType::Grass)));
    ASSERT_EQ(a->Count(), 2);

    auto* b = ItemCopy::CopyOf(a);
    EXPECT_EQ(b->Count(), 0);
    EXPECT_EQ(b->Capacity(), 3);
    Item* out = nullptr;
    EXPECT_FALSE(b->RemoveItem(out));
    EXPECT_EQ(a->Count(), 2);
}

TEST_F(ItemCopy, ItemCopyKeepsItsKindButNotTheOriginalsFlight) {
    Item* a = MakeItem(ItemType::Fish);
    a->Initialize(true);
    a->MoveToFixed({10, 0, 0}, glm::quat(1, 0, 0, 0), ItemMoveOption{.Duration = 1.0f});
    // Six frames are 0.1 s of a 1 s flight, so the copy is taken while the original is still well
    // on its way.
    Frames(6);
    ASSERT_TRUE(a->IsMoving());

    Item* b = CopyOf(a);
    EXPECT_EQ(b->Type(), ItemType::Fish);
    EXPECT_TRUE(b->IsPooled());
    EXPECT_FALSE(b->IsMoving());
    const glm::vec3 copiedAt = b->ItemTransform()->Position();
    Frames(6);
    ExpectVec(copiedAt, b->ItemTransform()->Position());
    EXPECT_GT(a->ItemTransform()->Position().x, copiedAt.x);

    // The two now fly apart. Stopping the original must not stop the copy, which would happen if
    // both answered to one shared flight.
    b->MoveToFixed({-10, 0, 0}, glm::quat(1, 0, 0, 0), ItemMoveOption{.Duration = 1.0f});
    a->StopMove();
    EXPECT_TRUE(b->IsMoving());
    // 70 frames are about 1.17 s, enough for the copy's 1 s flight to finish.
    Frames(70);
    EXPECT_FALSE(b->IsMoving());
    ExpectVec({-10, 0, 0}, b->ItemTransform()->Position());
}

}  // namespace
