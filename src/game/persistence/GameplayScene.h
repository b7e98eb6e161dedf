#pragma once

// The zone index everywhere: the saved zone, the position in the configuration's zone list, the
// staff group and the bit of the unlocked-zone set. The world registry refers to it as
// GameplayManager::GameplayScene.
enum class GameplayScene : int { None = -1, Carnivore = 0, Herbivore = 1, Marine = 2 };
