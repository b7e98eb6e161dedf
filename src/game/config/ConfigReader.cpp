/*
 * Turns JSON values into typed fields and remembers the first problem together with its path. The
 * ReadValue overloads check type and range before they write, so a refused value leaves its target
 * as it was. RecordReader notes the keys it is asked for, which lets Finish warn about the rest.
 * The Check functions run after the reads and do nothing once an error is recorded. Names of
 * identifiers, upgrade tables, templates and icons are looked up in tables that the caller
 * attaches to the ConfigReader.
 */
#include "game/config/ConfigReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

using nlohmann::json;

bool ConfigReader::Fail(const std::string& path, const std::string& problem) {
    // Later problems are often consequences of the first, so they do not replace it. Returning
    // false lets callers fail and return in one statement.
    if (error.empty()) error = file + ": " + (path.empty() ? "" : path + ": ") + problem;
    return false;
}

void ConfigReader::Warn(const std::string& path, const std::string& problem) const {
    Log::Warning(file + ": " + (path.empty() ? "" : path + ": ") + problem);
}

std::string FieldPath(const std::string& base, std::string_view key) {
    // At the root there is no base and thus no leading dot: an empty base with ID gives ID, while
    // Sites[3] with UnlockCost gives Sites[3].UnlockCost.
    if (base.empty()) return std::string(key);
    std::string path;
    path.reserve(base.size() + key.size() + 1);
    path.append(base).append(".").append(key);
    return path;
}

std::string IndexPath(const std::string& base, size_t index) {
    return base + "[" + std::to_string(index) + "]";
}

std::string DescribeJsonType(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        // The library stores integers as signed or unsigned depending on the literal; to the
        // author of the file both are integers.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "an unreadable value";
    }
}

RecordReader::RecordReader(ConfigReader& r, const json& value, std::string recordPath)
    : reader(r), object(value.is_object() ? &value : nullptr), path(std::move(recordPath)) {
    if (!object) reader.Fail(path, "expected an object, got " + DescribeJsonType(value));
}

bool RecordReader::OptionalTemplate(std::string_view key, std::string& out) {
    if (!Optional(key, out)) return false;
    // An empty name means no template and passes, as does any name when no table is attached.
    if (out.empty() || !reader.Templates || reader.Templates->contains(out)) return true;
    return Fail(key, "no template '" + out + "' (templates/" + out + ".json does not exist)");
}

bool RecordReader::OptionalIcon(std::string_view key, std::string& out) {
    if (!Optional(key, out)) return false;
    if (out.empty() || !reader.Icons || reader.Icons->contains(out)) return true;
    return Fail(key, "no icon '" + out + "' in icons.json");
}

const json* RecordReader::Get(std::string_view key) {
    // The key is noted even when the object lacks it, and once however often it is asked for.
    if (std::find(readKeys.begin(), readKeys.end(), key) == readKeys.end())
        readKeys.emplace_back(key);
    if (!object) return nullptr;
    auto found = object->find(key);
    // The pointer leads into the parsed tree and is good for as long as that tree lives.
    return found == object->end() ? nullptr : &*found;
}

// Does not note the key as read: a field that is tested here but not fetched still gets a warning
// from Finish.
bool RecordReader::Has(std::string_view key) const {
    return object && object->find(key) != object->end();
}

void RecordReader::Finish() {
    if (!object) return;
    for (const auto& [key, value] : object->items()) {
        if (std::find(readKeys.begin(), readKeys.end(), key) != readKeys.end()) continue;
        reader.Warn(FieldPath(path, key), "unknown field is ignored");
    }
}

