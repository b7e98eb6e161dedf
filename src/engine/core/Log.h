#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

// The engine's log: one line per message to stderr, and to a capturing sink when tests install one.
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Replaces stderr output with `sink` until the returned scope ends (tests read the lines).
    class Capture {
    public:
        // Messages below `least` are dropped, so a test of warnings is not thrown by the lines
        // that tell what went well (each save that reached disk, for one).
        explicit Capture(LogLevel least = LogLevel::Info);
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& Lines() const { return lines; }
        bool Contains(std::string_view fragment) const;
        void Clear() { lines.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines;
        Capture* previous;
        LogLevel least;
    };
    static void SetQuiet(bool quiet);

private:
    static inline Capture* capture = nullptr;
    static inline bool quiet = false;
};
