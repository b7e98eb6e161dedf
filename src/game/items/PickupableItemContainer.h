#pragma once

#include <vector>

#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"

// A register of loose items lying where their producer put them (grass plots, chicken runs).
// Items are never moved by it; each leaves the register when it is picked up.
class PickupableItemContainer : public ItemContainer {
public:
    PickupableItemContainer() = default;

    using ItemContainer::AddItem;
    using ItemContainer::GetItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(entries->size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;
    bool GetItem(Item*& item) const override;

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        a("capacity", capacity);
    }

private:
    struct Entry {
        Ref<PickupableItem> item;
        Rx::Disposable pickedUp;
    };
    void OnItemPickedUp(PickupableItem* item);

    int capacity = 0;
    // A copy starts with an empty register: subscriptions belong to the original.
    PerInstance<std::vector<Entry>> entries;
};
