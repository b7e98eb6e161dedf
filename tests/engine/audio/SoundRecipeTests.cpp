/*
 * Checks how recipe JSON becomes a SoundRecipeSet, and what the reader says when it can't. The
 * shipped recipes are compared with the sound configuration that refers to them by clip name,
 * while short inline texts cover fields, omitted values and faults. A fault makes Parse or Load
 * return false with a single message that leads from the file to the recipe and the field; an
 * unknown key only adds a log line and reading goes on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/SoundRecipe.h"
#include "engine/core/Log.h"
#include "support/SourceDir.h"

namespace {

TEST(SoundRecipeFile, HasARecipeForEveryClipTheSoundConfigurationNames) {
    SoundRecipeSet recipes;
    std::string error;
    Log::Capture capture;
    ASSERT_TRUE(SoundRecipes::Load(SourceDir() + "/data/config/sounds.json", recipes, error))
        << error;
    // The streamed part is evaluated only when the check fails, and then there is a line for
    // front() to return.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();

    // Effects and music go into one set, since a name may be used only once across both lists.
    std::set<std::string> names;
    for (const auto& s : recipes.Sounds) names.insert(s.Name);
    for (const auto& m : recipes.Music) names.insert(m.Name);

    std::ifstream in(SourceDir() + "/data/config/sound.json");
    std::stringstream text;
    text << in.rdbuf();
    // The last two arguments turn on exceptions and allow comments, so a malformed configuration
    // ends the test with a parse error.
    const auto config = nlohmann::json::parse(text.str(), nullptr, true, true);
    size_t checked = 0;
    for (const auto& sfx : config.at("ListSfx")) {
        EXPECT_TRUE(names.count(sfx.at("m_audioClip").get<std::string>())) << sfx.dump();
        ++checked;
    }
    for (const auto& bgm : config.at("ListBgm")) {
        EXPECT_TRUE(names.count(bgm.at("track").get<std::string>())) << bgm.dump();
        ++checked;
    }
    // Without this count, empty lists would pass with no name looked up.
    EXPECT_EQ(checked, 28u);  // the 26 effects and two tracks
}

TEST(SoundRecipeFile, ReadsEveryFieldOfARecipe) {
    SoundRecipeSet recipes;
    std::string error;
    // The first tone sets its fields explicitly, while the second gives only its waveform and so
    // shows what an omitted field becomes. The text also holds a comment, which the reader must
    // accept.
    ASSERT_TRUE(SoundRecipes::Parse(R"({
        // a comment
        "Sounds": [{"name": "sfx/a", "duration": 0.5, "volume": 0.25,
                    "envelope": {"attack": 0.1, "decay": 0.2, "sustain": 0.3, "release": 0.05},
                    "tones": [{"wave": "saw", "frequency": 200, "to": 100, "volume": 0.5, "delay": 0.1, "duration": 0.3},
                              {"wave": "noise"}]}],
        "Music": [{"name": "m", "beat": 0.3, "beatsPerChord": 2, "chords": [[60, 64]], "pattern": [1, 0],
                   "wave": "sine", "bass": false, "volume": 0.4}]})",
                                    "test.json", recipes, error))
        << error;
    ASSERT_EQ(recipes.Sounds.size(), 1u);
    const SoundRecipe& s = recipes.Sounds[0];
    EXPECT_EQ(s.Name, "sfx/a");
    EXPECT_FLOAT_EQ(s.Duration, 0.5f);
    EXPECT_FLOAT_EQ(s.Volume, 0.25f);
    EXPECT_FLOAT_EQ(s.Shape.Sustain, 0.3f);
    ASSERT_EQ(s.Tones.size(), 2u);
    EXPECT_EQ(s.Tones[0].Wave, Waveform::Saw);
    // The key "to" is the frequency a tone glides to, here from 200 down to 100.
    EXPECT_FLOAT_EQ(s.Tones[0].FrequencyEnd, 100.0f);
    EXPECT_FLOAT_EQ(s.Tones[0].Delay, 0.1f);
    EXPECT_EQ(s.Tones[1].Wave, Waveform::Noise);
    // Noise may leave out its frequency, which then reads as 0; a sine without one is an error, as
    // the ToneWithoutFrequency case shows.
    EXPECT_FLOAT_EQ(s.Tones[1].Frequency, 0.0f);
    ASSERT_EQ(recipes.Music.size(), 1u);
    EXPECT_EQ(recipes.Music[0].Chords, (std::vector<std::vector<int>>{{60, 64}}));
    EXPECT_EQ(recipes.Music[0].Pattern, (std::vector<int>{1, 0}));
    EXPECT_FALSE(recipes.Music[0].Bass);
}

// One faulty text and the exact message it must give. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* expected;
};

class BrokenRecipes : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRecipes, NameTheFileTheRecipeAndTheField) {
    SoundRecipeSet recipes;
    std::string error;
    // The file name passed here is only a label for the messages; Parse works on the text alone.
    EXPECT_FALSE(SoundRecipes::Parse(GetParam().text, "sounds.json", recipes, error));
    EXPECT_EQ(error, GetParam().expected);
    // The DuplicateName case holds a valid sound and fails in its music, so this also shows that
    // good recipes are not handed over when another one is at fault.
    EXPECT_TRUE(recipes.Sounds.empty());
}

// Indices in the messages count from zero, so chords[1][0] is the first note of the second chord.
// A recipe is given by index and name, or by index alone when the name is what is missing. In
// ToneOutlastsTheSound, 0.5 of delay plus 0.8 of tone makes 1.3, past the sound's duration of 1.
// Wrong types quote the value as JSON, so the text "loud" keeps its quotes in the message.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRecipes,
    ::testing::Values(
        BrokenCase{
            "UnknownWave",
            R"({"Sounds": [{"name": "sfx/pop", "duration": 0.1, "tones": [{"wave": "sinus", "frequency": 1}]}]})",
            "sounds.json: Sounds[0] 'sfx/pop': tones[0].wave: expected one of sine, square, "
            "triangle, saw, "
            "noise; got 'sinus'"},
        BrokenCase{"MissingDuration",
                   R"({"Sounds": [{"name": "a", "tones": [{"wave": "sine", "frequency": 5}]}]})",
                   "sounds.json: Sounds[0] 'a': duration: is required"},
        BrokenCase{"MissingName", R"({"Sounds": [{"duration": 1, "tones": []}]})",
                   "sounds.json: Sounds[0]: name: is required"},
        BrokenCase{"NoTones", R"({"Sounds": [{"name": "a", "duration": 1, "tones": []}]})",
                   "sounds.json: Sounds[0] 'a': tones: expected a non-empty array of tones"},
        BrokenCase{"ToneWithoutFrequency",
                   R"({"Sounds": [{"name": "a", "duration": 1, "tones": [{"wave": "sine"}]}]})",
                   "sounds.json: Sounds[0] 'a': tones[0].frequency: is required"},
        BrokenCase{
            "ToneOutlastsTheSound",
            R"({"Sounds": [{"name": "a", "duration": 1, "tones": [{"wave": "sine", "frequency": 9, "delay": 0.5, "duration": 0.8}]}]})",
            "sounds.json: Sounds[0] 'a': tones[0].duration: delay + duration runs past the sound's "
            "duration"},
        BrokenCase{
            "SustainAboveOne",
            R"({"Sounds": [{"name": "a", "duration": 1, "envelope": {"sustain": 2}, "tones": [{"wave": "noise"}]}]})",
            "sounds.json: Sounds[0] 'a': envelope.sustain: must be from 0 to 1, got 2"},
        BrokenCase{
            "VolumeAsText",
            R"({"Sounds": [{"name": "a", "duration": 1, "volume": "loud", "tones": [{"wave": "noise"}]}]})",
            "sounds.json: Sounds[0] 'a': volume: expected a number, got \"loud\""},
        BrokenCase{"DuplicateName",
                   R"({"Sounds": [{"name": "a", "duration": 1, "tones": [{"wave": "noise"}]}],
                       "Music": [{"name": "a", "beat": 0.2, "chords": [[60]]}]})",
                   "sounds.json: Music[0] 'a': name: 'a' is already used by another recipe"},
        BrokenCase{"NoteOutOfRange",
                   R"({"Music": [{"name": "m", "beat": 0.2, "chords": [[60, 64], [200]]}]})",
                   "sounds.json: Music[0] 'm': chords[1][0]: expected a MIDI note from 12 to 120, "
                   "got 200"},
        BrokenCase{
            "BeatsPerChordNotWhole",
            R"({"Music": [{"name": "m", "beat": 0.2, "beatsPerChord": 2.5, "chords": [[60]]}]})",
            "sounds.json: Music[0] 'm': beatsPerChord: expected an integer, got 2.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SoundRecipeFile, NotJsonAndMissingFilesSayWhichFile) {
    SoundRecipeSet recipes;
    std::string error;
    EXPECT_FALSE(SoundRecipes::Parse("{\"Sounds\": [", "sounds.json", recipes, error));
    // rfind with position 0 can match only at the start, so this tests for a prefix. The rest of
    // the message is left open, because its wording comes from the JSON parser.
    EXPECT_EQ(error.rfind("sounds.json: not valid JSON: ", 0), 0u) << error;
    EXPECT_FALSE(SoundRecipes::Load("/nonexistent/sounds.json", recipes, error));
    EXPECT_EQ(error, "sounds.json: cannot be read (missing or not readable)");
}

TEST(SoundRecipeFile, UnknownKeysAreWarnedAboutAndIgnored) {
    SoundRecipeSet recipes;
    std::string error;
    Log::Capture capture;
    EXPECT_TRUE(SoundRecipes::Parse(
        R"({"Sounds": [{"name": "a", "duration": 1, "pitch": 3, "tones": [{"wave": "noise", "colour": "pink"}]}], "Extra": 1})",
        "sounds.json", recipes, error));
    // One line each for pitch on the sound, colour on the tone and Extra at the top level. The
    // last has no text check of its own and is covered by this count.
    EXPECT_EQ(capture.Lines().size(), 3u);
    EXPECT_TRUE(
        capture.Contains("sounds.json: Sounds[0] 'a': tones[0].colour: unknown key, ignored"));
    EXPECT_TRUE(capture.Contains("sounds.json: Sounds[0] 'a': pitch: unknown key, ignored"));
}

}  // namespace
