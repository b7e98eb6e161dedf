/*
 * Passes a haptic pulse to the platform unless a current gameplay session has its Haptic setting
 * off.
 */
#include "game/services/TbVibrate.h"

#include "game/persistence/GameData.h"
#include "game/world/GameplayInterfaces.h"

void TbVibrate::Haptic(HapticKind kind) {
    if (IGameplaySession* session = IGameplaySession::Current();
        session && !session->Settings().Haptic)
        return;
    Platform::Haptics().Play(kind);
}
