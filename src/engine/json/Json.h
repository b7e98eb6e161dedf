#pragma once

#include <array>
#include <charconv>
#include <cmath>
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
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

// The save conventions. A record lists its saved members once, for reading and writing:
//
//   struct UnlockState {
//       bool Unlocked = false;
//       int UnlockPrice = 0;
//       template <class A>
//       void Describe(A& a) {
//           a("Unlocked", Unlocked);
//           a("UnlockPrice", UnlockPrice);
//       }
//   };
//   std::string text = Json::Write(state);
//   bool ok = Json::Read(text, state, error);  // "Sites.12.UnlockPrice: expected an integer..."
//
// Only described members are written, in the order Describe lists them. On reading, a missing
// key keeps the member's current value and an unknown key is ignored; containers and pointers are
// replaced by what the document holds. A failed read may leave the record half filled: read into
// a fresh record and keep it only when Read returns true.
//
// Written as: integers as integers, floats in the shortest form that reads back to the same
// float, enumerations as their numbers, LocalDateTime as ISO 8601 with seven fraction digits and
// the UTC offset, std::map with integer keys as decimal text and with enumeration keys by member
// name (see EnumNames), and pointers to a base with Subtypes by a "_JType" tag.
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
// so that a subclass from a later version, or a hand edit, still reads as the base.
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

template <class>
inline constexpr bool Unsupported = false;

// Where a read went wrong. The path is collected on the way back out, so a read that succeeds
// builds no strings at all.
struct Context {
    std::string Message;
    std::vector<std::string> ReversedPath;
    bool Fail(std::string message) {
        Message = std::move(message);
        return false;
    }
    bool FailAt(std::string segment, std::string message) {
        ReversedPath.push_back(std::move(segment));
        return Fail(std::move(message));
    }
};

std::string FormatError(const Context& context);
Value FloatValue(float value);
bool ParseText(std::string_view text, Value& out, std::string& error);
// Reading goes through the unordered document: it parses about twice as fast, and only
// writing needs the member order kept.
bool ParseText(std::string_view text, nlohmann::json& out, std::string& error);
std::string DumpText(const Value& value, int indent);
template <class J>
const char* KindName(const J& value) {
    switch (value.type()) {
        case J::value_t::null: return "null";
        case J::value_t::object: return "an object";
        case J::value_t::array: return "an array";
        case J::value_t::string: return "a string";
        case J::value_t::boolean: return "a boolean";
        case J::value_t::number_integer:
        case J::value_t::number_unsigned: return "an integer";
        case J::value_t::number_float: return "a number";
        default: return "an unreadable value";
    }
}
std::string IntegerKeyText(long long value);
std::string IntegerKeyText(unsigned long long value);
bool ParseIntegerKey(std::string_view text, long long& value);
bool ParseIntegerKey(std::string_view text, unsigned long long& value);
void WarnUnnamedEnum(long long value);
void WarnUnregisteredSubtype(const char* typeName);

template <class T>
void WriteValue(const T& value, Value& out);
template <class T, class J>
bool ReadValue(const J& in, T& value, Context& context);

class ObjectWriter {
public:
    explicit ObjectWriter(Value& object) : object(object.get_ref<Value::object_t&>()) {}
    template <class F>
    void operator()(std::string_view name, const F& field) {
        auto [slot, added] = object.emplace(std::string(name), Value());
        WriteValue(field, slot->second);
    }

private:
    Value::object_t& object;
};

template <class J>
class ObjectReader {
public:
    ObjectReader(const J& object, Context& context) : object(object), context(context) {}
    template <class F>
    void operator()(std::string_view name, F& field) {
        if (!Ok) return;
        const auto found = object.find(name);
        if (found == object.end()) return;
        if (!ReadValue(*found, field, context)) {
            context.ReversedPath.emplace_back(name);
            Ok = false;
        }
    }
    bool Ok = true;

private:
    const J& object;
    Context& context;
};

