#include "game/items/GridItemContainers.h"

#include "engine/core/GameObject.h"

namespace {

// Flies `item` to place `index` of the pile; past the visual capacity it lands on the top
// layer's place and is switched off there.
void FlyOntoPile(Item* item, const GridLayout& layout, ::Transform* pile, int index,
                 const ItemMoveOption& option) {
    const bool hidden = index >= layout.visualItemCapacity;
    const glm::vec3 target = layout.Place(pile, index, hidden);
    item->MoveToFixed(target, pile->Rotation(), option,
                      [landed = Ref<Item>(item), parent = Ref<::Transform>(pile), hidden] {
                          Item* i = landed.Get();
                          if (!i) return;
                          if (::Transform* p = parent.Get()) i->ItemTransform()->SetParent(p, true);
                          if (hidden) i->SetVisibility(false);
                      });
}

// Takes the top item off a pile. Items past the visual capacity were switched off on landing;
// they show again as they leave.
template <class T>
Item* TakeTop(std::vector<Ref<T>>& pile, const GridLayout& layout) {
    const int index = static_cast<int>(pile.size()) - 1;
    Item* item = pile.back().Get();
    pile.pop_back();
    if (item && index >= layout.visualItemCapacity) item->SetVisibility(true);
    return item;
}

::Transform* CachedTransform(Ref<::Transform>& cache, const Component& owner) {
    if (!cache) cache = owner.GetTransform();
    return cache.Get();
}

}  // namespace

void GridItemContainer::Awake() {
    containerTransform = GetTransform();
    layout.Prepare("GridItemContainer");
}

bool GridItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (Count() >= Capacity()) return false;
    if (!item) {
        Log::Warning("GridItemContainer.AddItem: no item given");
        return false;
    }
    const int index = Count();
    items.emplace_back(item);
    FlyOntoPile(item, layout, CachedTransform(containerTransform, *this), index, option);
    ScheduleStateNotify();
    return true;
}

bool GridItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (items.empty()) return false;
    item = TakeTop(items, layout);
    ScheduleStateNotify();
    return true;
}

void MoneyItemContainer::Awake() {
    containerTransform = GetTransform();
    layout.Prepare("MoneyItemContainer");
}

bool MoneyItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (Count() >= Capacity()) return false;
    auto* bill = dynamic_cast<MoneyItem*>(item);
    if (!bill) {
        Log::Warning("MoneyItemContainer.AddItem: only bills go on a money pile");
        return false;
    }
    const int index = Count();
    visualItems.emplace_back(bill);
    FlyOntoPile(bill, layout, CachedTransform(containerTransform, *this), index, option);
    ScheduleStateNotify();
    return true;
}

bool MoneyItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (visualItems.empty()) return false;
    item = TakeTop(visualItems, layout);
    ScheduleStateNotify();
    return true;
}

void CompactGridItemContainer::Awake() {
    containerTransform = GetTransform();
    if (visualItemRatio < 1) visualItemRatio = 1;
    layout.Prepare("CompactGridItemContainer");
}

bool CompactGridItemContainer::AcceptVisualItem() const {
    return actualCount % (visualItemRatio < 1 ? 1 : visualItemRatio) == 0;
}

bool CompactGridItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (Count() >= Capacity()) return false;
    if (!item) {
        Log::Warning("CompactGridItemContainer.AddItem: no item given");
        return false;
    }
    if (AcceptVisualItem()) {
        const int index = VisualItemCount();
        visualItems.emplace_back(item);
        FlyOntoPile(item, layout, CachedTransform(containerTransform, *this), index, option);
    } else {
        item->DestroyItem(true);
    }
    ++actualCount;
    ScheduleStateNotify();
    return true;
}

bool CompactGridItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (actualCount == 0) return false;
    const int ratio = visualItemRatio < 1 ? 1 : visualItemRatio;
    if ((actualCount - 1) % ratio == 0 && !visualItems.empty()) item = TakeTop(visualItems, layout);
    --actualCount;
    ScheduleStateNotify();
    return true;
}
