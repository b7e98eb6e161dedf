#pragma once

#include <vector>

#include "game/items/ItemContainer.h"

// What every container on authored slot nodes shares: the slots, the capacity and the items, each
// sent to its slot as it comes in. By default the items form a list without holes, last in, first
// out, item i on slot i; a kind may choose other places.
class SlottedItemContainer : public ItemContainer {
public:
    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(items->size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;
    // The item at place `index` of the list (0 is the first in); false for a place out of range
    // or empty.
    bool GetItemAt(int index, Item*& item) const override;

    std::vector<Ref<::Transform>>& ItemSlots() { return itemSlots; }
    const std::vector<Ref<::Transform>>& ItemSlots() const { return itemSlots; }

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        a("itemSlots", itemSlots);
        a("capacity", capacity);
    }

protected:
    // `kind` names the class in what the container logs.
    explicit SlottedItemContainer(const char* kind) : kind(kind) {}

    // Where in the item list a new item goes (the list's end to append), or -1 when there is no
    // room.
    virtual int FreePlace() const { return Count() < Capacity() ? Count() : -1; }
    // The slot node of place `index`, or null after logging that there is none.
    virtual ::Transform* SlotFor(int index) const { return SlotAt(index); }
    // Stores `item` at `place` of the item list, which FreePlace gave.
    virtual void Put(int place, Item* item);
    ::Transform* SlotAt(int index) const;

    std::vector<Ref<Item>>& Items() { return *items; }
    const std::vector<Ref<Item>>& Items() const { return *items; }

private:
    const char* kind;
    std::vector<Ref<::Transform>> itemSlots;
    int capacity = 0;
    // What the slots hold now; a copy starts empty.
    PerInstance<std::vector<Ref<Item>>> items;
};

// Items on slot nodes, one per place (hands). Able to give back an item of a chosen kind from
// anywhere in the list, closing the gap.
class ListItemContainer : public SlottedItemContainer {
public:
    // How far above the top item's slot the maximum marker floats.
    static constexpr float MaxIndicatorHeight = 0.8f;

    ListItemContainer() : SlottedItemContainer("ListItemContainer") {}
    ListItemContainer(const ListItemContainer& other) = default;

    using SlottedItemContainer::RemoveItem;

    bool RemoveItem(::ItemType itemType, Item*& item) override;
    bool ContainsItem(::ItemType itemType) const override;
    bool GetMaxIndicatorPosition(glm::vec3& position) const override;

    Item* ItemAt(int index) const;
};

// Items stacked onto slot nodes; once the slots run out every further item goes on the last.
class StackItemContainer : public SlottedItemContainer {
public:
    StackItemContainer() : SlottedItemContainer("StackItemContainer") {}
    StackItemContainer(const StackItemContainer& other) = default;

protected:
    ::Transform* SlotFor(int index) const override;
};

// Numbered places that may have holes (an enclosure's eating places): a new item takes the
// lowest free place, removals take the highest occupied one. Entry i of the item list sits on
// slot i; an empty entry is a hole.
class SlotItemContainer : public SlottedItemContainer {
public:
    SlotItemContainer() : SlottedItemContainer("SlotItemContainer") {}
    SlotItemContainer(const SlotItemContainer& other) = default;

    using ItemContainer::GetItem;
    using SlottedItemContainer::RemoveItem;

    int Count() const override { return *count; }
    bool RemoveItem(Item*& item) override;
    bool RemoveItem(Item*& item, int& index) override;
    bool GetItem(Item*& item, int& index) const override;
    bool GetItemAt(int index, Item*& item) const override;
    bool RemoveItemAt(int index, Item*& item) override;

protected:
    int FreePlace() const override;
    void Put(int place, Item* item) override;

private:
    int LastItemIndex() const;

    // Occupied places; a copy starts with none.
    PerInstance<int> count;
};
