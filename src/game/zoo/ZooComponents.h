#pragma once

// Makes the enclosures, their animals, the visitors and the thought bubble nameable in templates
// and scenes.
void RegisterZooComponents();
