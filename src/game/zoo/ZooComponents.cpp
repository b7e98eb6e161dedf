#include "game/zoo/ZooComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/zoo/AnimalController.h"
#include "game/zoo/ThoughtBubbleController.h"
#include "game/zoo/VisitorController.h"
#include "game/zoo/ZooSite.h"

void RegisterZooComponents() {
    ComponentRegistry::Register<ZooSite, Faunel::Animal::AnimalController, ThoughtBubbleController,
                                Faunel::Visitor::VisitorController>();
}
