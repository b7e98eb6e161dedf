#pragma once

// Makes the panel manager, the game's screens and its widgets nameable in templates and scenes.
void RegisterGameUIComponents();
