#pragma once

#include <array>
#include <concepts>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// What records, enumerations and types of their own give the JSON layer (see Json.h), and what
// its reader and writer share.
namespace Json {

using Value = nlohmann::ordered_json;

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

// Given with a list member whose items are known by their place (one per zone):
// `a("zoneIdleTimes", zoneIdleTimes, Json::ByPosition{})`. An item a field-by-field read cannot
// use keeps its place with the item type's default instead of being dropped, so the items after
// it are not shifted onto the wrong zone.
struct ByPosition {};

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

namespace detail {

struct DescribeProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
    template <class F, class O>
    void operator()(std::string_view, F&, const O&) {}
};

template <class T>
concept Described = requires(T& record, DescribeProbe& probe) {
    record.Describe(probe);
};

template <class T>
concept HasAdapter = requires(const T& value, T& target, Value& out, const Value& in,
                              std::string& error) {
    Adapter<T>::Write(value, out);
    { Adapter<T>::Read(in, target, error) } -> std::same_as<bool>;
};

template <class T>
concept HasHooks = requires(const T& value, T& target, Value& out, const Value& in,
                            std::string& error) {
    value.ToJson(out);
    { target.FromJson(in, error) } -> std::same_as<bool>;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::Entries;
};

template <class T>
concept Polymorphic = requires {
    typename Subtypes<T>::Types;
};

template <class Base>
constexpr bool UnknownTagReadsAsBase() {
    if constexpr (requires { Subtypes<Base>::UnknownTagReadsAsBase; })
        return Subtypes<Base>::UnknownTagReadsAsBase && !std::is_abstract_v<Base>;
    else
        return false;
}

template <class T>
concept Integer = std::is_integral_v<T> && !std::same_as<T, bool>;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPointer : std::false_type {};
template <class T>
struct IsPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsPointer<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsFiniteRange : std::false_type {};
template <class F>
struct IsFiniteRange<FiniteRange<F>> : std::true_type {};

template <class>
inline constexpr bool Unsupported = false;

// One step on the way to a value: a member name or map key, or a list index.
struct PathStep {
    static constexpr size_t NoIndex = std::numeric_limits<size_t>::max();
    std::string_view Name;
    size_t Index = NoIndex;
};

// "a.b[2].c": the steps from the top, then `reversedTail` (collected on the way back out of a
// failed read, innermost first).
std::string PathText(const std::vector<PathStep>& steps,
                     const std::vector<std::string>& reversedTail = {});

Value FloatValue(float value);
bool ParseText(std::string_view text, Value& out, std::string& error);
// Reading goes through the unordered document: it parses about twice as fast, and only
// writing needs the member order kept.
bool ParseText(std::string_view text, nlohmann::json& out, std::string& error);
std::string DumpText(const Value& value, int indent);
template <class J>
const char* KindName(const J& value) {
    switch (value.type()) {
        case J::value_t::null:
            return "null";
        case J::value_t::object:
            return "an object";
        case J::value_t::array:
            return "an array";
        case J::value_t::string:
            return "a string";
        case J::value_t::boolean:
            return "a boolean";
        case J::value_t::number_integer:
        case J::value_t::number_unsigned:
            return "an integer";
        case J::value_t::number_float:
            return "a number";
        default:
            return "an unreadable value";
    }
}
std::string IntegerKeyText(long long value);
std::string IntegerKeyText(unsigned long long value);
bool ParseIntegerKey(std::string_view text, long long& value);
bool ParseIntegerKey(std::string_view text, unsigned long long& value);
void WarnUnnamedEnum(long long value);
void WarnUnregisteredSubtype(const char* typeName);

// std::in_range refuses character types, which make_signed/make_unsigned map onto plain ones.
template <class I>
using RangeType =
    std::conditional_t<std::is_signed_v<I>, std::make_signed_t<I>, std::make_unsigned_t<I>>;

template <class I, class Wide>
bool NarrowInteger(Wide wide, I& value) {
    if (!std::in_range<RangeType<I>>(wide)) return false;
    value = static_cast<I>(wide);
    return true;
}

template <class Pointer, class Derived>
Pointer MakeOwned() {
    if constexpr (IsShared<Pointer>::value)
        return std::make_shared<Derived>();
    else
        return std::make_unique<Derived>();
}

template <class Tuple>
struct TypeListOf;
template <class... Derived>
struct TypeListOf<std::tuple<Derived...>> {
    template <class F>
    static void ForEach(F&& f) {
        (f(static_cast<Derived*>(nullptr)), ...);
    }
};

}  // namespace detail
}  // namespace Json