namespace {
// A stream prints 0.5 as 0.5, where std::to_string would give 0.500000.
std::string FormatNumber(float value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
}  // namespace

bool CheckAtLeast(RecordReader& rec, std::string_view key, int value, int minimum) {
    if (!rec.Ok() || value >= minimum) return rec.Ok();
    return rec.Fail(
        key, "must be at least " + std::to_string(minimum) + ", is " + std::to_string(value));
}

bool CheckNotNegative(RecordReader& rec, std::string_view key, float value) {
    if (!rec.Ok() || value >= 0.0f) return rec.Ok();
    return rec.Fail(key, "must not be negative");
}

bool CheckPositive(RecordReader& rec, std::string_view key, float value) {
    if (!rec.Ok() || value > 0.0f) return rec.Ok();
    return rec.Fail(key, "must be more than 0 (it repeats), is " + FormatNumber(value));
}

bool CheckPairNotNegative(RecordReader& rec, std::string_view key, glm::vec2 pair) {
    // The minimum is enough, because ReadPair has refused any pair whose maximum is lower.
    if (!rec.Ok() || pair.x >= 0.0f) return rec.Ok();
    return rec.Fail(key, "the minimum must not be negative, is " + FormatNumber(pair.x));
}

bool CheckPairNotNegative(RecordReader& rec, std::string_view key, glm::ivec2 pair) {
    if (!rec.Ok() || pair.x >= 0) return rec.Ok();
    return rec.Fail(key, "the minimum must not be negative, is " + std::to_string(pair.x));
}

bool CheckPairPositive(RecordReader& rec, std::string_view key, glm::vec2 pair) {
    if (!rec.Ok() || pair.x > 0.0f) return rec.Ok();
    return rec.Fail(key,
                    "the minimum must be more than 0 (it repeats), is " + FormatNumber(pair.x));
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, int& out) {
    // is_number_integer is true for unsigned values as well, so they are excluded here and get
    // their own branch. Reading 64 bits first makes the range visible: 2147483648 is refused
    // there, where a direct conversion to int would change the value without notice.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        const auto value = v.get<int64_t>();
        if (value < std::numeric_limits<int32_t>::min() ||
            value > std::numeric_limits<int32_t>::max())
            return r.Fail(path, "integer " + std::to_string(value) + " does not fit 32 bits");
        out = static_cast<int>(value);
        return true;
    }
    if (v.is_number_unsigned()) {
        const auto value = v.get<uint64_t>();
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return r.Fail(path, "integer " + std::to_string(value) + " does not fit 32 bits");
        out = static_cast<int>(value);
        return true;
    }
    return r.Fail(path, "expected an integer, got " + DescribeJsonType(v));
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, float& out) {
    // Whole numbers are accepted for float fields, whereas an int field refuses 3.0.
    if (!v.is_number()) return r.Fail(path, "expected a number, got " + DescribeJsonType(v));
    const double value = v.get<double>();
    // Checked as a double before the cast, as converting a value beyond the float range is
    // undefined; 1e39 is refused here.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return r.Fail(path, "number out of range");
    out = static_cast<float>(value);
    return true;
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, bool& out) {
    if (!v.is_boolean()) return r.Fail(path, "expected true or false, got " + DescribeJsonType(v));
    out = v.get<bool>();
    return true;
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, std::string& out) {
    if (!v.is_string()) return r.Fail(path, "expected a string, got " + DescribeJsonType(v));
    out = v.get<std::string>();
    return true;
}

namespace {
template <class Vec, class Component>
bool ReadPair(ConfigReader& r, const json& v, const std::string& path, Vec& out) {
    if (!v.is_array() || v.size() != 2)
        return r.Fail(path, "expected a pair [min, max], got " +
                                (v.is_array() ? "an array of " + std::to_string(v.size())
                                              : DescribeJsonType(v)));
    Component x{}, y{};
    if (!ReadValue(r, v[0], IndexPath(path, 0), x) || !ReadValue(r, v[1], IndexPath(path, 1), y))
        return false;
    // Equal ends are allowed: [2, 2] passes and [3, 2] fails.
    if (y < x) return r.Fail(path, "the maximum is below the minimum");
    out = Vec(x, y);
    return true;
}

template <class Track>
bool ReadTrack(ConfigReader& r, const json& v, const std::string& path, Track& out,
               const char* wanted) {
    if (!v.is_string())
        return r.Fail(path,
                      "expected the name of a table in upgrades.json, got " + DescribeJsonType(v));
    const auto& name = v.get_ref<const std::string&>();
    // Without a table the default iterator is a mere filler; the next condition tests Upgrades
    // first and so does not compare it.
    auto found =
        r.Upgrades ? r.Upgrades->find(name) : ConfigReader::UpgradeTables::const_iterator{};
    if (!r.Upgrades || found == r.Upgrades->end())
        return r.Fail(path, "unknown upgrade table '" + name + "' (not in upgrades.json)");
    // Gives null when the table was read as the other kind, for instance a FloatUpgrade table
    // named by a field that needs IntUpgrade.
    const auto* track = dynamic_cast<const Track*>(found->second.get());
    if (!track)
        return r.Fail(path, "upgrade table '" + name + "' has the wrong kind (" +
                                std::string(wanted) + " needed)");
    // The record gets its own copy, so it does not depend on the loader's tables afterwards.
    out = *track;
    return true;
}
}  // namespace

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, glm::vec2& out) {
    return ReadPair<glm::vec2, float>(r, v, path, out);
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, glm::ivec2& out) {
    return ReadPair<glm::ivec2, int>(r, v, path, out);
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, UniqueGuidRef& out) {
    if (!v.is_string())
        return r.Fail(path, "expected an identifier name, got " + DescribeJsonType(v));
    const auto& name = v.get_ref<const std::string&>();
    // With no identifier table attached every name counts as unknown, unlike templates and icons,
    // where a missing table turns the check off.
    const UniqueGuidRef* id = r.Identifiers ? r.Identifiers->Find(name) : nullptr;
    if (!id) return r.Fail(path, "unknown identifier '" + name + "' (not in identifiers.json)");
    out = *id;
    return true;
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, IntUpgradeConfig& out) {
    return ReadTrack(r, v, path, out, "IntUpgrade");
}

bool ReadValue(ConfigReader& r, const json& v, const std::string& path, FloatUpgradeConfig& out) {
    return ReadTrack(r, v, path, out, "FloatUpgrade");
}
