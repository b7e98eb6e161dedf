#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Where sound goes. The windowed build mixes through SDL; headless runs and tests use the null
// backend, which plays nothing and remembers what it was asked. A voice's volume is its own level
// (1 as synthesised); what is heard is that times the music or effects volume, which follow the
// player's settings.
class IAudioBackend {
public:
    using VoiceId = uint32_t;
    virtual ~IAudioBackend() = default;
    virtual void PlayOnce(std::string_view clip, float volume) = 0;
    // A looping voice; 0 when the clip cannot play.
    virtual VoiceId StartLoop(std::string_view clip, float volume, float pitch) = 0;
    virtual void SetLoopPitch(VoiceId voice, float pitch) = 0;
    virtual void StopLoop(VoiceId voice) = 0;
    virtual void PlayMusic(std::string_view track, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetEffectsVolume(float volume) = 0;
};

class NullAudioBackend final : public IAudioBackend {
public:
    struct Call {
        std::string what;
        std::string clip;
        float value = 0.0f;
    };
    void PlayOnce(std::string_view clip, float volume) override {
        calls.push_back({"once", std::string(clip), volume});
    }
    VoiceId StartLoop(std::string_view clip, float volume, float pitch) override {
        calls.push_back({"loop", std::string(clip), pitch});
        ++liveLoops;
        return ++lastVoice;
    }
    void SetLoopPitch(VoiceId, float pitch) override { lastPitch = pitch; }
    void StopLoop(VoiceId) override {
        if (liveLoops > 0) --liveLoops;
    }
    void PlayMusic(std::string_view track, float volume) override {
        calls.push_back({"music", std::string(track), volume});
    }
    void SetMusicVolume(float volume) override { musicVolume = volume; }
    void SetEffectsVolume(float volume) override { effectsVolume = volume; }

    std::vector<Call> calls;
    int liveLoops = 0;
    float lastPitch = 1.0f;
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;

private:
    VoiceId lastVoice = 0;
};

class Audio {
public:
    static IAudioBackend& Backend() { return current ? *current : fallback; }
    static void Install(IAudioBackend* backend) { current = backend; }

private:
    static inline NullAudioBackend fallback{};
    static inline IAudioBackend* current = nullptr;
};
