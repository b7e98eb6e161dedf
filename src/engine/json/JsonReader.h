/*
 * Fills C++ values from a parsed document, choosing the code for each type at compile time.
 * ReadValue is the hub: records go on to ObjectReader, which the record's Describe calls member by
 * member, and lists, maps, pointers and optionals come back to ReadValue for what they hold. One
 * Context travels along the whole way, and a fault is told by a message there and a false result.
 * In a strict read that false runs up to the top, gathering the path as it goes; in a
 * field-by-field read the nearest member or item mends it and reading goes on.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/json/JsonTypes.h"
#include "engine/json/JsonWriter.h"

namespace Json::detail {

// Where a read went wrong. A strict read stops at the first fault and collects the path on the
// way back out, so a read that succeeds builds no strings at all. A field-by-field read mends each
// fault where it is found, so it keeps the way down in `Path` to name it.
struct Context {
    std::string Message;
    // Innermost step first, since members and items add their names as the failure passes them:
    // UnlockPrice, 12, Sites.
    std::vector<std::string> ReversedPath;
    // Set for a field-by-field read: what was mended goes here.
    std::vector<Issue>* Issues = nullptr;
    // Outermost step first; stays empty in a strict read, where Enter and Leave do nothing.
    std::vector<PathStep> Path;

    bool FieldByField() const { return Issues != nullptr; }
    bool Fail(std::string message) {
        Message = std::move(message);
        return false;
    }
    // For a fault in a child read without Enter, such as the type tag; the segment still gets into
    // the path through the tail.
    bool FailAt(std::string segment, std::string message) {
        ReversedPath.push_back(std::move(segment));
        return Fail(std::move(message));
    }
    // The fault below the current step has been mended by `outcome` ("dropped", "using 0").
    void Mended(std::string_view outcome);
    // A value read differently from how it was written, without a fault: an issue of a
    // field-by-field read, a log line of a strict one.
    void Note(std::string_view step, std::string message);
    void Enter(std::string_view name) {
        if (FieldByField()) Path.push_back({name});
    }
    void Enter(size_t index) {
        if (FieldByField()) Path.push_back({{}, index});
    }
    // A strict read may return on a fault without coming here, as it has put nothing on the path.
    // A field-by-field read must come here, or later issues would carry a stale step.
    void Leave() {
        if (FieldByField()) Path.pop_back();
    }
};

std::string FormatError(const Context& context);

template <class T, class J>
bool ReadValue(const J& in, T& value, Context& context);
template <class T, class J>
bool ReadList(const J& in, T& value, Context& context, bool byPosition);

// A short form of what a mended value became, for the line that tells of it.
template <class F>
std::string MendedText(const F& value) {
    WriteContext quiet;
    Value written;
    WriteValue(value, written, quiet);
    std::string text = DumpText(written, -1);
    return text.size() <= 48 ? text : "the default";
}

// Peels off an optional first, with null clearing it, then reads the list with `byPosition` set.
// The optional's new list is built aside, so the field is unchanged on failure.
template <class F, class J>
bool ReadByPosition(const J& in, F& field, Context& context) {
    if constexpr (IsOptional<F>::value) {
        if (in.is_null()) {
            field.reset();
            return true;
        }
        typename F::value_type items{};
        if (!ReadByPosition(in, items, context)) return false;
        field = std::move(items);
        return true;
    } else {
        static_assert(IsVector<F>::value, "Json::ByPosition is given with lists");
        return ReadList(in, field, context, true);
    }
}

// Passed to a record's Describe, which calls it for its members. It serves one ReadRecord and
// holds references to that call's document and context.
template <class J>
class ObjectReader {
public:
    ObjectReader(const J& object, Context& context) : object(object), context(context) {}
    template <class F>
    void operator()(std::string_view name, F& field) {
        if constexpr (std::is_same_v<F, UnknownFields>)
            KeepUnknown(field);
        else
            Member<false>(name, field);
    }
    template <class F, class O>
    void operator()(std::string_view name, F& field, const O& option) {
        Member<std::is_same_v<O, ByPosition>>(name, field);
        if constexpr (IsFiniteRange<O>::value) KeepInRange(name, field, option);
    }
    // Describe cannot be broken off, so after a strict fault the remaining calls see this and read
    // nothing.
    bool Ok = true;

private:
    template <bool ListByPosition, class F>
    void Member(std::string_view name, F& field) {
        known.push_back(name);
        if (!Ok) return;
        const auto found = object.find(name);
        if (found == object.end()) return;
        bool read;
        context.Enter(name);
        if constexpr (ListByPosition)
            read = ReadByPosition(*found, field, context);
        else
            read = ReadValue(*found, field, context);
        if (!read && context.FieldByField()) {
            // Reads change nothing when they fail, so the member still holds what it had.
            context.Mended("using " + MendedText(field));
        } else if (!read) {
            context.ReversedPath.emplace_back(name);
            Ok = false;
        }
        context.Leave();
    }

    // A stored number may be well formed and still be one the member can never hold (a volume
    // of 1e30): it is taken to the nearer end of its range, with a line saying so.
    template <class F>
    void KeepInRange(std::string_view name, F& field, const FiniteRange<F>& range) {
        // For a range of 0 to 1, 1e30 becomes 1 and -2 becomes 0, while NaN fails both comparisons
        // and stays. The member is tested as it now stands, so a value kept for want of a key is
        // brought into range too.
        if (!Ok || !(field < range.Low || field > range.High)) return;
        const F stored = field;
        field = field < range.Low ? range.Low : range.High;
        context.Note(name, MendedText(stored) + " is outside " + MendedText(range.Low) + " to " +
                               MendedText(range.High) + "; using " + MendedText(field));
    }

    // Keeps as text what no member so far has asked for, so Describe has to list the UnknownFields
    // after its other members; one listed later would be kept as unknown as well as read.
    void KeepUnknown(UnknownFields& unknown) {
        if (!Ok) return;
        unknown.Fields.clear();
        for (auto item = object.begin(); item != object.end(); ++item) {
            const std::string& name = item.key();
            // A type tag is kept too: a record of a kind this version does not know, read as
            // its base, then goes back out as the kind it was.
            if (std::find(known.begin(), known.end(), name) != known.end()) continue;
            unknown.Fields.emplace_back(name, item->dump());
        }
    }

    const J& object;
    Context& context;
    // Views of the names given by Describe, which must last as long as the reader; literals do.
    std::vector<std::string_view> known;
};

// Fills the record in place: after a strict fault the members read before it have their new
// values. A field-by-field read returns true for any object, since faults in members are mended
// there.
template <class T, class J>
bool ReadRecord(const J& in, T& record, Context& context) {
    if (!in.is_object())
        return context.Fail(std::string("expected an object, found ") + KindName(in));
    ObjectReader<J> reader(in, context);
    record.Describe(reader);
    return reader.Ok;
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
        // The number is read wide and then narrowed, so with an 8-bit unsigned underlying type
        // "300" is refused instead of wrapping to 44.
        if (ParseIntegerKey(text, number) && NarrowInteger(number, underlying)) {
            key = static_cast<K>(underlying);
            return true;
        }
        return context.Fail("unknown enumeration name '" + text + "'");
    } else if constexpr (Integer<K>) {
        using Wide = std::conditional_t<std::is_signed_v<K>, long long, unsigned long long>;
        // Unsigned keys need the unsigned wide type: 18446744073709551615 does not fit a long
        // long.
        Wide wide{};
        if (ParseIntegerKey(text, wide) && NarrowInteger(wide, key)) return true;
        return context.Fail("expected an integer key, found '" + text + "'");
    } else {
        key = K(text);
        return true;
    }
}

template <Integer I, class J>
bool ReadInteger(const J& in, I& value, Context& context) {
    bool inRange = false;
    // Has to come first: is_number_integer is true for unsigned numbers too, and those above the
    // long long range would come out wrong through it.
    if (in.is_number_unsigned()) {
        inRange = NarrowInteger(in.template get<unsigned long long>(), value);
    } else if (in.is_number_integer()) {
        inRange = NarrowInteger(in.template get<long long>(), value);
    } else if (in.is_number_float()) {
        // 3.0 is an integer written by a writer that knows only doubles.
        const double number = in.template get<double>();
        if (!std::isfinite(number) || std::floor(number) != number)
            return context.Fail("expected an integer, found " + in.dump());
        // The upper test is against max + 1, exact in a double where max may not be. For 8-bit
        // signed numbers it is below 128; for 64-bit ones double(max) is already 2^63, adding 1
        // changes nothing, and 2^63 is refused.
        inRange = number >= double(std::numeric_limits<I>::min()) &&
                  number < double(std::numeric_limits<I>::max()) + 1.0;
        if (inRange) value = static_cast<I>(number);
    } else {
        return context.Fail(std::string("expected an integer, found ") + KindName(in));
    }
    return inRange || context.Fail("number " + in.dump() + " is out of range");
}

// Builds the new object aside and hands it to `pointer` once it has been read, so a failure leaves
// the old object in place. The tag picks the class; without one the value is read as Base.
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
            // The pointer argument serves just to name the type. The callback cannot stop the
            // walk, so `found` makes the first match the one that counts.
            TypeListOf<typename Subtypes<Base>::Types>::ForEach([&]<class Derived>(Derived*) {
                if (found || Derived::JsonDiscriminator != name) return;
                found = true;
                auto fresh = MakeOwned<Pointer, Derived>();
                ok = ReadRecord(in, static_cast<Derived&>(*fresh), context);
                if (ok) pointer = std::move(fresh);
            });
            if (found) return ok;
            // Not a failure: control falls through to the base read below.
            if constexpr (UnknownTagReadsAsBase<Base>())
                context.Note(TypeTagKey,
                             "unknown type tag '" + name + "'; read as the base record");
            else
                return context.FailAt(std::string(TypeTagKey), "unknown type tag '" + name + "'");
        }
        if constexpr (std::is_abstract_v<Base>) return context.Fail("expected a \"_JType\" tag");
    }
    if constexpr (!std::is_abstract_v<Base>) {
        auto fresh = MakeOwned<Pointer, Base>();
        // ReadValue rather than ReadRecord, so the pointer may own something other than a record.
        if (!ReadValue(in, *fresh, context)) return false;
        pointer = std::move(fresh);
        return true;
    }
    return false;
}

// Builds the list aside and replaces `value` at the end. Read field by field, [1, "x", 3] into
// integers gives [1, 3], or [1, 0, 3] with `byPosition`; a strict read fails at index 1.
template <class T, class J>
bool ReadList(const J& in, T& value, Context& context, bool byPosition) {
    if (!in.is_array())
        return context.Fail(std::string("expected an array, found ") + KindName(in));
    T items;
    items.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        typename T::value_type item{};
        context.Enter(i);
        if (ReadValue(in[i], item, context)) {
            items.push_back(std::move(item));
        } else if (!context.FieldByField()) {
            context.ReversedPath.push_back("[" + std::to_string(i) + "]");
            return false;
        } else if (byPosition) {
            context.Mended("using " + MendedText(items.emplace_back()));
        } else {
            context.Mended("dropped");
        }
        context.Leave();
    }
    value = std::move(items);
    return true;
}

template <class T, class J>
bool ReadMap(const J& in, T& value, Context& context) {
    if (!in.is_object())
        return context.Fail(std::string("expected an object, found ") + KindName(in));
    T items;
    for (const auto& [text, itemValue] : in.template get_ref<const typename J::object_t&>()) {
        typename T::key_type key{};
        typename T::mapped_type item{};
        context.Enter(text);
        const bool read = ParseMapKey(text, key, context) && ReadValue(itemValue, item, context);
        if (read) {
            // Different texts can give one key, as "1" and "01" do for integers; the one visited
            // later wins.
            items.insert_or_assign(std::move(key), std::move(item));
        } else if (context.FieldByField()) {
            context.Mended("dropped");
        } else {
            context.ReversedPath.push_back(text);
            return false;
        }
        context.Leave();
    }
    value = std::move(items);
    return true;
}

// The order of the branches matters: an Adapter or hooks come first, so they win over the built-in
// reading of the same type.
template <class T, class J>
bool ReadValue(const J& in, T& value, Context& context) {
    if constexpr (HasAdapter<T> || HasHooks<T>) {
        std::string error;
        // Types with their own shape read from the ordered form they were written in.
        const auto read = [&](const Value& ordered, T& target) {
            if constexpr (HasAdapter<T>)
                return Adapter<T>::Read(ordered, target, error);
            else
                return target.FromJson(ordered, error);
        };
        // A document in the unordered form is converted, at the cost of a copy; an ordered one is
        // passed as it is.
        const auto readFrom = [&](T& target) {
            if constexpr (std::is_same_v<J, Value>)
                return read(in, target);
            else
                return read(Value(in), target);
        };
        bool ok;
        if constexpr (std::is_copy_constructible_v<T>) {
            // A failed read may leave its target half filled; a field-by-field read keeps the
            // member as it was instead.
            if (context.FieldByField()) {
                T copy = value;
                ok = readFrom(copy);
                if (ok) value = std::move(copy);
            } else {
                ok = readFrom(value);
            }
        } else {
            // A type that cannot be copied is read in place in both modes, so a failed read may
            // leave it changed.
            ok = readFrom(value);
        }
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
        // Checked before the cast, as 1e300 has no counterpart in a float.
        if (std::isfinite(number) && std::abs(number) > double(std::numeric_limits<T>::max()))
            return context.Fail("number " + in.dump() + " is out of range");
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        // A number that fits the underlying type is taken whether or not an enumerator has it.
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
        LocalDateTime parsed;
        if (!in.is_string() ||
            !LocalDateTime::TryParseIso8601(in.template get_ref<const std::string&>(), parsed))
            return context.Fail("expected an ISO 8601 date-time, found " + in.dump());
        value = parsed;
        return true;
    } else if constexpr (IsVector<T>::value) {
        return ReadList(in, value, context, false);
    } else if constexpr (IsArray<T>::value) {
        if (!in.is_array() || in.size() != value.size())
            return context.Fail(
                "expected an array of " + std::to_string(value.size()) + ", found " +
                (in.is_array() ? std::to_string(in.size()) + " items" : std::string(KindName(in))));
        for (size_t i = 0; i < value.size(); ++i) {
            // Cleared first because a record keeps its current values for missing keys, and the
            // old item's would show through.
            value[i] = {};
            context.Enter(i);
            if (!ReadValue(in[i], value[i], context)) {
                if (!context.FieldByField()) {
                    context.ReversedPath.push_back("[" + std::to_string(i) + "]");
                    return false;
                }
                value[i] = {};
                context.Mended("using " + MendedText(value[i]));
            }
            context.Leave();
        }
        return true;
    } else if constexpr (IsMap<T>::value) {
        return ReadMap(in, value, context);
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
            return true;
        }
        // Starts from a fresh item, so missing keys take the type's defaults and not what the
        // optional held; on failure `value` is unchanged.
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

}  // namespace Json::detail
