#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/flow/GameHost.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameplayData.h"

namespace {
volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/menagerie";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/menagerie";
    return "menagerie-data";
}

// The authored content: $MENAGERIE_CONTENT_DIR, else data/ beside the executable or one folder
// up from it (a build directory inside the source tree), else ./data.
std::filesystem::path ContentDir() {
    if (const char* dir = std::getenv("MENAGERIE_CONTENT_DIR"); dir && *dir) return dir;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        for (const auto& candidate :
             {exe.parent_path() / "data", exe.parent_path().parent_path() / "data"})
            if (std::filesystem::exists(candidate / "config", ec)) return candidate;
    return "data";
}

struct FrameStats {
    std::vector<double> micros;
    void Add(double us) { micros.push_back(us); }
    nlohmann::json ToJson() const {
        if (micros.empty()) return {{"mean", 0}, {"p99", 0}, {"max", 0}};
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double m : sorted) sum += m;
        size_t p99 = std::min(sorted.size() - 1,
                              static_cast<size_t>(static_cast<double>(sorted.size()) * 0.99));
        return {{"mean", sum / static_cast<double>(sorted.size())},
                {"p99", sorted[p99]},
                {"max", sorted.back()}};
    }
};

bool WriteReport(const std::string& path, const nlohmann::json& report) {
    if (path.empty()) return true;
    std::string text = report.dump(2) + "\n";
    if (path == "-") {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || !(file << text)) {
        std::fprintf(stderr, "menagerie: cannot write the report to '%s'\n", path.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cmd;
    std::string error;
    if (!CommandLine::Parse(args, cmd, error)) {
        std::fprintf(stderr, "menagerie: %s\n", error.c_str());
        return 2;
    }
    if (cmd.help) {
        std::fputs(CommandLine::HelpText(), stdout);
        return 0;
    }

    std::string dataDir = cmd.dataDir.empty() ? DefaultDataDir() : cmd.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "menagerie: cannot create the data directory '%s': %s\n",
                     dataDir.c_str(), ec.message().c_str());
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Application::Options options;
    if (cmd.seed) options.seed = *cmd.seed;
    Application app(options);

    if (!cmd.inputScript.empty()) {
        std::string scriptError;
        std::unique_ptr<ScriptedInputSource> script =
            ScriptedInputSource::FromFile(cmd.inputScript, scriptError);
        if (!script) {
            std::fprintf(stderr, "menagerie: %s\n", scriptError.c_str());
            return 2;
        }
        Input::AddSource(std::move(script));
    }

    GameHost host({ContentDir(), dataDir, "splash"});
    if (std::string startError; !host.Start(startError)) {
        std::fprintf(stderr, "menagerie: %s\n", startError.c_str());
        return 1;
    }

    if (!cmd.headless)
        Log::Info(
            "menagerie: this build has no window yet; running headless until interrupted (Ctrl-C)");

    // The headless driver: fixed-delta frames, as fast as the machine allows.
    const double seconds = cmd.seconds.value_or(1e300);
    FrameStats stats;
    int64_t frames = 0;
    while (!interrupted && !app.QuitRequested() && app.NextFrameEndsBy(seconds)) {
        auto start = std::chrono::steady_clock::now();
        app.Frame();
        auto end = std::chrono::steady_clock::now();
        stats.Add(std::chrono::duration<double, std::micro>(end - start).count());
        ++frames;
    }
    app.Quit();

    nlohmann::json report = {
        {"seconds", Time::Seconds()},
        {"frames", frames},
        {"frameMicros", stats.ToJson()},
    };
    if (const GameManager* game = GameManager::DirectInstance())
        report["zone"] = static_cast<int>(game->Data.User.CurrentGameplaySceneIndex);
    if (const GameplayManager* gameplay = GameplayManager::Instance();
        gameplay && gameplay->Data()) {
        report["money"] = gameplay->Data()->Money;
        report["progressLevel"] = gameplay->Data()->UnlockProgressLevel;
    }
    return WriteReport(cmd.reportPath, report) ? 0 : 1;
}
