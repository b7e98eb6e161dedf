#pragma once

// Makes the player's character and the components every human figure shares (animation,
// accessories, walkgrid tracker) nameable in templates and scenes.
void RegisterPlayerComponents();
