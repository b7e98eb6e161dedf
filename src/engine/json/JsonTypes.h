/*
 * Sorts C++ types at compile time into the kinds the JSON layer handles: concepts detect what a
 * type offers (an adapter, hooks, a Describe member, enumeration names, subtypes) and small Is*
 * traits recognise library templates. The writer tests these in a chain of if constexpr branches,
 * so one that wrongly holds or fails sends a type down another branch instead of failing here.
 * Beside them stand the helpers for paths, text, map keys and integer narrowing, and the means to
 * walk a list of subclasses and create one.
 */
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

#include "engine/json/JsonFwd.h"
#include "engine/json/JsonTraits.h"

// What records, enumerations and types of their own give the JSON layer (see Json.h), and what
// its reader and writer share.
namespace Json {

namespace detail {

// Stands in for a reader or writer in the Described test. Its two overloads mirror the two forms
// Describe may use, with and without an option; fields bind as non-const lvalues.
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

// An Adapter without a specialisation is an incomplete type, which makes this false rather than an
// error. Both Write and Read must be there: with one missing, the type falls through to the later
// branches.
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

// True once Subtypes is specialised for T, whether or not T has virtual members; WritePointer
// asserts that separately.
template <class T>
concept Polymorphic = requires {
    typename Subtypes<T>::Types;
};

template <class Base>
constexpr bool UnknownTagReadsAsBase() {
    // An abstract base yields false even when its specialisation opts in, since no object of it
    // could be created to read into.
    if constexpr (requires { Subtypes<Base>::UnknownTagReadsAsBase; })
        return Subtypes<Base>::UnknownTagReadsAsBase && !std::is_abstract_v<Base>;
    else
        return false;
}

// Leaves out bool, which std::is_integral includes, so a bool map key is refused at compile time
// instead of becoming a number.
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

// Depends on a template parameter so that a static_assert on it fires when its branch is
// instantiated, not as soon as the template is parsed.
template <class>
inline constexpr bool Unsupported = false;

// One step on the way to a value: a member name or map key, or a list index.
struct PathStep {
    // Marks a step as a name; any other Index makes it a list position.
    static constexpr size_t NoIndex = std::numeric_limits<size_t>::max();
    // A view, so the name or key text must outlive the step.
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
// A template because it serves both the ordered Value and the unordered nlohmann::json. The texts
// carry their article so they fit into a sentence.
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
// Two overloads for the widest signed and unsigned types: narrower keys are widened to the one of
// their own signedness, so no value is lost on the way.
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

// Leaves value untouched when it returns false: 300 or -1 into an unsigned char is refused, 255 is
// stored.
template <class I, class Wide>
bool NarrowInteger(Wide wide, I& value) {
    if (!std::in_range<RangeType<I>>(wide)) return false;
    value = static_cast<I>(wide);
    return true;
}

// Derived must be default constructible, and the pointer to it must convert to Pointer on return.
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
    // Calls f once per type in tuple order with a null pointer that carries just the type and must
    // not be dereferenced. The fold cannot stop early, so a caller that wants the first match
    // keeps its own flag.
    template <class F>
    static void ForEach(F&& f) {
        (f(static_cast<Derived*>(nullptr)), ...);
    }
};

}  // namespace detail
}  // namespace Json
