#pragma once

// Makes the item and container components nameable in templates and scenes.
void RegisterItemComponents();
