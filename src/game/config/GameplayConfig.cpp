#include "game/config/GameplayConfig.h"

void GameplayConfig::Initialize() {
    Item.Initialize();
    Visitor.Initialize();
    ProgressUnlockConfig.Initialize();
}
