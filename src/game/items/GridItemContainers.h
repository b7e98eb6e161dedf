#pragma once

#include <vector>

#include "game/items/GridLayout.h"
#include "game/items/ItemContainer.h"

// What every pile on a grid shares: the layout, the capacity, and the units counted on it, of
// which those that show have an item flown onto the pile. Last in, first out. A kind decides
// which items it admits and which units show.
class GridPileContainer : public ItemContainer {
public:
    using ItemContainer::AddItem;
    using ItemContainer::RemoveItem;

    int Capacity() const override { return capacity; }
    void SetCapacityValue(int value) override { capacity = value; }
    int Count() const override { return pile->count; }
    bool AddItem(Item* item, const ItemMoveOption& option) override;
    // May succeed without giving an item, when the top unit does not show.
    bool RemoveItem(Item*& item) override;
    bool AcceptVisualItem() const override { return ShowsUnit(pile->count); }

    int VisualItemCount() const { return static_cast<int>(pile->items.size()); }
    GridLayout& Layout() { return layout; }
    const GridLayout& Layout() const { return layout; }
    // For owners that set the layout after creation.
    void ApplyLayout() { layout.Prepare(kind); }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        DescribeBase(a);
        layout.Describe(a);
        a("capacity", capacity);
    }

protected:
    // `kind` names the class in what the pile logs.
    explicit GridPileContainer(const char* kind) : kind(kind) {}

    // False, after logging why, for an item this kind does not take.
    virtual bool Admits(const Item* item) const;
    // Whether unit `index` (0 at the bottom) has an item on the pile.
    virtual bool ShowsUnit(int) const { return true; }

private:
    const char* kind;
    GridLayout layout;
    int capacity = 0;
    // What lies on the pile now; a copy starts with an empty pile.
    struct Pile {
        int count = 0;
        Ref<::Transform> containerTransform;
        std::vector<Ref<Item>> items;
    };
    PerInstance<Pile> pile;
};

// A pile of items on a grid (food stock, outputs).
class GridItemContainer : public GridPileContainer {
public:
    GridItemContainer() : GridPileContainer("GridItemContainer") {}
    GridItemContainer(const GridItemContainer& other) = default;
};

// The checkout's pile of bills: the grid layout, holding money items only.
class MoneyItemContainer : public GridPileContainer {
public:
    MoneyItemContainer() : GridPileContainer("MoneyItemContainer") {}
    MoneyItemContainer(const MoneyItemContainer& other) = default;

protected:
    bool Admits(const Item* item) const override;
};

// A pile that counts units but shows only every visualItemRatio-th one; the others are destroyed
// as they come in. A removal may therefore succeed without giving an item.
class CompactGridItemContainer : public GridPileContainer {
public:
    CompactGridItemContainer() : GridPileContainer("CompactGridItemContainer") {}
    CompactGridItemContainer(const CompactGridItemContainer& other) = default;

    int VisualItemRatio() const { return visualItemRatio; }
    void SetVisualItemRatio(int ratio) { visualItemRatio = ratio < 1 ? 1 : ratio; }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        GridPileContainer::Describe(a);
        a("visualItemRatio", visualItemRatio);
    }

protected:
    bool ShowsUnit(int index) const override;

private:
    int visualItemRatio = 1;
};
