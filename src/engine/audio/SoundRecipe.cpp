/*
 * Turns recipe JSON into a SoundRecipeSet, checking types and ranges and stopping at the first
 * error. Load reads the file and passes its text to Parse, which runs ReadList for each of the two
 * lists; ReadList hands entries to ReadSound or ReadMusic, which pull fields through an
 * ObjectReader. Failure travels back as false with one message in the shared error string, and the
 * caller gets an empty set. The JSON getters throw on a wrong type and only the parse itself sits
 * in a try, so types are tested before values are read.
 */
#include "engine/audio/SoundRecipe.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"

namespace {

using Value = nlohmann::ordered_json;

// Matched exactly, so "Sine" is refused. ObjectReader::Wave spells the names out again in its
// message, so a new entry belongs in both places.
constexpr std::pair<std::string_view, Waveform> WaveNames[] = {{"sine", Waveform::Sine},
                                                               {"square", Waveform::Square},
                                                               {"triangle", Waveform::Triangle},
                                                               {"saw", Waveform::Saw},
                                                               {"noise", Waveform::Noise}};

// Reads the fields of one JSON object, remembering which were read so that the rest can be
// warned about, and producing "where: field: message" on the first problem.
class ObjectReader {
public:
    // object and error are kept by reference and must outlive the reader. The prefix goes before
    // field names in messages: "tones[1]." turns frequency into tones[1].frequency.
    ObjectReader(const Value& object, std::string where, std::string fieldPrefix,
                 std::string& error)
        : object(object), where(std::move(where)), prefix(std::move(fieldPrefix)), error(error) {}

    // A later failure does not overwrite the first message. The result is false in every case, so
    // callers can return the call directly.
    bool Fail(std::string_view field, std::string_view message) {
        if (error.empty())
            error = where + ": " + prefix + std::string(field) + ": " + std::string(message);
        return false;
    }
    // Marks the key as read even if it is absent or its value is then refused. A field looked up
    // without Find would be reported as unknown by WarnUnread.
    const Value* Find(const char* key) {
        read.insert(key);
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }
    // An absent optional field leaves out untouched, so the default in the recipe struct stands;
    // the other readers below do the same.
    bool Number(const char* key, float& out, float min, float max, bool required = false) {
        const Value* v = Find(key);
        if (!v) return required ? Fail(key, "is required") : true;
        if (!v->is_number()) return Fail(key, "expected a number, got " + v->dump());
        const double d = v->get<double>();
        if (d < min || d > max)
            return Fail(key,
                        "must be from " + Short(min) + " to " + Short(max) + ", got " + v->dump());
        out = float(d);
        return true;
    }
    // A value written as 4.0 is refused, as JSON holds it as a float. The range is tested on the
    // 64-bit value, because 4294967300 narrowed to int first would pass as 4.
    bool Integer(const char* key, int& out, int min, int max, bool required = false) {
        const Value* v = Find(key);
        if (!v) return required ? Fail(key, "is required") : true;
        if (!v->is_number_integer()) return Fail(key, "expected an integer, got " + v->dump());
        const long long n = v->get<long long>();
        if (n < min || n > max)
            return Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max) +
                                 ", got " + v->dump());
        out = int(n);
        return true;
    }
    bool Bool(const char* key, bool& out) {
        const Value* v = Find(key);
        if (!v) return true;
        if (!v->is_boolean()) return Fail(key, "expected true or false, got " + v->dump());
        out = v->get<bool>();
        return true;
    }
    bool String(const char* key, std::string& out, bool required) {
        const Value* v = Find(key);
        if (!v) return required ? Fail(key, "is required") : true;
        if (!v->is_string() || v->get_ref<const std::string&>().empty())
            return Fail(key, "expected a non-empty string, got " + v->dump());
        out = v->get<std::string>();
        return true;
    }
    bool Wave(const char* key, Waveform& out, bool required) {
        std::string name;
        if (!String(key, name, required)) return false;
        // String refuses an empty value, so an empty name here means the optional field was
        // absent.
        if (name.empty()) return true;
        for (const auto& [text, wave] : WaveNames)
            if (text == name) {
                out = wave;
                return true;
            }
        return Fail(key, "expected one of sine, square, triangle, saw, noise; got '" + name + "'");
    }
    bool Shape(const char* key, Envelope& out) {
        const Value* v = Find(key);
        if (!v) return true;
        if (!v->is_object())
            return Fail(key, "expected an object with attack, decay, sustain, release");
        // The nested reader shares where and error but tracks its own keys, so a stray key in the
        // envelope is reported as envelope.key.
        ObjectReader inner(*v, where, prefix + key + ".", error);
        const bool ok = inner.Number("attack", out.Attack, 0, 10) &&
                        inner.Number("decay", out.Decay, 0, 10) &&
                        inner.Number("sustain", out.Sustain, 0, 1) &&
                        inner.Number("release", out.Release, 0, 10);
        return ok && inner.WarnUnread();
    }
    // One log line per key nobody read; always true, unknown keys do not stop the read.
    bool WarnUnread() {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!read.count(it.key()))
                Log::Warning(where + ": " + prefix + it.key() + ": unknown key, ignored");
        return true;
    }
    const std::string& Where() const { return where; }
    const std::string& Prefix() const { return prefix; }

