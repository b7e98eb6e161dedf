/*
 * Checks the synthesiser by measuring the samples it returns, with no audio device involved. Pitch
 * is measured by counting rising zero crossings and loudness by the highest absolute sample. Most
 * tests start from a single-layer recipe with a flat envelope, so that what they measure comes
 * from the waveform, the sweep, the delay or the resampling and not from the shaping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundSynth.h"

namespace {

constexpr int Rate = 44100;

// Sign changes from negative to positive: one per cycle of a periodic wave.
int RisingCrossings(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int n = 0;
    to = std::min(to, s.size());
    // Each comparison adds 0 or 1. Starting at from + 1 gives every sample a predecessor, and an
    // empty clip skips the loop.
    for (size_t i = from + 1; i < to; ++i) n += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return n;
}

SoundRecipe Tone(Waveform wave, float from, float to, float duration = 1.0f) {
    SoundRecipe r;
    r.Name = "t";
    r.Duration = duration;
    // No attack, decay or release and full sustain, so the envelope leaves the wave's level alone.
    r.Shape = Envelope{0.0f, 0.0f, 1.0f, 0.0f};
    ToneLayer layer;
    layer.Wave = wave;
    layer.Frequency = from;
    layer.FrequencyEnd = to;
    r.Tones.push_back(layer);
    return r;
}

TEST(SoundSynth, EachWaveformRepeatsAtItsFrequency) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(int(wave));
        const auto samples = SoundSynth::Render(Tone(wave, 440, 440), Rate);
        ASSERT_EQ(samples.size(), size_t(Rate));
        // The first sample has no predecessor, so a cycle that begins there isn't counted; the
        // slack allows for that.
        EXPECT_NEAR(RisingCrossings(samples), 440, 2);
        float peak = 0;
        for (float s : samples) peak = std::max(peak, std::abs(s));
        EXPECT_NEAR(peak, 1.0f, 0.01f);
    }
}

TEST(SoundSynth, ASweepGlidesFromItsStartToItsEndFrequency) {
    // Each window is a twentieth of a second, so crossings times 20 give Hz and one crossing more
    // or less shifts the result by 20. The first window's middle lies at t = 0.025, where 200 *
    // 4^0.025 is about 200 * 1.035; the last ends at 800 and averages about 800 * 0.966. The
    // middle window is centred on 400 and needs no correction.
    const auto samples = SoundSynth::Render(Tone(Waveform::Sine, 200, 800), Rate);
    // Geometric glide: 200 Hz at the start, 400 Hz halfway, 800 Hz at the end.
    EXPECT_NEAR(RisingCrossings(samples, 0, Rate / 20) * 20, 200 * 1.035, 25);
    EXPECT_NEAR(RisingCrossings(samples, Rate / 2 - Rate / 40, Rate / 2 + Rate / 40) * 20, 400, 25);
    EXPECT_NEAR(RisingCrossings(samples, Rate - Rate / 20) * 20, 800 * 0.966, 40);
}

TEST(SoundSynth, TheEnvelopeRisesDecaysHoldsAndReleases) {
    // Attack, decay, sustain level and release for a sound of 1 s. Decay runs from 0.1 to 0.3, so
    // 0.2 is halfway from 1 to 0.5, giving 0.75. Release starts at 1 - 0.25 = 0.75, so 0.875 is
    // halfway from 0.5 to 0.
    const Envelope shape{0.1f, 0.2f, 0.5f, 0.25f};
    struct Point {
        float t, level;
    } points[] = {{0.0f, 0.0f}, {0.05f, 0.5f},   {0.1f, 1.0f}, {0.2f, 0.75f}, {0.3f, 0.5f},
                  {0.5f, 0.5f}, {0.875f, 0.25f}, {1.0f, 0.0f}, {1.2f, 0.0f}};
    for (const Point& p : points)
        EXPECT_NEAR(SoundSynth::EnvelopeAt(shape, p.t, 1.0f), p.level, 1e-5f) << p.t;
}

TEST(SoundSynth, DelayedLayersStartLateAndNoiseIsTheSameEveryTime) {
    SoundRecipe recipe = Tone(Waveform::Sine, 300, 300, 0.5f);
    recipe.Tones[0].Delay = 0.25f;
    ToneLayer noise;
    noise.Wave = Waveform::Noise;
    noise.Frequency = 0;
    noise.Duration = 0.1f;
    recipe.Tones.push_back(noise);
    recipe.Volume = 0.5f;
    const auto a = SoundSynth::Render(recipe, Rate);
    EXPECT_EQ(a, SoundSynth::Render(recipe, Rate));
    float before = 0, gap = 0, after = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const float t = float(i) / Rate;
        // A reference, so the next line raises the peak of whichever stretch this sample falls in.
        float& slot = t < 0.1f ? before : t < 0.25f ? gap : after;
        slot = std::max(slot, std::abs(a[i]));
    }
    EXPECT_GT(before, 0.2f);
    // Exactly zero: the noise ends at 0.1 s and the tone starts at 0.25 s, so no layer sounds in
    // between.
    EXPECT_EQ(gap, 0.0f);
    EXPECT_NEAR(after, 0.5f, 0.01f);
}

TEST(SoundSynth, ResamplingRaisesThePitchAndShortensTheClip) {
    const auto base = SoundSynth::Render(Tone(Waveform::Sine, 300, 300), Rate);
    const auto up = SoundSynth::Resample(base, 2.0f);
    EXPECT_EQ(up.size(), base.size() / 2);
    EXPECT_NEAR(RisingCrossings(up), 300, 2);  // 300 cycles in half a second
    const auto down = SoundSynth::Resample(base, 0.5f);
    EXPECT_EQ(down.size(), base.size() * 2);
}

TEST(SoundSynth, MusicLastsItsBeatsAndJoinsItsEndToItsStart) {
    MusicRecipe music;
    music.Beat = 0.25f;
    music.BeatsPerChord = 4;
    music.Chords = {{60, 64, 67}, {57, 60, 64}};
    const auto samples = SoundSynth::RenderMusic(music, Rate);
    // A beat of 0.25 s is 11025 samples; two chords of four beats make 88200, or 2 s.
    EXPECT_EQ(samples.size(), size_t(2 * 4 * (Rate / 4)));
    // Both ends lie near silence, so a looping track has no jump where it starts over.
    EXPECT_LT(std::abs(samples.front()), 0.01f);
    EXPECT_LT(std::abs(samples.back()), 0.01f);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_NEAR(SoundSynth::MidiToFrequency(69), 440.0f, 1e-3f);
    // 57 is 12 semitones below 69, one octave, which halves the frequency.
    EXPECT_NEAR(SoundSynth::MidiToFrequency(57), 220.0f, 1e-3f);
}

}  // namespace
