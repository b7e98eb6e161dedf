#pragma once

#include <vector>

#include "game/items/ItemContainer.h"

// Items on authored slot nodes, one per place (hands, troughs). Last in, first out, and able to
// give back an item of a chosen kind from anywhere in the list, closing the gap.
class ListItemContainer : public ItemContainer {
public:
    // How far above the top item's slot the maximum marker floats.
    static constexpr float MaxIndicatorHeight = 0.8f;

    ListItemContainer() = default;
    ListItemContainer(const ListItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(items.size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;
    bool RemoveItem(::ItemType itemType, Item*& item) override;
    bool ContainsItem(::ItemType itemType) const override;
    bool GetMaxIndicatorPosition(glm::vec3& position) const override;

    Item* ItemAt(int index) const;
    std::vector<Ref<::Transform>>& ItemSlots() { return itemSlots; }

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        a("itemSlots", itemSlots);
        a("capacity", capacity);
    }

private:
    std::vector<Ref<::Transform>> itemSlots;
    int capacity = 0;
    std::vector<Ref<Item>> items;
};

// Items stacked onto slot nodes; once the slots run out every further item goes on the last.
class StackItemContainer : public ItemContainer {
public:
    StackItemContainer() = default;
    StackItemContainer(const StackItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(items.size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;

    std::vector<Ref<::Transform>>& ItemSlots() { return itemSlots; }

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        a("itemSlots", itemSlots);
        a("capacity", capacity);
    }

private:
    std::vector<Ref<::Transform>> itemSlots;
    int capacity = 0;
    std::vector<Ref<Item>> items;
};

// Numbered places that may have holes (an enclosure's eating places): a new item takes the
// lowest free place, removals take the highest occupied one.
class SlotItemContainer : public ItemContainer {
public:
    SlotItemContainer() = default;
    SlotItemContainer(const SlotItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::GetItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return count; }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;
    bool RemoveItem(Item*& item, int& index) override;
    bool GetItem(Item*& item, int& index) const override;
    bool GetItemAt(int index, Item*& item) const override;
    bool RemoveItemAt(int index, Item*& item) override;

    std::vector<Ref<::Transform>>& ItemSlots() { return itemSlots; }

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        a("itemSlots", itemSlots);
        a("capacity", capacity);
    }

private:
    int FindPlace();
    int LastItemIndex() const;

    std::vector<Ref<::Transform>> itemSlots;
    int capacity = 0;
    int count = 0;
    // An empty Ref is a hole; entry i sits on slot i.
    std::vector<Ref<Item>> items;
};
