#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/rx/Disposable.h"
#include "game/config/SoundConfig.h"

// The one shared sound player: effects by name, the running pitched money sound, and music, at
// the volumes of the player's settings.
class SoundPlayer {
public:
    static SoundPlayer& Instance();

    // Binds each TYPE_SOUND to its clip and the music list (done once the configuration is read).
    void Configure(const SoundConfig& config);
    void SetVolumes(float musicVolume, float soundVolume);
    float MusicVolume() const { return musicVolume; }
    float SoundVolume() const { return soundVolume; }

    void Shot(TYPE_SOUND sound);
    // A looping effect whose pitch rises while it runs; disposing the handle stops it.
    [[nodiscard]] Rx::Disposable StartPitchedSound(TYPE_SOUND sound);
    void PlayRandomMusic();
    // Raises the pitch of running pitched sounds; the running application calls it every frame.
    void Tick(float deltaTime);
    size_t PitchedCount() const { return pitched.size(); }

    static constexpr float PitchStart = 1.0f;
    static constexpr float PitchRisePerSecond = 0.25f;
    static constexpr float PitchMax = 2.0f;

private:
    struct Voice {
        IAudioBackend::VoiceId id;
        float pitch;
    };
    std::map<TYPE_SOUND, std::string> clips;
    std::vector<std::string> music;
    std::map<uint64_t, Voice> pitched;
    uint64_t nextPitched = 1;
    class Application* hookedApp = nullptr;
    float musicVolume = 0.5f;
    float soundVolume = 0.7f;
};
