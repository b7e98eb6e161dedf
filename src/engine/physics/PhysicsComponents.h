#pragma once

// Makes the colliders, the rigidbody and the character mover nameable in templates and scenes.
void RegisterPhysicsComponents();
