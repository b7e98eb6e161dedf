/*
 * Turns C++ values into an ordered JSON Value by recursion. WriteValue picks a branch by type; a
 * record goes to WriteRecordInto, which hands an ObjectWriter to the record's Describe, and that
 * sends each member back through WriteValue, or WriteFloat for floating-point ones. One
 * WriteContext is passed by reference through the whole walk: members, list items and map entries
 * push a step before descending and pop it afterwards, so a mended value can be reported with its
 * place. Adapters and hooks are not given the context, so they neither see the path nor add
 * repairs.
 */
#pragma once

#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/json/JsonTypes.h"

namespace Json::detail {

// The way to the value being written, so that a value the writer has to mend can be named.
struct WriteContext {
    // Used as a stack, so each push needs its pop. The steps view names owned elsewhere, such as a
    // key already stored in the output.
    std::vector<PathStep> Path;
    std::vector<Issue> Repairs;
};

// Declared ahead because ObjectWriter and WritePointer call it, while its own definition calls
// back into them.
template <class T>
void WriteValue(const T& value, Value& out, WriteContext& context);

std::string NonFiniteName(double value);

// JSON has no NaN or infinity (nlohmann writes them as null, which no number reads back from), so
// the writer puts a finite stand-in in their place and says so.
template <class F>
void WriteFloat(F value, Value& out, std::type_identity_t<F> fallback,
                const FiniteRange<std::type_identity_t<F>>* range, WriteContext& context) {
    if (!std::isfinite(value)) {
        F replacement = fallback;
        // Only an infinity looks at the range. With a range of 0 to 1 and a fallback of 0.5, minus
        // infinity becomes 0, plus infinity 1 and NaN 0.5.
        if (range && std::isinf(value)) replacement = value > 0 ? range->High : range->Low;
        // The fallback or the range end may itself be non-finite. Zero then takes its place, which
        // guarantees that the call below skips this block and the recursion ends after one step.
        if (!std::isfinite(replacement)) replacement = F{};
        Value written;
        // Goes through the normal path into a separate Value, so the text quoted in the repair is
        // the same as what ends up in the document.
        WriteFloat(replacement, written, F{}, nullptr, context);
        context.Repairs.push_back({PathText(context.Path), NonFiniteName(double(value)) +
                                                               " cannot be saved; written as " +
                                                               DumpText(written, -1)});
        out = std::move(written);
        return;
    }
    // Floats are not simply widened: as a double, 0.1f would come out as 0.10000000149011612.
    if constexpr (std::is_same_v<F, float>)
        out = FloatValue(value);
    else
        out = static_cast<double>(value);
}

// Finds what a member is in a freshly made record: the value a non-finite member is saved as.
template <class F>
struct DefaultFinder {
    std::string_view Name;
    // Stays zero when no member has both this name and this type.
    F Found{};
    template <class G>
    void operator()(std::string_view name, G& field) {
        // Checked at compile time, because a field of another type might not be assignable to
        // Found.
        if constexpr (std::is_same_v<G, F>)
            if (name == Name) Found = field;
    }
    template <class G, class O>
    void operator()(std::string_view name, G& field, const O&) {
        (*this)(name, field);
    }
};

// Builds a whole fresh record and walks its members to find one value, so Member calls it just for
// non-finite fields. A member initialised to 0.5f that now holds NaN gives 0.5f; a record without
// a default constructor gives zero.
template <class Record, class F>
F MemberDefault(std::string_view name) {
    if constexpr (std::is_default_constructible_v<Record>) {
        Record fresh{};
        DefaultFinder<F> finder{name};
        fresh.Describe(finder);
        return finder.Found;
    } else {
        return F{};
    }
}

template <class Record>
class ObjectWriter {
public:
    // The Value must already hold an object, since get_ref throws on any other kind; callers
    // assign Value::object() first. The writer keeps references to the object and the context and
    // must not outlive them.
    ObjectWriter(Value& object, WriteContext& context)
        : object(object.get_ref<Value::object_t&>()), context(context) {}
    template <class F>
    void operator()(std::string_view name, const F& field) {
        if constexpr (std::is_same_v<F, UnknownFields>)
            WriteUnknown(field);
        else
            Member(name, field, static_cast<const FiniteRange<F>*>(nullptr));
    }
    template <class F, class O>
    void operator()(std::string_view name, const F& field, const O& option) {
        // Other options, such as ByPosition, make no difference to writing and are ignored here.
        if constexpr (IsFiniteRange<O>::value) {
            static_assert(std::is_same_v<O, FiniteRange<F>>, "a FiniteRange of the member's type");
            Member(name, field, &option);
        } else {
            Member(name, field, static_cast<const FiniteRange<F>*>(nullptr));
        }
    }

private:
    template <class F>
    void Member(std::string_view name, const F& field, const FiniteRange<F>* range) {
        // Makes a null entry and fills it in place. Nested writes go into this entry and not into
        // the surrounding object, so slot stays valid meanwhile. If the name is already present,
        // emplace returns the existing entry and its value is overwritten.
        auto [slot, added] = object.emplace(std::string(name), Value());
        context.Path.push_back({name});
        if constexpr (std::is_floating_point_v<F>) {
            if (!std::isfinite(field))
                WriteFloat(field, slot->second, MemberDefault<Record, F>(name), range, context);
            else
                WriteFloat(field, slot->second, F{}, nullptr, context);
        } else {
            WriteValue(field, slot->second, context);
        }
        context.Path.pop_back();
    }