private:
    // Stream formatting drops trailing zeros, giving 0.005 where std::to_string would give
    // 0.005000.
    static std::string Short(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }
    const Value& object;
    std::string where;
    std::string prefix;
    std::string& error;
    std::set<std::string, std::less<>> read;
};

bool ReadTone(const Value& v, ObjectReader& parent, size_t index, float soundDuration,
              ToneLayer& tone, std::string& error) {
    const std::string field = "tones[" + std::to_string(index) + "]";
    if (!v.is_object()) return parent.Fail(field, "expected an object");
    ObjectReader r(v, parent.Where(), field + ".", error);
    // The wave is read first because it decides the rule for frequency: noise may leave it out or
    // give 0, while other waves must give at least 1.
    if (!r.Wave("wave", tone.Wave, true)) return false;
    const bool noise = tone.Wave == Waveform::Noise;
    if (noise) tone.Frequency = 0.0f;
    if (!r.Number("frequency", tone.Frequency, noise ? 0.0f : 1.0f, 20000.0f, !noise)) return false;
    // Set between the two reads, so that without a "to" field the end frequency equals the start.
    tone.FrequencyEnd = tone.Frequency;
    if (!r.Number("to", tone.FrequencyEnd, noise ? 0.0f : 1.0f, 20000.0f)) return false;
    if (!r.Number("volume", tone.Volume, 0, 1) ||
        !r.Number("delay", tone.Delay, 0, soundDuration) ||
        !r.Number("duration", tone.Duration, 0, soundDuration))
        return false;
    // Each value can fit alone while the sum does not: in a 0.3 second sound, delay 0.2 and
    // duration 0.2 make 0.4 and fail. The small margin absorbs float rounding when a tone ends
    // exactly with its sound.
    if (tone.Delay + tone.Duration > soundDuration + 1e-4f)
        return r.Fail("duration", "delay + duration runs past the sound's duration");
    return r.WarnUnread();
}

bool ReadSound(const Value& v, const std::string& where, SoundRecipe& sound, std::string& error) {
    ObjectReader r(v, where, "", error);
    // The duration has to be read before the tones, since ReadTone uses it as their limit.
    if (!r.String("name", sound.Name, true) ||
        !r.Number("duration", sound.Duration, 0.005f, 10.0f, true) ||
        !r.Number("volume", sound.Volume, 0, 1) || !r.Shape("envelope", sound.Shape))
        return false;
    const Value* tones = r.Find("tones");
    if (!tones) return r.Fail("tones", "is required");
    if (!tones->is_array() || tones->empty())
        return r.Fail("tones", "expected a non-empty array of tones");
    if (tones->size() > 8) return r.Fail("tones", "at most 8 tones are mixed into one sound");
    for (size_t i = 0; i < tones->size(); ++i) {
        // A fresh layer for each entry, so an omitted field takes its default and not the previous
        // tone's value.
        ToneLayer tone;
        if (!ReadTone((*tones)[i], r, i, sound.Duration, tone, error)) return false;
        sound.Tones.push_back(tone);
    }
    return r.WarnUnread();
}

