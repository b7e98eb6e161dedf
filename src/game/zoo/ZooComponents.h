#pragma once

// Makes the enclosures, their animals and the thought bubble nameable in templates and scenes.
void RegisterZooComponents();
