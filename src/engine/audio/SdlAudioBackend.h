#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundRecipe.h"

struct Mix_Chunk;

// Sound through SDL_mixer. Every clip is synthesised when the backend opens, from the recipes
// in data/config/sounds.json, so the game ships no audio files.
//
// Channel 0 plays the music (looped); a group of channels plays one-shot effects (when all are
// busy the oldest gives way); another group plays loops. A loop's pitch is made by resampling
// the clip, in quarter-tone steps: changing the pitch of a running loop restarts it at the new
// step, which a running money jingle hides well. Volumes are applied to the playing channels at
// once. One backend may be open at a time (SDL_mixer's channels are process-wide).
class SdlAudioBackend final : public IAudioBackend {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int EffectChannels = 24;
    static constexpr int LoopChannels = 8;

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the audio device and synthesises every recipe. False with a one-line reason (a bad
    // recipe names the file, the recipe and the field).
    bool Open(const std::filesystem::path& recipesFile, std::string& error);
    bool Open(const SoundRecipeSet& recipes, std::string& error);
    void Close();
    bool IsOpen() const { return open; }

    bool HasClip(std::string_view name) const { return clips.find(name) != clips.end(); }
    size_t ClipCount() const { return clips.size(); }
    // Seconds of audio in the clip (0 when there is none).
    float ClipSeconds(std::string_view name) const;

    void PlayOnce(std::string_view clip, float volume) override;
    VoiceId StartLoop(std::string_view clip, float volume, float pitch) override;
    void SetLoopPitch(VoiceId voice, float pitch) override;
    void StopLoop(VoiceId voice) override;
    void PlayMusic(std::string_view track, float volume) override;
    void SetMusicVolume(float volume) override;
    void SetEffectsVolume(float volume) override;

    // What the mixer is doing, read back from it.
    int PlayingEffects() const;
    int PlayingLoops() const;
    bool IsMusicPlaying() const;
    std::string_view CurrentMusic() const { return musicTrack; }
    // The mixer's volume (0..1) on the music channel and on a loop's channel.
    float MusicChannelVolume() const;
    float LoopChannelVolume(VoiceId voice) const;
    // The pitch a loop actually plays at (its quarter-tone step); 0 for no such loop.
    float LoopPitch(VoiceId voice) const;

private:
    struct Clip {
        std::vector<float> mono;
        std::vector<int16_t> frames;  // device format: 16-bit stereo
        Mix_Chunk* chunk = nullptr;
    };
    struct Loop {
        int channel;
        std::string clip;
        int step;
    };
    using ClipMap = std::map<std::string, std::unique_ptr<Clip>, std::less<>>;

    static std::unique_ptr<Clip> MakeClip(std::vector<float> mono);
    Clip* Pitched(const std::string& name, int step);
    static int PitchStep(float pitch);
    void ApplyChannelVolume(int channel, float volume, float bus) const;
    void WarnUnknown(std::string_view what, std::string_view name);

    bool open = false;
    bool sdlAudioStarted = false;
    ClipMap clips;
    std::map<std::pair<std::string, int>, std::unique_ptr<Clip>> pitched;
    std::map<VoiceId, Loop> loops;
    VoiceId lastVoice = 0;
    std::vector<float> channelVolume;  // the caller's volume of what each channel plays
    std::string musicTrack;
    float musicTrackVolume = 1.0f;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    std::unordered_set<std::string> warned;
};
