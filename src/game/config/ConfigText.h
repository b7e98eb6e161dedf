#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// Reading a configuration file's text and parsing it, each failure one line that starts with
// the file's `name` and says what the author must fix.
namespace ConfigText {

// The file's text; a folder, a missing file and an unreadable one are told apart.
bool Read(const std::filesystem::path& path, const std::string& name, std::string& out,
          std::string& error);
// The document, comments allowed; a number too large for a double names its record and field.
bool Parse(const std::string& text, const std::string& name, nlohmann::json& out,
           std::string& error);

}  // namespace ConfigText
