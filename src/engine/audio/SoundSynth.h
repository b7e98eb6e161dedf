#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/SoundRecipe.h"

// Turns recipes into mono samples in [-1, 1]. Deterministic: noise comes from a fixed seed, so
// the same recipe always gives the same samples.
namespace SoundSynth {
std::vector<float> Render(const SoundRecipe& recipe, int sampleRate);
// One pass of the progression; its end joins its start without a click, for looping.
std::vector<float> RenderMusic(const MusicRecipe& recipe, int sampleRate);
// The samples played `pitch` times faster (higher and shorter), by linear interpolation.
std::vector<float> Resample(const std::vector<float>& samples, float pitch);
// The level of an envelope `t` seconds into a note of `length` seconds.
float EnvelopeAt(const Envelope& shape, float t, float length);
float MidiToFrequency(int note);
}  // namespace SoundSynth
