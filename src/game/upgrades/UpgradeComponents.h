#pragma once

// Makes the upgrades and boosts nameable in data.
void RegisterUpgradeComponents();
