#pragma once

// Registers the procedural animation player, the group that passes requests to several of them,
// the pipe animator and the short scale-and-fade effects.
void RegisterAnimationComponents();
