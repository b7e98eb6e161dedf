/*
 * Reads one key from a JSON settings file, checking step by step that the file opens, parses to an
 * object and holds a string of the right length. The first failed check logs one line and returns
 * an empty string, so callers need test just for emptiness.
 */
#include "game/foundation/GameConst.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

std::string GameConst::ReadAttributionAppKey(const std::filesystem::path& servicesFile) {
    const std::string where = servicesFile.string();
    std::ifstream in(servicesFile);
    if (!in) {
        Log::Error(where + ": cannot be read; the attribution service gets no application key");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    // The false turns off exceptions: broken JSON comes back as a discarded value, which the next
    // check catches.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Error(where + ": not a JSON object; the attribution service gets no application key");
        return {};
    }
    auto it = document.find(AttributionAppKeyName);
    if (it == document.end() || !it->is_string()) {
        Log::Error(where + ": \"" + std::string(AttributionAppKeyName) +
                   "\" is missing or not a string");
        return {};
    }
    std::string key = it->get<std::string>();
    if (key.size() != AttributionAppKeyLength) {
        Log::Error(where + ": \"" + std::string(AttributionAppKeyName) + "\" must be " +
                   std::to_string(AttributionAppKeyLength) + " characters long, it is " +
                   std::to_string(key.size()));
        return {};
    }
    return key;
}
