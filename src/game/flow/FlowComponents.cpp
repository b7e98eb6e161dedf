/*
 * Registers the three flow managers with the component registry in one call, passing no explicit
 * names.
 */
#include "game/flow/FlowComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavSurface.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/LoadingManager.h"

void RegisterFlowComponents() {
    ComponentRegistry::Register<GameManager, LoadingManager, GameplayManager>();
}
