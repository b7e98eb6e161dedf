#pragma once

#include "game/config/ConfigEnums.h"

struct GameplayAudioUtils {
    // The call of an animal: Lion (0) .. Wolf (13) map onto TYPE_SOUND Lion (12) .. Wolf (25);
    // any other kind has no sound.
    static TYPE_SOUND GetAnimalSound(AnimalType animalType) {
        int value = static_cast<int>(animalType);
        if (value < 0 || value > 13) return TYPE_SOUND::NONE;
        return static_cast<TYPE_SOUND>(value + 12);
    }
};
