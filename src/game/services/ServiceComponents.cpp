/*
 * Registers the service start-up and notification components by type in one registry call.
 */
#include "game/services/ServiceComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/services/GameServices.h"
#include "game/services/PushNotificationManager.h"

void RegisterServiceComponents() {
    ComponentRegistry::Register<GameServices, PushNotificationManager>();
}
