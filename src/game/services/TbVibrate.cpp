#include "game/services/TbVibrate.h"

#include "game/flow/GameManager.h"

void TbVibrate::Haptic(HapticKind kind) {
    if (const GameManager* game = GameManager::DirectInstance(); game && !game->Data.Setting.Haptic)
        return;
    Platform::Haptics().Play(kind);
}
