#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

// What every target shares: the shipped data, found as the tests find it, and a silent log, since
// a logged load error is an expected answer to bad text and printing it would cost more than the
// reading.
namespace FuzzSupport {

inline std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("MENAGERIE_SOURCE_DIR"); dir && *dir) return dir;
    return MENAGERIE_SOURCE_DIR_DEFAULT;
}

// MENAGERIE_FUZZ_LOG=1 keeps the log, to see what an input made of the reader.
inline void QuietLog() {
    const char* keep = std::getenv("MENAGERIE_FUZZ_LOG");
    Log::SetQuiet(!(keep && *keep == '1'));
}

inline std::string_view Text(const unsigned char* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzSupport
