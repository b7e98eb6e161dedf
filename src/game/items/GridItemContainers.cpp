/*
 * Piles keep two tallies: count covers every unit, while items holds only the units that show.
 * AddItem and RemoveItem ask ShowsUnit about the same unit index, which keeps the two in step, and
 * both schedule a state notification after changing the count. Subclasses vary the pile through
 * Admits and ShowsUnit alone.
 */
#include "game/items/GridItemContainers.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/items/MoneyItem.h"

namespace {

// Flies `item` to place `index` of the pile; past the visual capacity it lands on the top
// layer's place and is switched off there.
void FlyOntoPile(Item* item, const GridLayout& layout, ::Transform* pile, int index,
                 const ItemMoveOption& option) {
    // With a visual capacity of 10, index 9 stays visible and index 10 is hidden after landing.
    const bool hidden = index >= layout.visualItemCapacity;
    const glm::vec3 target = layout.Place(pile, index, hidden);
    item->MoveToFixed(target, pile->Rotation(), option,
                      [landed = Ref<Item>(item), parent = Ref<::Transform>(pile), hidden] {
                          Item* i = landed.Get();
                          // Item and pile are held as Refs because either may be destroyed during
                          // the flight.
                          if (!i) return;
                          if (::Transform* p = parent.Get()) i->ItemTransform()->SetParent(p, true);
                          if (hidden) i->SetVisibility(false);
                      });
}

}  // namespace

void GridPileContainer::Awake() {
    pile->containerTransform = GetTransform();
    layout.Prepare(kind);
}

bool GridPileContainer::Admits(const Item* item) const {
    if (item) return true;
    Log::Warning(std::string(kind) + ".AddItem: no item given");
    return false;
}

bool GridPileContainer::AddItem(Item* item, const ItemMoveOption& option) {
    // Both refusals come before any change, so a rejected item is left untouched with the caller.
    if (Count() >= Capacity()) return false;
    if (!Admits(item)) return false;
    // The count before the increment is the new unit's index.
    if (ShowsUnit(pile->count)) {
        // Taken before the item is appended, so it is the new item's own place.
        const int index = VisualItemCount();
        pile->items.emplace_back(item);
        if (!pile->containerTransform) pile->containerTransform = GetTransform();
        FlyOntoPile(item, layout, pile->containerTransform.Get(), index, option);
    } else {
        // The unit still counts below; only its item goes.
        item->DestroyItem(true);
    }
    ++pile->count;
    ScheduleStateNotify();
    return true;
}

bool GridPileContainer::RemoveItem(Item*& item) {
    // Cleared first, so the caller sees null when the pile is empty or the top unit has no item.
    item = nullptr;
    if (pile->count == 0) return false;
    // The top unit's index is count - 1, the value AddItem tested when that unit arrived.
    if (ShowsUnit(pile->count - 1) && !pile->items.empty()) {
        // Items past the visual capacity were switched off on landing; they show again as they
        // leave.
        const int index = VisualItemCount() - 1;
        item = pile->items.back().Get();
        pile->items.pop_back();
        if (item && index >= layout.visualItemCapacity) item->SetVisibility(true);
    }
    --pile->count;
    ScheduleStateNotify();
    return true;
}

bool MoneyItemContainer::Admits(const Item* item) const {
    if (dynamic_cast<const MoneyItem*>(item)) return true;
    Log::Warning("MoneyItemContainer.AddItem: only bills go on a money pile");
    return false;
}

void CompactGridItemContainer::Awake() {
    if (visualItemRatio < 1) visualItemRatio = 1;
    GridPileContainer::Awake();
}

bool CompactGridItemContainer::ShowsUnit(int index) const {
    // The ratio may come unchecked from authored data before Awake.
    return index % (visualItemRatio < 1 ? 1 : visualItemRatio) == 0;
}
