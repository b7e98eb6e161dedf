/*
 * Registers the concrete physics components together in one call; the abstract Collider base is
 * not among them.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

void RegisterPhysicsComponents() {
    ComponentRegistry::Register<BoxCollider, SphereCollider, CapsuleCollider, Rigidbody,
                                CharacterMover>();
}
