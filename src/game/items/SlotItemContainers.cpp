/*
 * Keeps items in a list and sends each to a slot node as it is added. The base AddItem fixes the
 * order of steps, and the kinds vary it through FreePlace, SlotFor and Put. ListItemContainer
 * closes the gap after a removal, StackItemContainer piles the overflow on its last slot, and
 * SlotItemContainer leaves holes and so counts its occupied places apart from the list's size.
 * Changes to the contents end in ScheduleStateNotify.
 */
#include "game/items/SlotItemContainers.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"

::Transform* SlottedItemContainer::SlotAt(int index) const {
    ::Transform* slot = index >= 0 && index < static_cast<int>(itemSlots.size())
                            ? itemSlots[static_cast<size_t>(index)].Get()
                            : nullptr;
    // Reached both for a place past the authored slots and for an authored entry that is empty;
    // the count in the message tells them apart.
    if (!slot)
        Log::Error(std::string(kind) + ": no slot node for place " + std::to_string(index) + " (" +
                   std::to_string(itemSlots.size()) + " authored)");
    return slot;
}

// The place is ignored because the default FreePlace only ever gives the list's end.
void SlottedItemContainer::Put(int, Item* item) { items->emplace_back(item); }

bool SlottedItemContainer::GetItemAt(int index, Item*& item) const {
    item = index >= 0 && index < static_cast<int>(items->size())
               ? (*items)[static_cast<size_t>(index)].Get()
               : nullptr;
    return item != nullptr;
}

bool SlottedItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    const int place = FreePlace();
    if (place < 0) return false;
    if (!item) {
        Log::Warning(std::string(kind) + ".AddItem: no item given");
        return false;
    }
    ::Transform* slot = SlotFor(place);
    // Checked before anything is stored, so a missing slot leaves the list as it was. With
    // capacity 5 and 3 slots, a ListItemContainer refuses its fourth item here.
    if (!slot) return false;
    Put(place, item);
    item->MoveTo(slot, option);
    ScheduleStateNotify();
    return true;
}

bool SlottedItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (items->empty()) return false;
    item = items->back().Get();
    items->pop_back();
    ScheduleStateNotify();
    return true;
}

bool ListItemContainer::RemoveItem(::ItemType itemType, Item*& item) {
    if (itemType == ::ItemType::Any) return RemoveItem(item);
    item = nullptr;
    std::vector<Ref<Item>>& items = Items();
    int found = -1;
    // Searches from the top, so the last one in of that type goes first. From A, B, A, C, asking
    // for A finds 2, and C then moves from slot 3 to slot 2.
    for (int i = Count() - 1; i >= 0; --i) {
        Item* candidate = items[static_cast<size_t>(i)].Get();
        if (candidate && candidate->Type() == itemType) {
            found = i;
            break;
        }
    }
    if (found < 0) return false;
    item = items[static_cast<size_t>(found)].Get();
    items.erase(items.begin() + found);
    // Everything above the gap snaps down one place on its move's first step.
    for (int j = found; j < Count(); ++j) {
        Item* above = items[static_cast<size_t>(j)].Get();
        ::Transform* slot = SlotAt(j);
        if (above && slot) above->MoveTo(slot, ItemMoveOption::Instant());
    }
    ScheduleStateNotify();
    return true;
}

bool ListItemContainer::ContainsItem(::ItemType itemType) const {
    // Any stands for whatever is held, so it is answered by the count; on an empty list the search
    // below gives false.
    if (Count() > 0 && itemType == ::ItemType::Any) return true;
    return std::any_of(Items().begin(), Items().end(),
                       [itemType](const Ref<Item>& i) { return i && i->Type() == itemType; });
}

bool ListItemContainer::GetMaxIndicatorPosition(glm::vec3& position) const {
    position = glm::vec3(0.0f);
    const int top = Count() - 1;
    // Reads the slots directly instead of through SlotAt, so having no slot for the top item is a
    // quiet false, not a logged error.
    if (top < 0 || top >= static_cast<int>(ItemSlots().size())) return false;
    ::Transform* slot = ItemSlots()[static_cast<size_t>(top)].Get();
    if (!slot) return false;
    position = slot->Position() + glm::vec3(0.0f, MaxIndicatorHeight, 0.0f);
    return true;
}

Item* ListItemContainer::ItemAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return Items()[static_cast<size_t>(index)].Get();
}

::Transform* StackItemContainer::SlotFor(int index) const {
    if (ItemSlots().empty()) {
        Log::Error("StackItemContainer: needs at least one slot node");
        return nullptr;
    }
    // With 3 slots, place 1 uses slot 1 and place 5 uses slot 2, so the capacity may exceed the
    // number of slots.
    return SlotAt(std::min(index, static_cast<int>(ItemSlots().size()) - 1));
}

int SlotItemContainer::FreePlace() const {
    const std::vector<Ref<Item>>& items = Items();
    // Holes are filled before the list grows: A, hole, C gives 1, while A, B, C with capacity 4
    // gives 3.
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]) return static_cast<int>(i);
    return static_cast<int>(items.size()) < Capacity() ? static_cast<int>(items.size()) : -1;
}

void SlotItemContainer::Put(int place, Item* item) {
    std::vector<Ref<Item>>& items = Items();
    // The place must come from FreePlace: it is either the list's end or an existing hole, and
    // anything beyond the end would index outside the list.
    if (place == static_cast<int>(items.size()))
        items.emplace_back(item);
    else
        items[static_cast<size_t>(place)] = item;
    ++*count;
}

int SlotItemContainer::LastItemIndex() const {
    // The list may be nothing but holes, so its size cannot tell that the container is empty.
    if (*count == 0) return -1;
    const std::vector<Ref<Item>>& items = Items();
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (items[static_cast<size_t>(i)]) return i;
    return -1;
}

bool SlotItemContainer::RemoveItem(Item*& item) {
    int index = -1;
    return RemoveItem(item, index);
}

bool SlotItemContainer::RemoveItem(Item*& item, int& index) {
    // On failure the caller gets index -1 and a null item.
    index = LastItemIndex();
    item = nullptr;
    if (index < 0) return false;
    return RemoveItemAt(index, item);
}

bool SlotItemContainer::GetItem(Item*& item, int& index) const {
    index = LastItemIndex();
    item = index >= 0 ? Items()[static_cast<size_t>(index)].Get() : nullptr;
    return index >= 0;
}

bool SlotItemContainer::GetItemAt(int index, Item*& item) const {
    item = nullptr;
    if (index < 0) {
        Log::Warning("SlotItemContainer.GetItemAt: negative index " + std::to_string(index));
        return false;
    }
    // No warning here: the list grows only as places are first used, so a place within the
    // capacity may have no entry yet.
    if (index >= static_cast<int>(Items().size())) return false;
    item = Items()[static_cast<size_t>(index)].Get();
    return item != nullptr;
}

bool SlotItemContainer::RemoveItemAt(int index, Item*& item) {
    // A hole fails here too, which keeps the count from dropping twice for one place.
    if (!GetItemAt(index, item)) return false;
    // Blanked, not erased, so higher items keep their numbers and slots. Taking place 1 from A, B,
    // C leaves A, hole, C with a count of 2, and the next item goes to place 1.
    Items()[static_cast<size_t>(index)] = nullptr;
    --*count;
    ScheduleStateNotify();
    return true;
}