// Fills music in place, so a failed read can leave it half filled; ReadList then drops it.
bool ReadMusic(const Value& v, const std::string& where, MusicRecipe& music, std::string& error) {
    ObjectReader r(v, where, "", error);
    if (!r.String("name", music.Name, true) || !r.Number("beat", music.Beat, 0.05f, 2.0f, true) ||
        !r.Integer("beatsPerChord", music.BeatsPerChord, 1, 64) ||
        !r.Wave("wave", music.Wave, false) || !r.Bool("bass", music.Bass) ||
        !r.Number("volume", music.Volume, 0, 1) || !r.Shape("envelope", music.Shape))
        return false;
    const Value* chords = r.Find("chords");
    if (!chords) return r.Fail("chords", "is required");
    if (!chords->is_array() || chords->empty())
        return r.Fail("chords", "expected a non-empty array of chords");
    for (size_t i = 0; i < chords->size(); ++i) {
        const Value& chord = (*chords)[i];
        const std::string field = "chords[" + std::to_string(i) + "]";
        if (!chord.is_array() || chord.empty())
            return r.Fail(field, "expected a non-empty array of MIDI notes");
        std::vector<int> notes;
        for (size_t j = 0; j < chord.size(); ++j) {
            // The type test must come first, as get throws on a string. The wide type keeps a huge
            // number from wrapping into range.
            if (!chord[j].is_number_integer() || chord[j].get<long long>() < 12 ||
                chord[j].get<long long>() > 120)
                return r.Fail(field + "[" + std::to_string(j) + "]",
                              "expected a MIDI note from 12 to 120, got " + chord[j].dump());
            notes.push_back(chord[j].get<int>());
        }
        music.Chords.push_back(std::move(notes));
    }
    if (const Value* pattern = r.Find("pattern")) {
        if (!pattern->is_array() || pattern->empty())
            return r.Fail("pattern", "expected a non-empty array of indices");
        // Cleared so that the file's indices replace any default pattern instead of being appended
        // to it. Without a "pattern" key the default stays.
        music.Pattern.clear();
        for (size_t j = 0; j < pattern->size(); ++j) {
            const Value& p = (*pattern)[j];
            if (!p.is_number_integer() || p.get<long long>() < 0 || p.get<long long>() > 15)
                return r.Fail("pattern[" + std::to_string(j) + "]",
                              "expected a chord note index from 0 to 15, got " + p.dump());
            music.Pattern.push_back(p.get<int>());
        }
    }
    return r.WarnUnread();
}

// Reads one top-level array through the given function. A missing key leaves the list empty and is
// not an error. names is shared by both calls, so a sound and a music track cannot have the same
// name.
template <class Recipe, class ReadFn>
bool ReadList(const Value& root, const char* key, std::string_view fileName,
              std::vector<Recipe>& out, std::set<std::string, std::less<>>& names,
              std::string& error, ReadFn read) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    if (!it->is_array()) {
        error = std::string(fileName) + ": " + key + ": expected an array of recipes";
        return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
        const Value& v = (*it)[i];
        std::string where = std::string(fileName) + ": " + key + "[" + std::to_string(i) + "]";
        if (!v.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        // Makes messages searchable by name as well as by index, as in Sounds[2] 'coin'. The name
        // itself is validated later, by read.
        if (auto name = v.find("name"); name != v.end() && name->is_string())
            where += " '" + name->get<std::string>() + "'";
        Recipe recipe;
        if (!read(v, where, recipe, error)) return false;
        if (!names.insert(recipe.Name).second) {
            error = where + ": name: '" + recipe.Name + "' is already used by another recipe";
            return false;
        }
        out.push_back(std::move(recipe));
    }
    return true;
}

}  // namespace

namespace SoundRecipes {

bool Parse(std::string_view text, std::string_view fileName, SoundRecipeSet& out,
           std::string& error) {
    // Has to start empty: ObjectReader::Fail writes only into an empty string, so a leftover
    // message would hide the new one.
    error.clear();
    out = SoundRecipeSet{};
    Value root;
    try {
        // The last two arguments turn on exceptions and allow comments in the JSON.
        root = Value::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const std::exception& e) {
        error = std::string(fileName) + ": not valid JSON: " + e.what();
        return false;
    }
    if (!root.is_object()) {
        error = std::string(fileName) + ": expected an object with Sounds and Music";
        return false;
    }
    std::set<std::string, std::less<>> names;
    // A failure in Sounds skips Music. Recipes stored before the failure are discarded, so the
    // caller gets a complete set or none.
    if (!ReadList(root, "Sounds", fileName, out.Sounds, names, error, ReadSound) ||
        !ReadList(root, "Music", fileName, out.Music, names, error, ReadMusic)) {
        out = SoundRecipeSet{};
        return false;
    }
    // The root has no ObjectReader, so its stray keys are looked for here. Case counts: a list
    // under "sounds" is skipped with this warning.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "Sounds" && it.key() != "Music")
            Log::Warning(std::string(fileName) + ": " + it.key() + ": unknown key, ignored");
    return true;
}

bool Load(const std::filesystem::path& file, SoundRecipeSet& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::string name = file.filename().string();
    if (!in) {
        error = name + ": cannot be read (missing or not readable)";
        out = SoundRecipeSet{};
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    // An empty file arrives as empty text, which Parse reports as invalid JSON. The temporary
    // string lives until Parse returns, so the view into it stays valid.
    return Parse(buffer.str(), name, out, error);
}

}  // namespace SoundRecipes
