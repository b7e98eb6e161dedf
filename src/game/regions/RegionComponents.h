#pragma once

// Registers the floor regions and the shared character components (animation, accessories,
// walkgrid tracker) under their class names, for templates and scenes. Safe to call again.
void RegisterRegionComponents();
