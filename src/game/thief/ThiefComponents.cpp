/*
 * Hands both concrete thief classes to the component registry; a new kind of thief has to be added
 * here.
 */
#include "game/thief/ThiefComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/thief/AnimalThiefController.h"
#include "game/thief/MoneyThiefController.h"

void RegisterThiefComponents() {
    ComponentRegistry::Register<Faunel::Thief::MoneyThiefController,
                                Faunel::Thief::AnimalThiefController>();
}
