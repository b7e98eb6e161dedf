#include "game/player/PlayerComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/player/PlayerController.h"

void RegisterPlayerComponents() {
    if (!ComponentRegistry::Find("PlayerController"))
        ComponentRegistry::Register<PlayerController>("PlayerController");
}