template <class T>
void WriteRecordInto(const T& record, Value& object) {
    ObjectWriter writer(object);
    // Describe serves reading too, so it cannot be const; the writer only reads the fields.
    const_cast<T&>(record).Describe(writer);
}

template <class T, class J>
bool ReadRecord(const J& in, T& record, Context& context) {
    if (!in.is_object())
        return context.Fail(std::string("expected an object, found ") + KindName(in));
    ObjectReader<J> reader(in, context);
    record.Describe(reader);
    return reader.Ok;
}

template <class K>
std::string MapKeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        static_assert(NamedEnum<K>, "an enumeration used as a map key needs Json::EnumNames");
        if (const auto name = EnumToName(key)) return std::string(*name);
        const auto number = static_cast<long long>(key);
        WarnUnnamedEnum(number);
        return IntegerKeyText(number);
    } else if constexpr (Integer<K>) {
        if constexpr (std::is_signed_v<K>)
            return IntegerKeyText(static_cast<long long>(key));
        else
            return IntegerKeyText(static_cast<unsigned long long>(key));
    } else if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else {
        static_assert(Unsupported<K>, "map keys are integers, enumerations or text");
    }
}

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

template <class K>
bool ParseMapKey(const std::string& text, K& key, Context& context) {
    if constexpr (std::is_enum_v<K>) {
        if (const auto named = EnumFromName<K>(text)) {
            key = *named;
            return true;
        }
        // A member without a name is written as its number.
        long long number = 0;
        using Underlying = std::underlying_type_t<K>;
        Underlying underlying{};
        if (ParseIntegerKey(text, number) && NarrowInteger(number, underlying)) {
            key = static_cast<K>(underlying);
            return true;
        }
        return context.FailAt(text, "unknown enumeration name '" + text + "'");
    } else if constexpr (Integer<K>) {
        using Wide = std::conditional_t<std::is_signed_v<K>, long long, unsigned long long>;
        Wide wide{};
        if (ParseIntegerKey(text, wide) && NarrowInteger(wide, key)) return true;
        return context.FailAt(text, "expected an integer key, found '" + text + "'");
    } else {
        key = K(text);
        return true;
    }
}

template <Integer I, class J>
bool ReadInteger(const J& in, I& value, Context& context) {
    bool inRange = false;
    if (in.is_number_unsigned()) {
        inRange = NarrowInteger(in.template get<unsigned long long>(), value);
    } else if (in.is_number_integer()) {
        inRange = NarrowInteger(in.template get<long long>(), value);
    } else if (in.is_number_float()) {
        // 3.0 is an integer written by a writer that knows only doubles.
        const double number = in.template get<double>();
        if (!std::isfinite(number) || std::floor(number) != number)
            return context.Fail("expected an integer, found " + in.dump());
        inRange = number >= double(std::numeric_limits<I>::min()) &&
                  number < double(std::numeric_limits<I>::max()) + 1.0;
        if (inRange) value = static_cast<I>(number);
    } else {
        return context.Fail(std::string("expected an integer, found ") + KindName(in));
    }
    return inRange || context.Fail("number " + in.dump() + " is out of range");
}

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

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

template <class Base, class Pointer>
void WritePointer(const Pointer& pointer, Value& out) {
    if (!pointer) {
        out = nullptr;
        return;
    }
    if constexpr (Polymorphic<Base>) {
        static_assert(std::is_polymorphic_v<Base>, "a base with Subtypes needs a virtual member");
        const Base& object = *pointer;
        bool written = false;
        TypeListOf<typename Subtypes<Base>::Types>::ForEach([&]<class Derived>(Derived*) {
            if (written || typeid(object) != typeid(Derived)) return;
            out = Value::object();
            out.get_ref<Value::object_t&>().emplace(std::string(TypeTagKey),
                                                    std::string(Derived::JsonDiscriminator));
            WriteRecordInto(static_cast<const Derived&>(object), out);
            written = true;
        });
        if (written) return;
        if (typeid(object) != typeid(Base)) WarnUnregisteredSubtype(typeid(object).name());
        if constexpr (!std::is_abstract_v<Base>) {
            out = Value::object();
            WriteRecordInto(object, out);
        } else {
            out = nullptr;
        }
    } else {
        WriteValue(*pointer, out);
    }
}

