#pragma once

#include <string_view>

enum class TbColor {
    white,
    black,
    red,
    green,
    blue,
    orange,
    violet,
    aqua,
    gray,
    magenta,
    purple,
    yellow
};

// The game's debug log. It writes nothing: the game's only log lines are the few messages the
// managers print through the engine log. Calls stay in the code as notes for a debug build.
class TbDebug {
public:
    template <class T>
    static void Log(const T&) {}
    template <class T>
    static void Log(const T&, TbColor) {}
    template <class T>
    static void LogWarning(const T&) {}
    template <class T>
    static void LogError(const T&) {}
};
