#pragma once

// Registers the player's character components under their class names, for templates and
// scenes. Safe to call again.
void RegisterPlayerComponents();
