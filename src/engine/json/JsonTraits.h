#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What records, enumerations and types of their own tell the JSON layer about themselves: the
// names of enumeration members, the subclasses behind a pointer, ranges and positions of members.
// Headers that only describe their types include this, not the JSON library behind Json.h.
namespace Json {

// Names of an enumeration's members, for enumeration-keyed maps. Specialise with
//   template <>
//   struct Json::EnumNames<PushNotificationType> {
//       static constexpr Json::EnumEntry<PushNotificationType> Entries[] = {
//           {PushNotificationType::NONE, "NONE"},
//           {PushNotificationType::REMIND_COMEBACK, "REMIND_COMEBACK"}};
//   };
template <class E>
struct EnumEntry {
    E Value;
    std::string_view Name;
};
template <class E>
struct EnumNames;

// The subclasses a pointer to `Base` may hold, each with a constant tag
// `static constexpr std::string_view JsonDiscriminator = "Grass";`. Specialise with
//   template <> struct Json::Subtypes<ProductionSiteStateData> {
//       using Types = std::tuple<GrassProductionSiteStateData, ChickenProductionSiteStateData>;
//   };
// A subclass object is written with "_JType" first; the base itself is written untagged. An
// untagged object reads as the base (an error when the base is abstract); an unknown tag is an
// error, unless the specialisation also says `static constexpr bool UnknownTagReadsAsBase = true;`
// so that a subclass from a later version, or a hand edit, still reads as the base (with a line
// saying so).
template <class Base>
struct Subtypes;

// For a type with a shape of its own that cannot take members (a library type): specialise with
//   static void Write(const T&, Json::Value& out);
//   static bool Read(const Json::Value& in, T& value, std::string& error);
// A type of our own may instead have the members `void ToJson(Json::Value& out) const` and
// `bool FromJson(const Json::Value& in, std::string& error)`.
template <class T>
struct Adapter;

inline constexpr std::string_view TypeTagKey = "_JType";

// Given with a float member, `a("MusicVolume", MusicVolume, Json::FiniteRange{0.0f, 1.0f})`: the
// range the value lives in. An infinity is saved as the nearer end of it; NaN, which has no
// nearer end, as the member's default like any non-finite number without a range.
template <class F>
struct FiniteRange {
    F Low;
    F High;
};
// Clang before 17 deduces no arguments of an aggregate template without a guide.
template <class F>
FiniteRange(F, F) -> FiniteRange<F>;

// Given with a list member whose items are known by their place (one per zone):
// `a("zoneIdleTimes", zoneIdleTimes, Json::ByPosition{})`. An item a field-by-field read cannot
// use keeps its place with the item type's default instead of being dropped, so the items after
// it are not shifted onto the wrong zone.
struct ByPosition {};

// Given as the last member of a saved record, `a("unknown", unknown)` (the name is not used):
// the fields of the stored object that this version does not know, kept as they were read and
// written back after the known ones, so that a document from a later version loses nothing by
// passing through this one.
struct UnknownFields {
    // The name and JSON text of each, in the order read.
    std::vector<std::pair<std::string, std::string>> Fields;
    bool operator==(const UnknownFields&) const = default;
};

// Something a field-by-field read or a write had to mend: where, what was wrong with it and what
// was used instead.
struct Issue {
    std::string Path;
    std::string Message;
    std::string Text() const { return Path.empty() ? Message : Path + ": " + Message; }
};

template <class E>
std::optional<std::string_view> EnumToName(E value) {
    for (const auto& entry : EnumNames<E>::Entries)
        if (entry.Value == value) return entry.Name;
    return std::nullopt;
}

template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& entry : EnumNames<E>::Entries)
        if (entry.Name == name) return entry.Value;
    return std::nullopt;
}

}  // namespace Json
