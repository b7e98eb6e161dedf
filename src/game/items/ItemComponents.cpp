/*
 * Registers the concrete item, container and reporter types in one call, which has to run before a
 * template or scene naming one of them is loaded.
 */
#include "game/items/ItemComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/items/AnimalAsItem.h"
#include "game/items/AutoDestroy.h"
#include "game/items/ContainerReporters.h"
#include "game/items/GridItemContainers.h"
#include "game/items/MoneyItem.h"
#include "game/items/PickupableItem.h"
#include "game/items/PickupableItemContainer.h"
#include "game/items/SlotItemContainers.h"

void RegisterItemComponents() {
    // A new component type needs its header above and a place here; ItemContainer is not listed
    // because it is abstract.
    ComponentRegistry::Register<Item, PickupableItem, MoneyItem, AnimalAsItem, AutoDestroy,
                                GridItemContainer, MoneyItemContainer, CompactGridItemContainer,
                                ListItemContainer, StackItemContainer, SlotItemContainer,
                                PickupableItemContainer, ContainerQuantityReporter,
                                ContainerMaxStateReporter>();
}
