#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "game/config/ConfigDatabase.h"

class DirectoryLoader;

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

    // LoadDirectory in its steps, for a caller that loads one folder many times with a single
    // file changed (the configuration fuzzer): a copy made before that file's step resumes from
    // the state the files before it left, as a whole load would reach it again.
    class Steps {
    public:
        // In the order they run: the template and icon names first, then the files; every
        // *.json in zones/ is read in the one step.
        enum Step {
            Names,
            Identifiers,
            Upgrades,
            Game,
            Sound,
            Gameplay,
            Buffs,
            Zones,
            Progress,
            Done
        };

        // Steps of a load of `directory`, which must be a folder (LoadDirectory checks it).
        explicit Steps(const std::filesystem::path& directory,
                       const std::filesystem::path& templates = {});
        Steps(const Steps& other);
        Steps& operator=(const Steps& other);
        ~Steps();

        // From now on the first text read of each file is kept with its tree, shared by this
        // object and its copies; a file read again with that very text is not parsed again.
        void KeepParsed();
        // Runs the steps before `step` not run yet; false, with the message, as LoadDirectory.
        // After a failure the object is to be dropped.
        bool RunTo(Step step, std::string& error);
        // Runs the steps left and gives the database over as LoadDirectory does.
        bool Finish(ConfigDatabase& out, std::string& error);

    private:
        std::unique_ptr<DirectoryLoader> loader;
    };
};
