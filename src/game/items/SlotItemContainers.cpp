#include "game/items/SlotItemContainers.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"

namespace {

::Transform* SlotAt(const std::vector<Ref<::Transform>>& slots, int index, const char* owner) {
    ::Transform* slot = index >= 0 && index < static_cast<int>(slots.size())
                            ? slots[static_cast<size_t>(index)].Get()
                            : nullptr;
    if (!slot)
        Log::Error(std::string(owner) + ": no slot node for place " + std::to_string(index) + " (" +
                   std::to_string(slots.size()) + " authored)");
    return slot;
}

}  // namespace

bool ListItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (Count() >= Capacity()) return false;
    if (!item) {
        Log::Warning("ListItemContainer.AddItem: no item given");
        return false;
    }
    ::Transform* slot = SlotAt(itemSlots, Count(), "ListItemContainer");
    if (!slot) return false;
    items.emplace_back(item);
    item->MoveTo(slot, option);
    ScheduleStateNotify();
    return true;
}

bool ListItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (items.empty()) return false;
    item = items.back().Get();
    items.pop_back();
    ScheduleStateNotify();
    return true;
}

bool ListItemContainer::RemoveItem(::ItemType itemType, Item*& item) {
    if (itemType == ::ItemType::Any) return RemoveItem(item);
    item = nullptr;
    int found = -1;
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
        ::Transform* slot = SlotAt(itemSlots, j, "ListItemContainer");
        if (above && slot) above->MoveTo(slot, ItemMoveOption::Instant());
    }
    ScheduleStateNotify();
    return true;
}

bool ListItemContainer::ContainsItem(::ItemType itemType) const {
    if (Count() > 0 && itemType == ::ItemType::Any) return true;
    return std::any_of(items.begin(), items.end(),
                       [itemType](const Ref<Item>& i) { return i && i->Type() == itemType; });
}

bool ListItemContainer::GetMaxIndicatorPosition(glm::vec3& position) const {
    position = glm::vec3(0.0f);
    const int top = Count() - 1;
    if (top < 0 || top >= static_cast<int>(itemSlots.size())) return false;
    ::Transform* slot = itemSlots[static_cast<size_t>(top)].Get();
    if (!slot) return false;
    position = slot->Position() + glm::vec3(0.0f, MaxIndicatorHeight, 0.0f);
    return true;
}

Item* ListItemContainer::ItemAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items[static_cast<size_t>(index)].Get();
}

bool StackItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (Count() >= Capacity()) return false;
    if (!item) {
        Log::Warning("StackItemContainer.AddItem: no item given");
        return false;
    }
    if (itemSlots.empty()) {
        Log::Error("StackItemContainer: needs at least one slot node");
        return false;
    }
    const int place = std::min(Count(), static_cast<int>(itemSlots.size()) - 1);
    ::Transform* slot = SlotAt(itemSlots, place, "StackItemContainer");
    if (!slot) return false;
    items.emplace_back(item);
    item->MoveTo(slot, option);
    ScheduleStateNotify();
    return true;
}

bool StackItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (items.empty()) return false;
    item = items.back().Get();
    items.pop_back();
    ScheduleStateNotify();
    return true;
}

int SlotItemContainer::FindPlace() {
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]) return static_cast<int>(i);
    if (static_cast<int>(items.size()) < capacity) {
        items.emplace_back();
        return static_cast<int>(items.size()) - 1;
    }
    return -1;
}

int SlotItemContainer::LastItemIndex() const {
    if (count == 0) return -1;
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (items[static_cast<size_t>(i)]) return i;
    return -1;
}

bool SlotItemContainer::AddItem(Item* item, const ItemMoveOption& option) {
    if (!item) {
        Log::Warning("SlotItemContainer.AddItem: no item given");
        return false;
    }
    const int place = FindPlace();
    if (place < 0) return false;
    ::Transform* slot = SlotAt(itemSlots, place, "SlotItemContainer");
    if (!slot) return false;
    items[static_cast<size_t>(place)] = item;
    ++count;
    item->MoveTo(slot, option);
    ScheduleStateNotify();
    return true;
}

bool SlotItemContainer::RemoveItem(Item*& item) {
    int index = -1;
    return RemoveItem(item, index);
}

bool SlotItemContainer::RemoveItem(Item*& item, int& index) {
    index = LastItemIndex();
    item = nullptr;
    if (index < 0) return false;
    item = items[static_cast<size_t>(index)].Get();
    items[static_cast<size_t>(index)] = nullptr;
    --count;
    ScheduleStateNotify();
    return true;
}

bool SlotItemContainer::GetItem(Item*& item, int& index) const {
    index = LastItemIndex();
    item = index >= 0 ? items[static_cast<size_t>(index)].Get() : nullptr;
    return index >= 0;
}

bool SlotItemContainer::GetItemAt(int index, Item*& item) const {
    item = nullptr;
    if (index < 0) {
        Log::Warning("SlotItemContainer.GetItemAt: negative index " + std::to_string(index));
        return false;
    }
    if (index >= static_cast<int>(items.size())) return false;
    item = items[static_cast<size_t>(index)].Get();
    return item != nullptr;
}

bool SlotItemContainer::RemoveItemAt(int index, Item*& item) {
    if (!GetItemAt(index, item)) return false;
    items[static_cast<size_t>(index)] = nullptr;
    --count;
    ScheduleStateNotify();
    return true;
}
