#include "game/items/PickupableItem.h"

void PickupableItem::Awake() {
    Item::Awake();
    // Producers make an item pickupable when it is ready; until then the volume stays off.
    if (Collider* collider = interactRegionCollider.Get()) collider->SetEnabled(isPickupable);
}

void PickupableItem::SetPickupableState(bool pickupable) {
    isPickupable = pickupable;
    if (Collider* collider = interactRegionCollider.Get()) collider->SetEnabled(pickupable);
}

void PickupableItem::OnPickup() {
    if (!isPickupable) return;
    pickedUpSubject->OnNext();
}

void PickupableItem::OnDestroy() { pickedUpSubject.Get() = Rx::Subject<Rx::Unit>(); }
