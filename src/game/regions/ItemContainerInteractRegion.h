#pragma once

#include "game/items/ItemContainer.h"
#include "game/regions/InteractRegion.h"

// Marks a site container the player exchanges goods with. The exchange itself is the player's
// business; the region only grows its floor graphic while the player stands on it.
class ItemContainerInteractRegion final : public InteractRegion {
public:
    static constexpr float ExpandDuration = 0.2f;

    ItemContainerInteractRegion() = default;
    ItemContainerInteractRegion(const ItemContainerInteractRegion&) = default;

    ::ItemContainer* ItemContainer() const { return itemContainer.Get(); }

    void OnEnter() override;
    void OnExit() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        InteractRegion::Describe(a);
        a("itemContainer", itemContainer);
        a("playRegionExpandAnimation", playRegionExpandAnimation);
        a("expandableRegionTransform", expandableRegionTransform);
        a("expandedScale", expandedScale);
    }

private:
    void ScaleFloor(float scale);

    Ref<::ItemContainer> itemContainer;
    bool playRegionExpandAnimation = false;
    Ref<::Transform> expandableRegionTransform;
    float expandedScale = 1.2f;
};
