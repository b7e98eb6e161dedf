#pragma once

#include <cstdlib>
#include <string>

// The source tree, for tests that read the shipped data/. CTest names it in the environment; a
// test program run by hand falls back to the tree it was built from.
inline std::string SourceDir() {
    if (const char* dir = std::getenv("MENAGERIE_SOURCE_DIR"); dir && *dir) return dir;
    return MENAGERIE_SOURCE_DIR_DEFAULT;
}
