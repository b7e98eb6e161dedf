/*
 * Works out two directories: where the player's own files go and where the authored content is
 * read. ContentDirectory gathers the real inputs (the executable's path, the override variable and
 * the compiled-in source tree) and passes them to FindContentDirectory, which lists candidates in
 * order and tests each one on disk.
 */
#include "app/ContentPaths.h"

#include <cstdlib>
#include <vector>

#ifndef MENAGERIE_SOURCE_TREE
#define MENAGERIE_SOURCE_TREE ""
#endif

namespace ContentPaths {

std::string DefaultDataDirectory() {
    // A variable that is set but empty counts as unset; otherwise the result would be /menagerie
    // at the filesystem root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/menagerie";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/menagerie";
    return "menagerie-data";
}

std::filesystem::path FindContentDirectory(const std::filesystem::path& executable,
                                           const char* environment,
                                           const std::filesystem::path& sourceTree,
                                           std::string& tried) {
    std::vector<std::filesystem::path> candidates;
    // Set on purpose, it is the only place looked at: a wrong value should not quietly fall back.
    if (environment && *environment) {
        candidates.emplace_back(environment);
    } else {
        if (!executable.empty()) {
            // For /opt/m/bin/game the candidates are /opt/m/bin/data and /opt/m/share/menagerie.
            const std::filesystem::path bin = executable.parent_path();
            candidates.push_back(bin / "data");
            candidates.push_back(bin.parent_path() / "share" / "menagerie");
        }
        if (!sourceTree.empty()) candidates.push_back(sourceTree / "data");
    }
    tried.clear();
    std::error_code ec;
    for (const std::filesystem::path& candidate : candidates) {
        // With the error_code overload a missing candidate gives false instead of an exception, so
        // the search goes on.
        if (std::filesystem::is_directory(candidate / "config", ec)) return candidate;
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    return {};
}

std::filesystem::path ContentDirectory(std::string& tried) {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    return FindContentDirectory(ec ? std::filesystem::path() : executable,
                                std::getenv("MENAGERIE_CONTENT_DIR"), MENAGERIE_SOURCE_TREE, tried);
}

}  // namespace ContentPaths
