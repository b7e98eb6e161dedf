#pragma once

#include "engine/platform/Platform.h"

// Haptic pulses, played only while the player's haptics setting is on.
class TbVibrate {
public:
    // Without a game manager the setting's default (on) holds.
    static void Haptic(HapticKind kind);
};
