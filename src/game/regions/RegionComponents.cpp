/*
 * Hands the concrete floor region types to the component registry; a new one needs its include and
 * an entry in the list. InteractRegion, HoldInteractRegion and OpenUIRegion are not listed: their
 * constructors are protected, so they exist only as the base of another type.
 */
#include "game/regions/RegionComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/regions/ATMRegion.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/ItemContainerInteractRegion.h"
#include "game/regions/OpenUIRegion.h"
#include "game/regions/TriggerInteractRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/regions/UpgradeRegion.h"

void RegisterRegionComponents() {
    ComponentRegistry::Register<ActionInteractRegion, TriggerInteractRegion,
                                ItemContainerInteractRegion, UnlockInteractRegion,
                                AnimalUnlockRegion, ATMRegion, PlayerHandCapacityUpgradeRegion,
                                StaffHandCapacityUpgradeRegion, StaffMovementSpeedUpgradeRegion>();
    ComponentRegistry::Register<OpenPlayerUIRegion, OpenStaffUIRegion>();
}
