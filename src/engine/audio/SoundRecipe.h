#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is the level held between decay and release.
struct Envelope {
    float Attack = 0.005f;
    float Decay = 0.05f;
    float Sustain = 0.7f;
    float Release = 0.05f;
};

// One voice of a sound: a waveform whose pitch slides from Frequency to FrequencyEnd
// (geometrically, as the ear hears it). Noise uses Frequency as the rate at which it picks new
// values (lower rumbles, 0 is white noise).
struct ToneLayer {
    Waveform Wave = Waveform::Sine;
    float Frequency = 440.0f;
    float FrequencyEnd = 440.0f;
    float Volume = 1.0f;
    float Delay = 0.0f;
    float Duration = 0.0f;  // 0: until the end of the sound
};

struct SoundRecipe {
    std::string Name;
    float Duration = 0.1f;
    float Volume = 1.0f;
    Envelope Shape;
    std::vector<ToneLayer> Tones;
};

// A short arpeggio over a chord progression, rendered once and looped: each chord lasts
// BeatsPerChord beats, and every beat plays the chord note the pattern names next; with Bass
// the chord's root sounds an octave down for the whole chord.
struct MusicRecipe {
    std::string Name;
    float Beat = 0.25f;
    int BeatsPerChord = 4;
    std::vector<std::vector<int>> Chords;  // MIDI note numbers
    std::vector<int> Pattern{0, 1, 2};     // indices into the chord's notes
    Waveform Wave = Waveform::Triangle;
    bool Bass = true;
    float Volume = 0.5f;
    Envelope Shape{0.01f, 0.08f, 0.5f, 0.05f};
};

struct SoundRecipeSet {
    std::vector<SoundRecipe> Sounds;
    std::vector<MusicRecipe> Music;
};

// Reads the synthesis recipes (data/config/sounds.json). JSON with comments allowed. A problem
// stops the read with one message naming the file, the recipe and the field, e.g.
//   "sounds.json: Sounds[2] 'sfx/pop': tones[0].wave: expected one of sine, square, triangle,
//    saw, noise; got 'sinus'"
// Keys no recipe reads are warned about (one log line each) and ignored.
namespace SoundRecipes {
bool Load(const std::filesystem::path& file, SoundRecipeSet& out, std::string& error);
bool Parse(std::string_view text, std::string_view fileName, SoundRecipeSet& out,
           std::string& error);
}  // namespace SoundRecipes
