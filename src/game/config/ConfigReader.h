#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/config/ConfigEnums.h"
#include "game/config/IdentifierTable.h"
#include "game/config/UpgradeConfig.h"

// Reading one configuration file: every value is checked as it is read, and the first problem
// becomes the file's one error message, "<file>: <path>: <problem>", where the path runs from the
// file's root to the field (`Sites[3].UnlockCost`). Later problems are not reported, so an author
// fixes one thing at a time without a cascade of follow-up messages.
class ConfigReader {
public:
    // Named upgrade tables, read from upgrades.json before the files that refer to them.
    using UpgradeTables = std::map<std::string, std::shared_ptr<const UpgradeConfig>, std::less<>>;

    explicit ConfigReader(std::string fileName) : file(std::move(fileName)) {}

    const std::string& File() const { return file; }
    bool Ok() const { return error.empty(); }
    const std::string& Error() const { return error; }

    // Records the problem unless one is recorded already; returns false for `return Fail(...)`.
    bool Fail(const std::string& path, const std::string& problem);
    void Warn(const std::string& path, const std::string& problem) const;

    const IdentifierTable* Identifiers = nullptr;
    const UpgradeTables* Upgrades = nullptr;
    // Templates (their paths under templates/ without ".json") and icons (the keys of icons.json)
    // a record may name. Null where the loader was not given them: names are then not checked.
    using Names = std::set<std::string, std::less<>>;
    const Names* Templates = nullptr;
    const Names* Icons = nullptr;

private:
    std::string file;
    std::string error;
};

std::string FieldPath(const std::string& base, std::string_view key);
std::string IndexPath(const std::string& base, size_t index);
// "a string", "an array", ... for messages.
std::string DescribeJsonType(const nlohmann::json& value);

// One JSON object being read as a record. Every key the record reads is remembered, so that
// `Finish` can warn about the keys nobody read (a misspelt optional field).
class RecordReader {
public:
    RecordReader(ConfigReader& reader, const nlohmann::json& value, std::string path);

    ConfigReader& Reader() const { return reader; }
    bool Ok() const { return reader.Ok(); }
    const std::string& Path() const { return path; }
    std::string PathOf(std::string_view key) const { return FieldPath(path, key); }

    // The member, or nullptr when absent; marks the key as read either way.
    const nlohmann::json* Get(std::string_view key);
    bool Has(std::string_view key) const;
    bool Fail(std::string_view key, const std::string& problem) {
        return reader.Fail(PathOf(key), problem);
    }

    template <class T>
    bool Required(std::string_view key, T& out);
    // A missing member keeps `out` at the record's default.
    template <class T>
    bool Optional(std::string_view key, T& out);

    // A template or icon name: optional, but one that names nothing fails the record.
    bool OptionalTemplate(std::string_view key, std::string& out);
    bool OptionalIcon(std::string_view key, std::string& out);

    // Warns about unread keys; call once the record is read.
    void Finish();

private:
    ConfigReader& reader;
    const nlohmann::json* object;
    std::string path;
    std::vector<std::string> readKeys;
};

// Range checks of a field already read; they fail the record with the field's path.
bool CheckAtLeast(RecordReader& rec, std::string_view key, int value, int minimum);
bool CheckNotNegative(RecordReader& rec, std::string_view key, float value);
// For the time between repeats of something: zero would repeat it every frame.
bool CheckPositive(RecordReader& rec, std::string_view key, float value);
// A min-max pair is read with min <= max, so these look at the minimum.
bool CheckPairNotNegative(RecordReader& rec, std::string_view key, glm::vec2 pair);
bool CheckPairNotNegative(RecordReader& rec, std::string_view key, glm::ivec2 pair);
bool CheckPairPositive(RecordReader& rec, std::string_view key, glm::vec2 pair);

bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, int& out);
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, float& out);
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, bool& out);
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, std::string& out);
// A min-max pair, written [min, max].
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, glm::vec2& out);
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, glm::ivec2& out);
// An identifier, written as its name in identifiers.json.
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path,
               UniqueGuidRef& out);
// An upgrade track, written as the name of a table in upgrades.json.
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path,
               IntUpgradeConfig& out);
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path,
               FloatUpgradeConfig& out);

// Enumerations are written by name.
template <class E>
requires std::is_enum_v<E>
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, E& out) {
    if (!v.is_string())
        return r.Fail(path, "expected a " + std::string(EnumNames<E>::TypeName) + " name, got " +
                                DescribeJsonType(v));
    const auto& name = v.get_ref<const std::string&>();
    if (auto parsed = ParseEnum<E>(name)) {
        out = *parsed;
        return true;
    }
    std::string known;
    for (const auto& entry : EnumNames<E>::Entries)
        known += (known.empty() ? "" : ", ") + std::string(entry.Name);
    return r.Fail(path, "unknown " + std::string(EnumNames<E>::TypeName) + " '" + name +
                            "' (one of " + known + ")");
}

template <class T>
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path,
               std::vector<T>& out) {
    if (!v.is_array()) return r.Fail(path, "expected an array, got " + DescribeJsonType(v));
    std::vector<T> values(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        if (!ReadValue(r, v[i], IndexPath(path, i), values[i])) return false;
    out = std::move(values);
    return true;
}

// Plain records: an object read field by field by the record's `ReadRecord` overload.
template <class T>
requires std::is_class_v<T> && requires(RecordReader& rec, T& t) { ReadRecord(rec, t); }
bool ReadValue(ConfigReader& r, const nlohmann::json& v, const std::string& path, T& out) {
    RecordReader record(r, v, path);
    if (!record.Ok()) return false;
    ReadRecord(record, out);
    if (!record.Ok()) return false;
    record.Finish();
    return true;
}

template <class T>
bool RecordReader::Required(std::string_view key, T& out) {
    if (!Ok()) return false;
    const nlohmann::json* member = Get(key);
    if (!member) return Fail(key, "required field is missing");
    return ReadValue(reader, *member, PathOf(key), out);
}

template <class T>
bool RecordReader::Optional(std::string_view key, T& out) {
    if (!Ok()) return false;
    const nlohmann::json* member = Get(key);
    if (!member) return true;
    return ReadValue(reader, *member, PathOf(key), out);
}
