#pragma once

// Makes the guide nameable in scenes.
void RegisterTutorialComponents();
