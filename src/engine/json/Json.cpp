/*
 * Does the parts of JSON reading and writing that need no templates in their interface: text to
 * document and back, text for map keys, and the wording of faults. Exceptions from the parser end
 * here as false with a message. A fault gathered in a Context leaves by one of two ways:
 * FormatError makes one message of a strict read, while Mended and Note add to the issues of a
 * field-by-field one.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Json {

bool Parse(std::string_view text, Value& out, std::string& error) {
    return detail::ParseText(text, out, error);
}

namespace detail {

// `steps` runs from the outside in and the tail from the inside out, hence the reversed walk.
// Steps Sites and index 3 with the tail Price give "Sites[3].Price".
std::string PathText(const std::vector<PathStep>& steps,
                     const std::vector<std::string>& reversedTail) {
    std::string path;
    const auto add = [&path](std::string_view segment) {
        if (!path.empty() && !segment.starts_with('[')) path += '.';
        path += segment;
    };
    for (const PathStep& step : steps) {
        if (step.Index == PathStep::NoIndex)
            add(step.Name);
        else
            add("[" + std::to_string(step.Index) + "]");
    }
    for (auto segment = reversedTail.rbegin(); segment != reversedTail.rend(); ++segment)
        add(*segment);
    return path;
}

std::string FormatError(const Context& context) {
    const std::string path = PathText({}, context.ReversedPath);
    return path.empty() ? context.Message : path + ": " + context.Message;
}

// Needs `Issues` to be set and the faulty step still on `Path`, so it is called before Leave.
// Clearing the message and tail lets the next fault start afresh.
void Context::Mended(std::string_view outcome) {
    Issues->push_back({PathText(Path, ReversedPath), Message + "; " + std::string(outcome)});
    Message.clear();
    ReversedPath.clear();
}

void Context::Note(std::string_view step, std::string message) {
    if (!FieldByField()) {
        Log::Warning("Json: " + message);
        return;
    }
    // The step is on the path just long enough to be named in the issue.
    Path.push_back({step});
    Issues->push_back({PathText(Path), std::move(message)});
    Path.pop_back();
}

// Expects a value that is not finite; a finite one would be called an infinity.
std::string NonFiniteName(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "infinity" : "-infinity";
}

// A float widened to double prints as 0.699999988079071; going through the float's own shortest
// text gives the double nearest to what a person typed, which reads back to the same float.
Value FloatValue(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buffer[32];
    // 0.7f becomes the text "0.7" and then the double 0.7.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    std::from_chars(buffer, written.ptr, widened);
    return widened;
}

namespace {
template <class J>
bool ParseInto(std::string_view text, J& out, std::string& error) {
    try {
        out = J::parse(text.begin(), text.end());
        error.clear();
        return true;
    } catch (const typename J::exception& e) {
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; the rest says where.
        std::string_view message = e.what();
        if (const auto end = message.find("] ");
            message.starts_with("[json.") && end != message.npos)
            message.remove_prefix(end + 2);
        error = "not valid JSON: " + std::string(message);
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
    }
    // Whatever the parser had begun is replaced by a null document.
    out = J();
    return false;
}
}  // namespace

bool ParseText(std::string_view text, Value& out, std::string& error) {
    return ParseInto(text, out, error);
}
bool ParseText(std::string_view text, nlohmann::json& out, std::string& error) {
    return ParseInto(text, out, error);
}

std::string DumpText(const Value& value, int indent) {
    // The default error handler would throw on text that is not UTF-8.
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

std::string IntegerKeyText(long long value) { return std::to_string(value); }
std::string IntegerKeyText(unsigned long long value) { return std::to_string(value); }

template <class I>
bool ParseWhole(std::string_view text, I& value) {
    // from_chars takes no '+' and no spaces, which is what a key written by us looks like.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" fails because parsing stops at the 'a', and a number too large for `I` fails by its
    // error code.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseIntegerKey(std::string_view text, long long& value) { return ParseWhole(text, value); }
bool ParseIntegerKey(std::string_view text, unsigned long long& value) {
    return ParseWhole(text, value);
}

void WarnUnnamedEnum(long long value) {
    Log::Warning("Json: enumeration value " + std::to_string(value) +
                 " has no name; written as its number");
}

void WarnUnregisteredSubtype(const char* typeName) {
    Log::Warning(std::string("Json: subclass ") + typeName +
                 " is not listed in Json::Subtypes; written as its base");
}

}  // namespace detail
}  // namespace Json
