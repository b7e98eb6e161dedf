#include "game/regions/RegionComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "game/player/CharacterAccessoriesController.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/WalkgridAgentTracker.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/ItemContainerInteractRegion.h"
#include "game/regions/TriggerInteractRegion.h"
#include "game/regions/UnlockInteractRegion.h"

void RegisterRegionComponents() {
    ComponentRegistry::Register<ActionInteractRegion>("ActionInteractRegion");
    ComponentRegistry::Register<TriggerInteractRegion>("TriggerInteractRegion");
    ComponentRegistry::Register<ItemContainerInteractRegion>("ItemContainerInteractRegion");
    ComponentRegistry::Register<UnlockInteractRegion>("UnlockInteractRegion");
    ComponentRegistry::Register<AnimalUnlockRegion>("AnimalUnlockRegion");
    ComponentRegistry::Register<CharacterAnimationController>("CharacterAnimationController");
    ComponentRegistry::Register<CharacterAccessoriesController>("CharacterAccessoriesController");
    ComponentRegistry::Register<WalkgridAgentTracker>("WalkgridAgentTracker");
    // Every region template carries its trigger volume; nothing else names it yet.
    if (!ComponentRegistry::Find("BoxCollider"))
        ComponentRegistry::Register<BoxCollider>("BoxCollider");
}
