#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for. Parsing never exits the process itself, so it can be tested.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<double> seconds;
    std::optional<uint32_t> seed;
    std::string dataDir;
    std::optional<int> zone;
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string inputScript;
    bool autoplay = false;
    std::string reportPath;  // "-" is standard output
    std::string screenshotPath;

    // False with a one-line `error` naming the flag or value that was wrong.
    static bool Parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static const char* HelpText();
};