template <class Base, class Pointer, class J>
bool ReadPointer(const J& in, Pointer& pointer, Context& context) {
    if (in.is_null()) {
        pointer.reset();
        return true;
    }
    if constexpr (Polymorphic<Base>) {
        if (!in.is_object())
            return context.Fail(std::string("expected an object, found ") + KindName(in));
        const auto tag = in.find(TypeTagKey);
        if (tag != in.end()) {
            if (!tag->is_string())
                return context.FailAt(std::string(TypeTagKey),
                                      std::string("expected a string, found ") + KindName(*tag));
            const std::string& name = tag->template get_ref<const std::string&>();
            bool found = false, ok = false;
            TypeListOf<typename Subtypes<Base>::Types>::ForEach([&]<class Derived>(Derived*) {
                if (found || Derived::JsonDiscriminator != name) return;
                found = true;
                auto fresh = MakeOwned<Pointer, Derived>();
                ok = ReadRecord(in, static_cast<Derived&>(*fresh), context);
                if (ok) pointer = std::move(fresh);
            });
            if (found) return ok;
            if constexpr (!UnknownTagReadsAsBase<Base>())
                return context.FailAt(std::string(TypeTagKey), "unknown type tag '" + name + "'");
        }
        if constexpr (std::is_abstract_v<Base>) return context.Fail("expected a \"_JType\" tag");
    }
    if constexpr (!std::is_abstract_v<Base>) {
        auto fresh = MakeOwned<Pointer, Base>();
        if (!ReadValue(in, *fresh, context)) return false;
        pointer = std::move(fresh);
        return true;
    }
    return false;
}

