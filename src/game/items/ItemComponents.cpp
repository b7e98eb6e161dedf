#include "game/items/ItemComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/config/ConfigEnums.h"

#include "game/items/AnimalAsItem.h"
#include "game/items/AutoDestroy.h"
#include "game/items/ContainerReporters.h"
#include "game/items/GridItemContainers.h"
#include "game/items/MoneyItem.h"
#include "game/items/PickupableItem.h"
#include "game/items/PickupableItemContainer.h"
#include "game/items/SlotItemContainers.h"

void RegisterItemComponents() {
    ComponentRegistry::Register<Item>("Item");
    ComponentRegistry::Register<PickupableItem>("PickupableItem");
    ComponentRegistry::Register<MoneyItem>("MoneyItem");
    ComponentRegistry::Register<AnimalAsItem>("AnimalAsItem");
    ComponentRegistry::Register<AutoDestroy>("AutoDestroy");
    ComponentRegistry::Register<GridItemContainer>("GridItemContainer");
    ComponentRegistry::Register<MoneyItemContainer>("MoneyItemContainer");
    ComponentRegistry::Register<CompactGridItemContainer>("CompactGridItemContainer");
    ComponentRegistry::Register<ListItemContainer>("ListItemContainer");
    ComponentRegistry::Register<StackItemContainer>("StackItemContainer");
    ComponentRegistry::Register<SlotItemContainer>("SlotItemContainer");
    ComponentRegistry::Register<PickupableItemContainer>("PickupableItemContainer");
    ComponentRegistry::Register<ContainerQuantityReporter>("ContainerQuantityReporter");
    ComponentRegistry::Register<ContainerMaxStateReporter>("ContainerMaxStateReporter");
    // Pickupable items carry their pickup volume; regions may have registered it already.
    if (!ComponentRegistry::Find("BoxCollider"))
        ComponentRegistry::Register<BoxCollider>("BoxCollider");
}
