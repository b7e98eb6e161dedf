#pragma once

// Registers every engine component that templates and scenes may name (colliders, rigidbodies,
// the character mover, navigation volumes, surfaces and agents, renderers, cameras, lights and
// the interface widgets). Safe to call more than once.
void RegisterEngineComponents();
