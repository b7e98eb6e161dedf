#pragma once

#include <filesystem>
#include <string>

// Where the game's files are. The player's files (the save store, analytics, notifications) go to
// the data directory; the authored content (config/, scenes/, templates/) is read from the content
// directory.
namespace ContentPaths {

// $XDG_DATA_HOME/menagerie, else ~/.local/share/menagerie, else ./menagerie-data.
std::string DefaultDataDirectory();

// The first of these that holds a config/ folder: $MENAGERIE_CONTENT_DIR; data/ beside the
// executable; the installed share/menagerie beside the executable's bin/; the source tree the
// executable was built from. Empty with `tried` listing the places when none does.
std::filesystem::path ContentDirectory(std::string& tried);

// The same search from a given executable path and source tree (for tests).
std::filesystem::path FindContentDirectory(const std::filesystem::path& executable,
                                           const char* environment,
                                           const std::filesystem::path& sourceTree,
                                           std::string& tried);

}  // namespace ContentPaths
