#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/json/JsonTypes.h"
#include "engine/json/JsonWriter.h"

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
// replaced by what the document holds. A failed Read may leave the record half filled: read into
// a fresh record and keep it only when Read returns true. ReadFieldByField instead keeps going
// past what it cannot use, for documents where losing one field beats losing all of them.
//
// Written as: integers as integers, floats in the shortest form that reads back to the same
// float, enumerations as their numbers, LocalDateTime as ISO 8601 with seven fraction digits and
// the UTC offset, std::map with integer keys as decimal text and with enumeration keys by member
// name (see EnumNames), and pointers to a base with Subtypes by a "_JType" tag. A non-finite
// float is written as the member's default (see FiniteRange), never as a null that reads back
// as nothing.
//
// The customisation points (EnumNames, Subtypes, Adapter, FiniteRange, ByPosition) are in
// JsonTypes.h.
namespace Json {

template <class T>
Value ToValue(const T& value, std::vector<Issue>& repairs) {
    detail::WriteContext context;
    Value out;
    detail::WriteValue(value, out, context);
    repairs = std::move(context.Repairs);
    return out;
}

// Values the writer had to mend (NaN and infinities) are logged, one line each.
template <class T>
Value ToValue(const T& value) {
    std::vector<Issue> repairs;
    Value out = ToValue(value, repairs);
    for (const Issue& repair : repairs) Log::Warning("Json: " + repair.Text());
    return out;
}

// Compact text unless an indent is given. Never throws; text that is not UTF-8 is written with
// replacement characters. What had to be mended is told in `repairs`.
template <class T>
std::string Write(const T& value, std::vector<Issue>& repairs, int indent = -1) {
    try {
        return detail::DumpText(ToValue(value, repairs), indent);
    } catch (const std::exception& e) {
        Log::Error(std::string("Json::Write failed: ") + e.what());
        return {};
    }
}

// As above, logging what had to be mended.
template <class T>
std::string Write(const T& value, int indent = -1) {
    std::vector<Issue> repairs;
    std::string text = Write(value, repairs, indent);
    for (const Issue& repair : repairs) Log::Warning("Json: " + repair.Text());
    return text;
}

namespace detail {
template <class T, class J>
bool ReadWith(const J& in, T& value, Context& context, std::string& error) {
    try {
        if (ReadValue(in, value, context)) {
            error.clear();
            return true;
        }
        error = FormatError(context);
    } catch (const std::exception& e) {
        error = std::string("unreadable document: ") + e.what();
    }
    return false;
}
}  // namespace detail

template <class T, class J = Value>
bool FromValue(const J& in, T& value, std::string& error) {
    detail::Context context;
    return detail::ReadWith(in, value, context, error);
}

template <class T>
bool Read(std::string_view text, T& value, std::string& error) {
    nlohmann::json parsed;
    if (!detail::ParseText(text, parsed, error)) return false;
    return FromValue(parsed, value, error);
}

// Reads what it can. A member the document holds in a form it cannot be read as (null for a
// number, text for a flag, a number for a record) keeps its current value; an item of a map or
// list that cannot be read, or whose key cannot, is dropped (in a list given Json::ByPosition it
// keeps its place with the item's default). Each of these is told in `issues`, with its path.
// False, with `error`, only when the text is not JSON or its top is not what T is written as (an
// object, for a record); `value` may then be half filled.
template <class T>
bool ReadFieldByField(std::string_view text, T& value, std::vector<Issue>& issues,
                      std::string& error) {
    issues.clear();
    nlohmann::json parsed;
    if (!detail::ParseText(text, parsed, error)) return false;
    detail::Context context;
    context.Issues = &issues;
    context.Path.reserve(16);  // deeper than any saved document nests
    return detail::ReadWith(parsed, value, context, error);
}

bool Parse(std::string_view text, Value& out, std::string& error);

}  // namespace Json