template <class T>
void WriteValue(const T& value, Value& out) {
    if constexpr (HasAdapter<T>) {
        Adapter<T>::Write(value, out);
    } else if constexpr (HasHooks<T>) {
        value.ToJson(out);
    } else if constexpr (std::is_same_v<T, Value>) {
        out = value;
    } else if constexpr (std::is_same_v<T, bool>) {
        out = value;
    } else if constexpr (Integer<T>) {
        out = value;
    } else if constexpr (std::is_same_v<T, float>) {
        out = FloatValue(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<double>(value);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out = std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, LocalDateTime>) {
        out = value.ToIso8601();
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        out = Value::array();
        auto& array = out.get_ref<Value::array_t&>();
        array.reserve(value.size());
        for (const auto& item : value) WriteValue(item, array.emplace_back());
    } else if constexpr (IsMap<T>::value) {
        out = Value::object();
        auto& object = out.get_ref<Value::object_t&>();
        object.reserve(value.size());
        // Keys of a std::map are unique already: skip the ordered map's duplicate search.
        for (const auto& [key, item] : value) {
            object.Container::emplace_back(MapKeyText(key), Value());
            WriteValue(item, object.back().second);
        }
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            WriteValue(*value, out);
        else
            out = nullptr;
    } else if constexpr (IsPointer<T>::value) {
        WritePointer<typename T::element_type>(value, out);
    } else if constexpr (Described<T>) {
        out = Value::object();
        WriteRecordInto(value, out);
    } else {
        static_assert(Unsupported<T>,
                      "Json: give this type a Describe member, hooks or an Adapter");
    }
}

template <class T, class J>
bool ReadValue(const J& in, T& value, Context& context) {
    if constexpr (HasAdapter<T> || HasHooks<T>) {
        std::string error;
        bool ok;
        // Types with their own shape read from the ordered form they were written in.
        const auto read = [&](const Value& ordered) {
            if constexpr (HasAdapter<T>)
                return Adapter<T>::Read(ordered, value, error);
            else
                return value.FromJson(ordered, error);
        };
        if constexpr (std::is_same_v<J, Value>)
            ok = read(in);
        else
            ok = read(Value(in));
        return ok || context.Fail(error.empty() ? "unreadable value" : std::move(error));
    } else if constexpr (std::is_same_v<T, Value>) {
        value = Value(in);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean())
            return context.Fail(std::string("expected a boolean, found ") + KindName(in));
        value = in.template get<bool>();
        return true;
    } else if constexpr (Integer<T>) {
        return ReadInteger(in, value, context);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number())
            return context.Fail(std::string("expected a number, found ") + KindName(in));
        const double number = in.template get<double>();
        if (std::isfinite(number) && std::abs(number) > double(std::numeric_limits<T>::max()))
            return context.Fail("number " + in.dump() + " is out of range");
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!ReadInteger(in, number, context)) return false;
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string())
            return context.Fail(std::string("expected a string, found ") + KindName(in));
        value = in.template get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, LocalDateTime>) {
        if (!in.is_string() ||
            !LocalDateTime::TryParseIso8601(in.template get_ref<const std::string&>(), value))
            return context.Fail("expected an ISO 8601 date-time, found " + in.dump());
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array())
            return context.Fail(std::string("expected an array, found ") + KindName(in));
        T items;
        items.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            typename T::value_type item{};
            if (!ReadValue(in[i], item, context)) {
                context.ReversedPath.push_back("[" + std::to_string(i) + "]");
                return false;
            }
            items.push_back(std::move(item));
        }
        value = std::move(items);
        return true;
    } else if constexpr (IsArray<T>::value) {
        if (!in.is_array() || in.size() != value.size())
            return context.Fail(
                "expected an array of " + std::to_string(value.size()) + ", found " +
                (in.is_array() ? std::to_string(in.size()) + " items" : std::string(KindName(in))));
        for (size_t i = 0; i < value.size(); ++i) {
            value[i] = {};
            if (!ReadValue(in[i], value[i], context)) {
                context.ReversedPath.push_back("[" + std::to_string(i) + "]");
                return false;
            }
        }
        return true;
    } else if constexpr (IsMap<T>::value) {
        if (!in.is_object())
            return context.Fail(std::string("expected an object, found ") + KindName(in));
        T items;
        for (const auto& [text, itemValue] : in.items()) {
            typename T::key_type key{};
            if (!ParseMapKey(text, key, context)) return false;
            typename T::mapped_type item{};
            if (!ReadValue(itemValue, item, context)) {
                context.ReversedPath.push_back(text);
                return false;
            }
            items.insert_or_assign(std::move(key), std::move(item));
        }
        value = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type item{};
        if (!ReadValue(in, item, context)) return false;
        value = std::move(item);
        return true;
    } else if constexpr (IsPointer<T>::value) {
        return ReadPointer<typename T::element_type>(in, value, context);
    } else if constexpr (Described<T>) {
        return ReadRecord(in, value, context);
    } else {
        static_assert(Unsupported<T>,
                      "Json: give this type a Describe member, hooks or an Adapter");
    }
}

}  // namespace detail

template <class T>
Value ToValue(const T& value) {
    Value out;
    detail::WriteValue(value, out);
    return out;
}

// Compact text unless an indent is given. Never throws; text that is not UTF-8 is written with
// replacement characters.
template <class T>
std::string Write(const T& value, int indent = -1) {
    try {
        return detail::DumpText(ToValue(value), indent);
    } catch (const std::exception& e) {
        Log::Error(std::string("Json::Write failed: ") + e.what());
        return {};
    }
}

template <class T, class J = Value>
bool FromValue(const J& in, T& value, std::string& error) {
    detail::Context context;
    try {
        if (detail::ReadValue(in, value, context)) {
            error.clear();
            return true;
        }
        error = detail::FormatError(context);
    } catch (const std::exception& e) {
        error = std::string("unreadable document: ") + e.what();
    }
    return false;
}

template <class T>
bool Read(std::string_view text, T& value, std::string& error) {
    nlohmann::json parsed;
    if (!detail::ParseText(text, parsed, error)) return false;
    return FromValue(parsed, value, error);
}

bool Parse(std::string_view text, Value& out, std::string& error);

}  // namespace Json
