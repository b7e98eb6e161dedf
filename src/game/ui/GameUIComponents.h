#pragma once

// Makes the panel manager and the game's screens nameable in templates and scenes.
void RegisterGameUIComponents();
