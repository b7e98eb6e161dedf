#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

class GameConst {
public:
    // The service settings, under the data directory. The keys of outside services are settings,
    // kept out of the code.
    static constexpr std::string_view ServicesConfigFile = "config/services.json";
    static constexpr std::string_view AttributionAppKeyName = "attributionAppKey";
    static constexpr size_t AttributionAppKeyLength = 22;

    // The attribution service's application key from `servicesFile`; empty, after one log line,
    // when the file cannot be read or the key is missing or not 22 characters long.
    static std::string ReadAttributionAppKey(const std::filesystem::path& servicesFile);
    static std::filesystem::path ServicesFile(const std::filesystem::path& dataDir) {
        return dataDir / ServicesConfigFile;
    }
};
