/*
 * Hands the player's controller and the components shared by human figures to the component
 * registry, so a single call registers all four types.
 */
#include "game/player/PlayerComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/player/CharacterAccessoriesController.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/WalkgridAgentTracker.h"

void RegisterPlayerComponents() {
    ComponentRegistry::Register<PlayerController, CharacterAnimationController,
                                CharacterAccessoriesController, WalkgridAgentTracker>();
}
