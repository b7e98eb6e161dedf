#pragma once

// Makes the floor regions nameable in templates and scenes.
void RegisterRegionComponents();
