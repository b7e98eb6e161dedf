#pragma once

#include <vector>

#include "game/items/GridLayout.h"
#include "game/items/ItemContainer.h"
#include "game/items/MoneyItem.h"

// A pile of items on a grid (food stock, outputs). Last in, first out.
class GridItemContainer : public ItemContainer {
public:
    GridItemContainer() = default;
    GridItemContainer(const GridItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(items.size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;

    GridLayout& Layout() { return layout; }
    const GridLayout& Layout() const { return layout; }
    // For owners that set the layout after creation.
    void ApplyLayout() { layout.Prepare("GridItemContainer"); }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        layout.Describe(a);
        a("capacity", capacity);
    }

private:
    GridLayout layout;
    int capacity = 0;
    Ref<::Transform> containerTransform;
    std::vector<Ref<Item>> items;
};

// The checkout's pile of bills: the grid layout, holding money items only.
class MoneyItemContainer : public ItemContainer {
public:
    MoneyItemContainer() = default;
    MoneyItemContainer(const MoneyItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return static_cast<int>(visualItems.size()); }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;

    GridLayout& Layout() { return layout; }
    void ApplyLayout() { layout.Prepare("MoneyItemContainer"); }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        layout.Describe(a);
        a("capacity", capacity);
    }

private:
    GridLayout layout;
    int capacity = 0;
    Ref<::Transform> containerTransform;
    std::vector<Ref<MoneyItem>> visualItems;
};

// A pile that counts units but shows only every visualItemRatio-th one; the others are destroyed
// as they come in. A removal may therefore succeed without giving an item.
class CompactGridItemContainer : public ItemContainer {
public:
    CompactGridItemContainer() = default;
    CompactGridItemContainer(const CompactGridItemContainer& other) = default;

    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return actualCount; }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    bool RemoveItem(Item*& item) override;
    bool AcceptVisualItem() const override;

    int VisualItemCount() const { return static_cast<int>(visualItems.size()); }
    int VisualItemRatio() const { return visualItemRatio; }
    void SetVisualItemRatio(int ratio) { visualItemRatio = ratio < 1 ? 1 : ratio; }
    GridLayout& Layout() { return layout; }
    void ApplyLayout() { layout.Prepare("CompactGridItemContainer"); }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        layout.Describe(a);
        a("capacity", capacity);
        a("visualItemRatio", visualItemRatio);
    }

private:
    GridLayout layout;
    int capacity = 0;
    int visualItemRatio = 1;
    int actualCount = 0;
    Ref<::Transform> containerTransform;
    std::vector<Ref<Item>> visualItems;
};
