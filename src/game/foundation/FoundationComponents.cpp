/*
 * Hands the global signal hub's type to the component registry when called.
 */
#include "game/foundation/FoundationComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/foundation/EventGlobalManager.h"

void RegisterFoundationComponents() { ComponentRegistry::Register<EventGlobalManager>(); }