    // Relies on being visited last: the names found in the object are then the known ones, and
    // those keep their fresh values over the stored text. Were it visited earlier, a known member
    // could land in the place of a stored field.
    void WriteUnknown(const UnknownFields& unknown) {
        for (const auto& [name, text] : unknown.Fields) {
            if (object.find(name) != object.end()) continue;  // known by now, and written
            Value value;
            std::string error;
            if (!ParseText(text, value, error)) {
                context.Repairs.push_back({name, "kept unknown field is not JSON; dropped"});
                // A text that fails to parse costs that one field; the rest are still written.
                continue;
            }
            object.emplace(name, std::move(value));
        }
    }

    Value::object_t& object;
    WriteContext& context;
};

// Adds to the object without clearing it, which lets WritePointer put the type tag in first.
template <class T>
void WriteRecordInto(const T& record, Value& object, WriteContext& context) {
    ObjectWriter<T> writer(object, context);
    // Describe serves reading too, so it cannot be const; the writer only reads the fields.
    const_cast<T&>(record).Describe(writer);
}

template <class K>
std::string MapKeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        static_assert(NamedEnum<K>, "an enumeration used as a map key needs Json::EnumNames");
        // A member without an entry falls back to its number with a warning, so the map entry is
        // kept rather than lost.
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

template <class Base, class Pointer>
void WritePointer(const Pointer& pointer, Value& out, WriteContext& context) {
    if (!pointer) {
        out = nullptr;
        return;
    }
    if constexpr (Polymorphic<Base>) {
        static_assert(std::is_polymorphic_v<Base>, "a base with Subtypes needs a virtual member");
        const Base& object = *pointer;
        bool written = false;
        // Compares exact dynamic types, so an object of a class derived from a listed subclass
        // does not match that subclass. The flag turns the remaining calls into no-ops after a
        // match.
        TypeListOf<typename Subtypes<Base>::Types>::ForEach([&]<class Derived>(Derived*) {
            if (written || typeid(object) != typeid(Derived)) return;
            out = Value::object();
            out.get_ref<Value::object_t&>().emplace(std::string(TypeTagKey),
                                                    std::string(Derived::JsonDiscriminator));
            WriteRecordInto(static_cast<const Derived&>(object), out, context);
            written = true;
        });
        if (written) return;
        // An object of the base itself passes without a warning. An unlisted subclass is reported
        // and then written with the base's members alone, or as null when the base is abstract.
        if (typeid(object) != typeid(Base)) WarnUnregisteredSubtype(typeid(object).name());
        if constexpr (!std::is_abstract_v<Base>) {
            out = Value::object();
            WriteRecordInto(object, out, context);
        } else {
            out = nullptr;
        }
    } else {
        WriteValue(*pointer, out, context);
    }
}

// The order of the branches is part of the rules. An Adapter wins over hooks, and both win over
// built-in handling, so a type that converts to text or has a Describe member can still choose its
// own shape. Described comes last, after the library types.
template <class T>
void WriteValue(const T& value, Value& out, WriteContext& context) {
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
    } else if constexpr (std::is_floating_point_v<T>) {
        // Outside a record (a list item, the whole document) the default is zero.
        WriteFloat(value, out, T{}, nullptr, context);
    } else if constexpr (std::is_enum_v<T>) {
        // Enumeration values are stored as numbers; names are used just for map keys, in
        // MapKeyText.
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out = std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, LocalDateTime>) {
        out = value.ToIso8601();
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        out = Value::array();
        auto& array = out.get_ref<Value::array_t&>();
        array.reserve(value.size());
        for (const auto& item : value) {
            // Taken before the item is added, so the size is the item's index: 0 for the first.
            context.Path.push_back({{}, array.size()});
            WriteValue(item, array.emplace_back(), context);
            context.Path.pop_back();
        }
    } else if constexpr (IsMap<T>::value) {
        out = Value::object();
        auto& object = out.get_ref<Value::object_t&>();
        object.reserve(value.size());
        // Keys of a std::map are unique already: skip the ordered map's duplicate search.
        for (const auto& [key, item] : value) {
            object.Container::emplace_back(MapKeyText(key), Value());
            // The item writes into its own value only, so the key text stays where it is.
            context.Path.push_back({object.back().first});
            WriteValue(item, object.back().second, context);
            context.Path.pop_back();
        }
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional is written as null, so its member name still appears in the object.
        if (value)
            WriteValue(*value, out, context);
        else
            out = nullptr;
    } else if constexpr (IsPointer<T>::value) {
        // The element type is the static one, possibly a base; WritePointer finds the actual
        // class.
        WritePointer<typename T::element_type>(value, out, context);
    } else if constexpr (Described<T>) {
        out = Value::object();
        WriteRecordInto(value, out, context);
    } else {
        static_assert(Unsupported<T>,
                      "Json: give this type a Describe member, hooks or an Adapter");
    }
}

}  // namespace Json::detail
