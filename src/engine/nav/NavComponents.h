#pragma once

// Makes the walkable floors, obstacles, the surface and the agents nameable in templates and
// scenes.
void RegisterNavComponents();
