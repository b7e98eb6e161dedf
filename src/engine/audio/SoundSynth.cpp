#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace SoundSynth {

namespace {

// A small fixed-seed generator: the same noise on every run and every machine.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

float Wave(Waveform wave, double phase) {
    const double frac = phase - std::floor(phase);
    switch (wave) {
        case Waveform::Sine:
            return float(std::sin(2.0 * std::numbers::pi * frac));
        case Waveform::Square:
            return frac < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            return float(4.0 * std::abs(frac - 0.5) - 1.0);
        case Waveform::Saw:
            return float(2.0 * frac - 1.0);
        case Waveform::Noise:
            return 0.0f;
    }
    return 0.0f;
}

// Adds one enveloped tone into `out` from sample `start`, `count` samples long.
void AddTone(std::vector<float>& out, size_t start, size_t count, int rate, Waveform wave,
             float from, float to, float volume, const Envelope& shape, uint32_t seed) {
    const float length = float(count) / float(rate);
    double phase = 0.0;
    Noise noise{seed};
    float held = noise.Next();
    double holdPhase = 0.0;
    const double ratio = from > 0.0f && to > 0.0f ? double(to) / double(from) : 1.0;
    for (size_t i = 0; i < count && start + i < out.size(); ++i) {
        const float t = float(i) / float(rate);
        const double progress = count > 1 ? double(i) / double(count - 1) : 0.0;
        const double frequency = double(from) * std::pow(ratio, progress);
        float sample;
        if (wave == Waveform::Noise) {
            if (frequency <= 0.0) {
                sample = noise.Next();
            } else {
                holdPhase += frequency / rate;
                if (holdPhase >= 1.0) {
                    holdPhase -= std::floor(holdPhase);
                    held = noise.Next();
                }
                sample = held;
            }
        } else {
            sample = Wave(wave, phase);
            phase += frequency / rate;
        }
        out[start + i] += sample * volume * EnvelopeAt(shape, t, length);
    }
}

void Limit(std::vector<float>& samples) {
    for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace

float EnvelopeAt(const Envelope& shape, float t, float length) {
    if (t < 0.0f || t > length) return 0.0f;
    float level;
    if (t < shape.Attack)
        level = t / shape.Attack;
    else if (t < shape.Attack + shape.Decay)
        level = 1.0f - (1.0f - shape.Sustain) * (t - shape.Attack) / shape.Decay;
    else
        level = shape.Sustain;
    // The release ends the note at its length, from whatever level it had reached.
    const float untilEnd = length - t;
    if (untilEnd < shape.Release) level *= untilEnd / shape.Release;
    return level;
}

float MidiToFrequency(int note) { return 440.0f * std::exp2(float(note - 69) / 12.0f); }

std::vector<float> Render(const SoundRecipe& recipe, int sampleRate) {
    std::vector<float> out(size_t(std::max(0.0f, recipe.Duration) * float(sampleRate) + 0.5f),
                           0.0f);
    uint32_t seed = 0x2545F491u;
    for (const ToneLayer& tone : recipe.Tones) {
        const float duration = tone.Duration > 0.0f ? tone.Duration : recipe.Duration - tone.Delay;
        const size_t start = size_t(tone.Delay * float(sampleRate) + 0.5f);
        const size_t count = size_t(std::max(0.0f, duration) * float(sampleRate) + 0.5f);
        AddTone(out, start, count, sampleRate, tone.Wave, tone.Frequency, tone.FrequencyEnd,
                tone.Volume * recipe.Volume, recipe.Shape, seed);
        seed = seed * 747796405u + 2891336453u;
    }
    Limit(out);
    return out;
}

std::vector<float> RenderMusic(const MusicRecipe& recipe, int sampleRate) {
    const size_t beatSamples = size_t(recipe.Beat * float(sampleRate) + 0.5f);
    const size_t chordSamples = beatSamples * size_t(std::max(1, recipe.BeatsPerChord));
    std::vector<float> out(chordSamples * recipe.Chords.size(), 0.0f);
    const Envelope bassShape{0.05f, 0.2f, 0.6f, 0.1f};
    for (size_t c = 0; c < recipe.Chords.size(); ++c) {
        const auto& chord = recipe.Chords[c];
        const size_t chordStart = c * chordSamples;
        for (int beat = 0; beat < recipe.BeatsPerChord; ++beat) {
            const int pick = recipe.Pattern[size_t(beat) % recipe.Pattern.size()];
            const int note = chord[size_t(pick) % chord.size()] + 12 * (pick / int(chord.size()));
            const float f = MidiToFrequency(note);
            AddTone(out, chordStart + size_t(beat) * beatSamples, beatSamples, sampleRate,
                    recipe.Wave, f, f, recipe.Volume * 0.6f, recipe.Shape, 1);
        }
        if (recipe.Bass) {
            const float f = MidiToFrequency(chord[0] - 12);
            AddTone(out, chordStart, chordSamples, sampleRate, Waveform::Sine, f, f,
                    recipe.Volume * 0.4f, bassShape, 1);
        }
    }
    Limit(out);
    return out;
}

std::vector<float> Resample(const std::vector<float>& samples, float pitch) {
    if (samples.empty() || !(pitch > 0.0f)) return samples;
    const size_t n = std::max<size_t>(1, size_t(double(samples.size()) / pitch));
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double at = double(i) * pitch;
        const size_t j = size_t(at);
        const float f = float(at - double(j));
        const float a = samples[std::min(j, samples.size() - 1)];
        const float b = samples[std::min(j + 1, samples.size() - 1)];
        out[i] = a + (b - a) * f;
    }
    return out;
}

}  // namespace SoundSynth
