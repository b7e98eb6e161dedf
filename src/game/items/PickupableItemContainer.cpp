#include "game/items/PickupableItemContainer.h"

#include <algorithm>

bool PickupableItemContainer::AddItem(Item* item, const ItemMoveOption&) {
    if (Count() >= Capacity() || !item) return false;
    auto* pickupable = dynamic_cast<PickupableItem*>(item);
    if (!pickupable) return false;
    Entry entry;
    entry.item = pickupable;
    entry.pickedUp = pickupable->PickedUpObservable().First().Subscribe(
        [self = Ref<PickupableItemContainer>(this), picked = Ref<PickupableItem>(pickupable)] {
            if (self && picked) self->OnItemPickedUp(picked.Get());
        });
    entries->push_back(std::move(entry));
    ScheduleStateNotify();
    return true;
}

void PickupableItemContainer::OnItemPickedUp(PickupableItem* item) {
    item->SetPickupableState(false);
    auto it = std::find_if(entries->begin(), entries->end(),
                           [item](const Entry& e) { return e.item.Get() == item; });
    if (it == entries->end()) return;
    // Disposed once this notification is over; First() lets go of the item on its own.
    Rx::Disposable finished = std::move(it->pickedUp);
    entries->erase(it);
    ScheduleStateNotify();
}

bool PickupableItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    if (entries->empty()) return false;
    PickupableItem* last = entries->back().item.Get();
    item = last;
    // The register lets go of the item through its pickup, so only a pickupable one leaves.
    if (last) last->OnPickup();
    return true;
}

bool PickupableItemContainer::GetItem(Item*& item) const {
    item = entries->empty() ? nullptr : entries->back().item.Get();
    return !entries->empty();
}

void PickupableItemContainer::OnDestroy() {
    entries->clear();
    ItemContainer::OnDestroy();
}
