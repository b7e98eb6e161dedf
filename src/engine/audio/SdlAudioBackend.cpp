/*
 * Renders recipes into 16-bit clips once, at opening, then plays them by name on fixed mixer
 * channels. Until Open succeeds, play requests return without sound, while bus volumes are still
 * stored for later plays. A play call finds its clip, settles on a channel, remembers the caller's
 * volume, applies it times the bus volume and hands the chunk to the mixer. Loops are also
 * recorded under a voice id, through which later calls find the channel. The mixer reads straight
 * from clip memory, so clips must outlive their playback.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace {
constexpr int MusicChannel = 0;
constexpr int EffectGroup = 1;
constexpr int LoopGroup = 2;
constexpr int FirstEffect = 1;
// With 24 effect and 8 loop channels, effects take 1 to 24, loops 25 to 32, and TotalChannels is
// 33.
constexpr int FirstLoop = FirstEffect + SdlAudioBackend::EffectChannels;
constexpr int TotalChannels = FirstLoop + SdlAudioBackend::LoopChannels;
constexpr int StepsPerOctave = 24;
bool anyOpen = false;

// NaN is caught first because std::clamp would pass it through to the integer rounding, which has
// no defined result for it.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

SdlAudioBackend::SdlAudioBackend() : channelVolume(size_t(TotalChannels), 1.0f) {}

SdlAudioBackend::~SdlAudioBackend() { Close(); }

// Clamping comes before scaling, so a sample of 1.5 becomes 32767 instead of overflowing int16_t.
// The mixer must be open, or Mix_QuickLoad_RAW returns null. frames must not be resized
// afterwards, as the chunk points into it; mono is kept for resampling and for ClipSeconds.
std::unique_ptr<SdlAudioBackend::Clip> SdlAudioBackend::MakeClip(std::vector<float> mono) {
    auto clip = std::make_unique<Clip>();
    clip->mono = std::move(mono);
    clip->frames.resize(clip->mono.size() * 2);
    for (size_t i = 0; i < clip->mono.size(); ++i) {
        const auto s = int16_t(std::lround(std::clamp(clip->mono[i], -1.0f, 1.0f) * 32767.0f));
        clip->frames[2 * i] = clip->frames[2 * i + 1] = s;
    }
    // The chunk borrows the samples; freeing it leaves them to the clip.
    clip->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip->frames.data()),
                                    Uint32(clip->frames.size() * sizeof(int16_t)));
    return clip;
}

bool SdlAudioBackend::Open(const std::filesystem::path& recipesFile, std::string& error) {
    SoundRecipeSet recipes;
    if (!SoundRecipes::Load(recipesFile, recipes, error)) {
        Log::Error(error);
        return false;
    }
    return Open(recipes, error);
}

bool SdlAudioBackend::Open(const SoundRecipeSet& recipes, std::string& error) {
    if (open) {
        error = "SdlAudioBackend::Open: already open";
        Log::Warning(error);
        return false;
    }
    if (anyOpen) {
        error = "SdlAudioBackend::Open: another audio backend is open";
        Log::Error(error);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio could not start: ") + SDL_GetError();
        Log::Error(error);
        return false;
    }
    sdlAudioStarted = true;
    // No format changes allowed: SDL converts to the device, so our 16-bit stereo buffers fit.
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = std::string("the audio device could not be opened: ") + Mix_GetError();
        Log::Error(error);
        // Undone here because Close returns at once while open is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioStarted = false;
        return false;
    }
    // Set before the clips are made, so that Close does its full cleanup if one of them is
    // refused.
    open = anyOpen = true;
    Mix_AllocateChannels(TotalChannels);
    // Reserved so nothing lands on a channel by chance: every play names its channel.
    Mix_ReserveChannels(TotalChannels);
    Mix_GroupChannels(FirstEffect, FirstLoop - 1, EffectGroup);
    Mix_GroupChannels(FirstLoop, TotalChannels - 1, LoopGroup);
    // Sounds and music share one map, so a name has to be unique across both; SoundRecipes::Parse
    // checks this.
    for (const SoundRecipe& recipe : recipes.Sounds)
        clips[recipe.Name] = MakeClip(SoundSynth::Render(recipe, SampleRate));
    for (const MusicRecipe& recipe : recipes.Music)
        clips[recipe.Name] = MakeClip(SoundSynth::RenderMusic(recipe, SampleRate));
    for (const auto& [name, clip] : clips)
        if (!clip->chunk) {
            error = "the mixer refused clip '" + name + "': " + Mix_GetError();
            Log::Error(error);
            Close();
            return false;
        }
    error.clear();
    return true;
}

void SdlAudioBackend::Close() {
    if (!open) return;
    // Channels stop before their chunks are freed, and chunks are freed before the maps are
    // cleared, because Clip does not free its raw pointer. lastVoice keeps counting, so an id from
    // before closing does not match a loop started after reopening.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips) Mix_FreeChunk(clip->chunk);
    for (auto& [key, clip] : pitched) Mix_FreeChunk(clip->chunk);
    clips.clear();
    pitched.clear();
    loops.clear();
    musicTrack.clear();
    Mix_CloseAudio();
    if (sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudioStarted = false;
    open = anyOpen = false;
}

float SdlAudioBackend::ClipSeconds(std::string_view name) const {
    auto it = clips.find(name);
    return it == clips.end() ? 0.0f : float(it->second->mono.size()) / float(SampleRate);
}

// The set holds the name alone, so a name already reported by PlayOnce stays quiet in StartLoop.
void SdlAudioBackend::WarnUnknown(std::string_view what, std::string_view name) {
    // Once per name: a missing clip asked for every frame would otherwise flood the log.
    if (warned.insert(std::string(name)).second)
        Log::Warning(std::string("SdlAudioBackend::") + std::string(what) + ": no clip named '" +
                     std::string(name) + "'");
}

void SdlAudioBackend::ApplyChannelVolume(int channel, float volume, float bus) const {
    // A level of 0.5 on a bus of 0.5 gives 32 of 128. The clamps also keep negatives away from
    // Mix_Volume, which takes -1 as a query and would change nothing.
    Mix_Volume(channel, int(std::lround(Clamp01(volume) * Clamp01(bus) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::PlayOnce(std::string_view name, float volume) {
    if (!open) return;
    auto it = clips.find(name);
    if (it == clips.end()) return WarnUnknown("PlayOnce", name);
    int channel = Mix_GroupAvailable(EffectGroup);
    if (channel < 0) channel = Mix_GroupOldest(EffectGroup);
    if (channel < 0) return;
    // Stored without the effects volume, so SetEffectsVolume can recompute the product for sounds
    // already playing.
    channelVolume[size_t(channel)] = Clamp01(volume);
    // The volume is set before the sound starts so its first samples are not too loud.
    ApplyChannelVolume(channel, volume, effectsVolume);
    Mix_PlayChannel(channel, it->second->chunk, 0);
}

// Gives a step from -48 to 48. For 1.5, log2 is about 0.585, times 24 about 14.04, so step 14.
// Zero, negative and NaN pitches fail the comparison and count as 1.
int SdlAudioBackend::PitchStep(float pitch) {
    if (!(pitch > 0.0f)) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    return int(std::lround(std::log2(pitch) * StepsPerOctave));
}

// Step 0 is the original clip; other steps are resampled on first use and cached until Close, so a
// pitch moving back and forth does not repeat the work. The maps own the returned clip.
SdlAudioBackend::Clip* SdlAudioBackend::Pitched(const std::string& name, int step) {
    auto it = clips.find(name);
    if (it == clips.end()) return nullptr;
    if (step == 0) return it->second.get();
    auto& slot = pitched[{name, step}];
    if (!slot)
        slot = MakeClip(
            SoundSynth::Resample(it->second->mono, std::exp2(float(step) / StepsPerOctave)));
    return slot.get();
}

IAudioBackend::VoiceId SdlAudioBackend::StartLoop(std::string_view name, float volume,
                                                  float pitch) {
    if (!open) return 0;
    if (!HasClip(name)) {
        WarnUnknown("StartLoop", name);
        return 0;
    }
    const int channel = Mix_GroupAvailable(LoopGroup);
    if (channel < 0) {
        Log::Warning("SdlAudioBackend::StartLoop: all " + std::to_string(LoopChannels) +
                     " loop voices are busy");
        return 0;
    }
    const int step = PitchStep(pitch);
    Clip* clip = Pitched(std::string(name), step);
    if (!clip || !clip->chunk) return 0;
    channelVolume[size_t(channel)] = Clamp01(volume);
    ApplyChannelVolume(channel, volume, effectsVolume);
    if (Mix_PlayChannel(channel, clip->chunk, -1) < 0) return 0;
    // Recorded once the mixer has accepted the loop. The id is incremented before use, so the
    // first is 1 and 0 stays free to mean failure.
    loops[++lastVoice] = Loop{channel, std::string(name), step};
    return lastVoice;
}

void SdlAudioBackend::SetLoopPitch(VoiceId voice, float pitch) {
    auto it = loops.find(voice);
    if (it == loops.end()) return;
    Loop& loop = it->second;
    const int step = PitchStep(pitch);
    if (step == loop.step) return;
    Clip* clip = Pitched(loop.clip, step);
    if (!clip || !clip->chunk) return;
    // Updated after the new clip is known to be usable, so a failed change leaves step matching
    // what is heard. The channel keeps its volume across the restart.
    loop.step = step;
    Mix_PlayChannel(loop.channel, clip->chunk, -1);
}

void SdlAudioBackend::StopLoop(VoiceId voice) {
    auto it = loops.find(voice);
    if (it == loops.end()) return;
    Mix_HaltChannel(it->second.channel);
    loops.erase(it);
}

void SdlAudioBackend::PlayMusic(std::string_view track, float volume) {
    if (!open) return;
    auto it = clips.find(track);
    if (it == clips.end()) return WarnUnknown("PlayMusic", track);
    musicTrackVolume = Clamp01(volume);
    ApplyChannelVolume(MusicChannel, musicTrackVolume, musicVolume);
    // Asking again for the running track changes its volume without starting it over.
    if (musicTrack == track && Mix_Playing(MusicChannel)) return;
    musicTrack = std::string(track);
    Mix_PlayChannel(MusicChannel, it->second->chunk, -1);
}

void SdlAudioBackend::SetMusicVolume(float volume) {
    musicVolume = Clamp01(volume);
    if (open) ApplyChannelVolume(MusicChannel, musicTrackVolume, musicVolume);
}

void SdlAudioBackend::SetEffectsVolume(float volume) {
    effectsVolume = Clamp01(volume);
    if (!open) return;
    // The range includes the loop channels, so loops follow the effects volume too.
    for (int channel = FirstEffect; channel < TotalChannels; ++channel)
        ApplyChannelVolume(channel, channelVolume[size_t(channel)], effectsVolume);
}

int SdlAudioBackend::PlayingEffects() const {
    int n = 0;
    if (open)
        for (int channel = FirstEffect; channel < FirstLoop; ++channel)
            n += Mix_Playing(channel) ? 1 : 0;
    return n;
}

int SdlAudioBackend::PlayingLoops() const {
    int n = 0;
    if (open)
        for (int channel = FirstLoop; channel < TotalChannels; ++channel)
            n += Mix_Playing(channel) ? 1 : 0;
    return n;
}

bool SdlAudioBackend::IsMusicPlaying() const { return open && Mix_Playing(MusicChannel) != 0; }

float SdlAudioBackend::MusicChannelVolume() const {
    // A volume of -1 makes Mix_Volume report without changing anything. The result includes the
    // music volume.
    return open ? float(Mix_Volume(MusicChannel, -1)) / MIX_MAX_VOLUME : 0.0f;
}

float SdlAudioBackend::LoopChannelVolume(VoiceId voice) const {
    auto it = loops.find(voice);
    if (!open || it == loops.end()) return 0.0f;
    return float(Mix_Volume(it->second.channel, -1)) / MIX_MAX_VOLUME;
}

// A loop started at 1.5 sits on step 14 and reports about 1.498.
float SdlAudioBackend::LoopPitch(VoiceId voice) const {
    auto it = loops.find(voice);
    return it == loops.end() ? 0.0f : std::exp2(float(it->second.step) / StepsPerOctave);
}
