/*
 * Registers the navigation component types with the component registry in a single call.
 */
#include "engine/nav/NavComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"

void RegisterNavComponents() {
    ComponentRegistry::Register<NavFloor, NavObstacle, NavSurface, NavAgent>();
}
