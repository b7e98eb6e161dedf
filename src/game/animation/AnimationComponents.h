#pragma once

// Registers the procedural animation player and the short scale-and-fade effects.
void RegisterAnimationComponents();
