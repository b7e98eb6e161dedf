/*
 * Sends each message to the innermost active capture or, when there is none, to stderr with a
 * prefix for its level. Captures form a stack through `previous`, so they have to end in the
 * reverse order of their creation.
 */
#include "engine/core/Log.h"

#include <cstdio>

void Log::Write(LogLevel level, std::string_view message) {
    if (capture) {
        if (level >= capture->least) capture->lines.emplace_back(message);
        return;
    }
    // Checked after the capture, so quiet mode does not hide lines from one.
    if (quiet) return;
    const char* prefix = level == LogLevel::Error     ? "error: "
                         : level == LogLevel::Warning ? "warning: "
                                                      : "";
    // A view need not end in a null character, so its length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

Log::Capture::Capture(LogLevel least) : previous(capture), least(least) { capture = this; }
Log::Capture::~Capture() { capture = previous; }

bool Log::Capture::Contains(std::string_view fragment) const {
    for (const auto& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::SetQuiet(bool value) { quiet = value; }
