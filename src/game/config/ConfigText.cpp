#include "game/config/ConfigText.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "game/config/ConfigReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Builds the document like the library's own parser, and keeps the path to the value being read,
// so that a number too large for a double is reported at its record and field rather than as a
// position in the text.
class PathTrackingBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    explicit PathTrackingBuilder(json& out) : builder(out, true) {}

    bool null() { return Value() && builder.null(); }
    bool boolean(bool v) { return Value() && builder.boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && builder.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && builder.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value() && builder.number_float(v, s);
    }
    bool string(string_t& v) { return Value() && builder.string(v); }
    bool binary(binary_t& v) { return Value() && builder.binary(v); }
    bool start_object(std::size_t n) {
        Value();
        levels.push_back({false, 0, {}});
        return builder.start_object(n);
    }
    bool key(string_t& k) {
        levels.back().key = k;
        return builder.key(k);
    }
    bool end_object() {
        levels.pop_back();
        return builder.end_object();
    }
    bool start_array(std::size_t n) {
        Value();
        levels.push_back({true, 0, {}});
        return builder.start_array(n);
    }
    bool end_array() {
        levels.pop_back();
        return builder.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        // 406: the number's text is valid JSON, its value does not fit a double.
        if (e.id == 406) {
            overflow = "the number " + token + " is too large";
            // The element that overflowed was never started, so its array index is the count.
            for (const Level& level : levels)
                path = level.array ? IndexPath(path, level.count - (&level != &levels.back()))
                                   : FieldPath(path, level.key);
            return false;
        }
        return builder.parse_error(position, token, e);
    }

    // Set when the parse stopped at a number too large; `path` then names where it was.
    std::string overflow;
    std::string path;

private:
    struct Level {
        bool array;
        size_t count;
        std::string key;
    };
    bool Value() {
        if (!levels.empty() && levels.back().array) ++levels.back().count;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder;
    std::vector<Level> levels;
};

}  // namespace

namespace ConfigText {

bool Read(const fs::path& path, const std::string& name, std::string& out, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A folder opens as an empty stream, which would read as a syntax error at the first byte.
    if (fs::is_directory(status)) {
        error = name + ": is a folder, not a file";
        return false;
    }
    if (!fs::exists(status)) {
        error = name + ": missing from " + path.parent_path().string();
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        error = name + ": cannot be read (" + path.string() + " is not readable)";
        return false;
    }
    std::stringstream text;
    text << stream.rdbuf();
    out = std::move(text).str();
    return true;
}

bool Parse(const std::string& text, const std::string& name, json& out, std::string& error) {
    PathTrackingBuilder builder(out);
    try {
        // Comments are allowed, so authors can say why a value is what it is.
        if (json::sax_parse(text, &builder, json::input_format_t::json, true, true)) return true;
        if (!builder.overflow.empty()) {
            error =
                name + ": " + (builder.path.empty() ? "" : builder.path + ": ") + builder.overflow;
            return false;
        }
        error = name + ": could not be parsed";
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (auto close = what.find("] ");
            what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        if (what.rfind("parse error at ", 0) == 0) what = what.substr(15);
        error = name + ": " + what;
    }
    return false;
}

}  // namespace ConfigText
