/*
 * Adds BuffManager to the component registry; this must run before loading.
 */
#include "game/upgrades/UpgradeComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/upgrades/BuffManager.h"

void RegisterUpgradeComponents() { ComponentRegistry::Register<BuffManager>(); }
