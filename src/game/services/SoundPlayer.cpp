/*
 * Plays configured effects, pitched loops and music through the audio backend. Configure fills the
 * clip and music lists that the play methods read, so before it they stay silent. Looping voices
 * sit in `pitched`, where Tick raises their pitch until the returned handle is disposed.
 */
#include "game/services/SoundPlayer.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/runtime/Application.h"

SoundPlayer& SoundPlayer::Instance() {
    static SoundPlayer instance;
    return instance;
}

void SoundPlayer::Configure(const SoundConfig& config) {
    // Cleared first so no old binding survives; if a sound type is listed twice, the last entry
    // wins.
    clips.clear();
    for (const Sfx& sfx : config.ListSfx)
        if (sfx.m_typeSound != TYPE_SOUND::NONE) clips[sfx.m_typeSound] = sfx.Audioclip();
    music.clear();
    for (const Bgm& bgm : config.ListBgm) music.push_back(bgm.track);
}

void SoundPlayer::SetVolumes(float newMusic, float newSound) {
    musicVolume = std::clamp(newMusic, 0.0f, 1.0f);
    soundVolume = std::clamp(newSound, 0.0f, 1.0f);
    Audio::Backend().SetMusicVolume(musicVolume);
    Audio::Backend().SetEffectsVolume(soundVolume);
}

void SoundPlayer::Shot(TYPE_SOUND sound) {
    auto it = clips.find(sound);
    if (it == clips.end()) return;  // NONE and unbound sounds stay silent
    // At the clip's own level: the backend's effects volume is the setting.
    Audio::Backend().PlayOnce(it->second, 1.0f);
}

Rx::Disposable SoundPlayer::StartPitchedSound(TYPE_SOUND sound) {
    auto it = clips.find(sound);
    if (it == clips.end()) return Rx::Disposable();
    IAudioBackend::VoiceId voice = Audio::Backend().StartLoop(it->second, 1.0f, PitchStart);
    // Voice 0 means the loop did not start, so nothing is tracked.
    if (voice == 0) return Rx::Disposable();
    uint64_t key = nextPitched++;
    pitched[key] = {voice, PitchStart};
    // One hook per application serves all loops; a second would run Tick twice a frame and double
    // the pitch rise.
    if (Application* app = Application::Current(); app && app != hookedApp) {
        // The pitch rises with game time, so the running application drives it.
        hookedApp = app;
        app->AddHook(FrameStage::Simulation, [this] { Tick(Time::DeltaTime()); });
    }
    return Rx::Disposable::Create([this, key] {
        auto v = pitched.find(key);
        // A key already gone makes disposal a no-op.
        if (v == pitched.end()) return;
        Audio::Backend().StopLoop(v->second.id);
        pitched.erase(v);
    });
}

void SoundPlayer::Tick(float deltaTime) {
    for (auto& [key, voice] : pitched) {
        // Scaled by frame time, so the rise does not depend on frame rate, and capped at PitchMax.
        voice.pitch = std::min(PitchMax, voice.pitch + PitchRisePerSecond * deltaTime);
        Audio::Backend().SetLoopPitch(voice.id, voice.pitch);
    }
}

void SoundPlayer::PlayRandomMusic() {
    // An empty list has no valid index to draw.
    if (music.empty()) return;
    const std::string& track =
        music[static_cast<size_t>(Random::Range(0, static_cast<int>(music.size())))];
    Audio::Backend().PlayMusic(track, 1.0f);
}
