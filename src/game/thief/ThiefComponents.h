#pragma once

// Makes the money and animal thieves nameable in templates and scenes.
void RegisterThiefComponents();
