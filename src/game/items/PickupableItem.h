#pragma once

#include "engine/physics/Collider.h"
#include "engine/rx/Subject.h"
#include "game/items/Item.h"

// An item lying loose in the world, taken by walking into its pickup volume. The volume's object
// carries the tag PickupTag, by which the player's character recognises pickups.
class PickupableItem : public Item {
public:
    static constexpr const char* PickupTag = "PickupableItem";

    PickupableItem() = default;
    PickupableItem(const PickupableItem&) = default;

    bool IsPickupable() const { return isPickupable; }
    Rx::Observable<Rx::Unit> PickedUpObservable() const { return pickedUpSubject->AsObservable(); }
    Collider* InteractRegionCollider() const { return interactRegionCollider.Get(); }
    void SetInteractRegionCollider(Collider* collider) { interactRegionCollider = collider; }

    // The only way in and out of being pickupable: the pickup volume follows the state.
    void SetPickupableState(bool pickupable);
    // Fires the picked-up event once when pickupable; listeners decide what happens next.
    void OnPickup();

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Item::Describe(a);
        a("interactRegionCollider", interactRegionCollider);
    }

private:
    Ref<Collider> interactRegionCollider;
    bool isPickupable = false;
    PerInstance<Rx::Subject<Rx::Unit>> pickedUpSubject;
};
