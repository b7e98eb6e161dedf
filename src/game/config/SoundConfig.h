#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"

// One sound effect: the name every caller uses and the clip that plays for it.
struct Sfx {
    TYPE_SOUND m_typeSound = TYPE_SOUND::NONE;
    std::string m_audioClip;

    const std::string& Audioclip() const { return m_audioClip; }
};

// One music track.
struct Bgm {
    std::string name;
    std::string track;
};

// The sound vocabulary (`ConfigManager.Audio`). Clips are kept by name until the audio layer
// resolves them; `dictAudioClip` is left for the sound player to fill from `ListSfx`.
struct SoundConfig {
    float VolumeSFX = 0.0f;
    float VolumeBGM = 0.0f;
    std::vector<Sfx> ListSfx;
    std::vector<Bgm> ListBgm;
    std::map<TYPE_SOUND, std::string> dictAudioClip;
};
