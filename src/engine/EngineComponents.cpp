/*
 * Fills the ComponentRegistry with the engine's own component types, so that templates and scenes
 * can name them. Physics, navigation and camera types are registered directly; RenderComponents
 * and UIComponents add theirs. It has to run before data naming these types is loaded, because an
 * unregistered name fails the load.
 */
#include "engine/EngineComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/UIComponents.h"

void RegisterEngineComponents() {
    // The text is the name data files use, so renaming one breaks them.
    ComponentRegistry::Register<BoxCollider>("BoxCollider");
    ComponentRegistry::Register<SphereCollider>("SphereCollider");
    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
    ComponentRegistry::Register<Rigidbody>("Rigidbody");
    ComponentRegistry::Register<CharacterMover>("CharacterMover");
    ComponentRegistry::Register<NavFloor>("NavFloor");
    ComponentRegistry::Register<NavObstacle>("NavObstacle");
    ComponentRegistry::Register<NavSurface>("NavSurface");
    ComponentRegistry::Register<NavAgent>("NavAgent");
    RenderComponents::Register();
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
    ComponentRegistry::Register<CameraBrain>("CameraBrain");
    UIComponents::Register();
}
