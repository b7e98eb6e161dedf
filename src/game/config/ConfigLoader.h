#pragma once

#include <filesystem>
#include <string>

#include "game/config/ConfigDatabase.h"

// Reads the configuration directory (data/config; the layout is described in data/README.md).
// Every value is checked as it is read: the first problem stops the load with one message naming
// the file, the record's path and the field, e.g.
//   "zones/carnivore.json: Sites[3].UnlockCost: expected an integer, got a string".
// Keys that no record reads are warned about (one log line each) and otherwise ignored.
class ConfigLoader {
public:
    // Fills `out` and initializes its gameplay record. On failure returns false and puts the
    // message into `error` without logging it (the caller reports it once); `out` is then
    // incomplete and should be dropped. Given the templates folder, a template name that names
    // no file in it is an error too; icon names are checked against icons.json when it is there.
    static bool LoadDirectory(const std::filesystem::path& directory, ConfigDatabase& out,
                              std::string& error, const std::filesystem::path& templates = {});

    // The files LoadDirectory reads, relative to the directory, zone files excepted (every
    // *.json in zones/).
    static constexpr const char* IdentifiersFile = "identifiers.json";
    static constexpr const char* UpgradesFile = "upgrades.json";
    static constexpr const char* GameFile = "game.json";
    static constexpr const char* SoundFile = "sound.json";
    static constexpr const char* GameplayFile = "gameplay.json";
    static constexpr const char* BuffsFile = "buffs.json";
    static constexpr const char* ProgressFile = "progress.json";
    static constexpr const char* IconsFile = "icons.json";
    static constexpr const char* ZonesDirectory = "zones";
};
