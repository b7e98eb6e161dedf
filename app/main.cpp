#include <SDL.h>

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
#include "WindowGraphics.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/runtime/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIScreen.h"
#include "game/startup/GameHost.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/Site.h"
#include "game/ui/PlayScreen.h"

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
// What the last frame showed, in screen points (pixels from the bottom-left): where the player
// stood and what the money counter said, so a screenshot can be checked against the game.
void AddScreenReport(nlohmann::json& report) {
    const Camera* camera = Camera::Main();
    if (GameObject* player = GameObject::FindWithTag("Player"); player && camera) {
        const glm::vec3 viewport = camera->WorldToViewportPoint(player->GetTransform()->Position() + glm::vec3(0, 1, 0));
        const glm::vec2 screen = glm::vec2(viewport) * UIScreen::Size();
        report["playerScreen"] = {screen.x, screen.y};
    }
    if (const PlayScreen* play = PlayScreen::Instance())
        if (const Text* label = play->MoneyLabel()) {
            report["moneyLabel"] = std::string(label->GetText());
            const UIRect rect = label->GetRectTransform()->ScreenRect();
            report["moneyLabelRect"] = {rect.Min.x, rect.Min.y, rect.Max.x, rect.Max.y};
        }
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

    // Said plainly rather than ignored: the built-in player needs the guide and the sites it
    // reads from the screen, which this build does not have yet.
    if (cmd.autoplay)
        Log::Warning("menagerie: --autoplay is not available yet; nothing drives the joystick");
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

    // A window unless asked to run headless; the game itself is the same either way.
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<DesktopInput> desktopInput;  // the keyboard, game controllers, mouse and touch
    UIEventSystem interfaceEvents;
    std::unique_ptr<WindowGraphics> windowGraphics;
    std::unique_ptr<SdlAudioBackend> audio;
    // Whatever way main ends, the game's services stop pointing at the window and the mixer
    // before those close.
    struct Uninstall {
        ~Uninstall() {
            Audio::Install(nullptr);
            GameManager::InstallGraphics(nullptr);
        }
    } uninstall;
    if (!cmd.headless) {
        Window::Options window;
        window.Width = cmd.windowWidth;
        window.Height = cmd.windowHeight;
        window.Fullscreen = cmd.fullscreen;
        render = RenderSystem::Create(app, window);
        if (!render) {
            std::fprintf(stderr, "menagerie: cannot open a window (see above); run with --headless --seconds S\n");
            return 3;
        }
        desktopInput = std::make_unique<DesktopInput>(*render);
        // Presses reach the interface's widgets once the input has been sampled for the frame.
        app.AddHook(FrameStage::PlatformEvents, [&] {
            interfaceEvents.Process(Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                                    Input::PointerPosition());
        }, 50);
        std::string iconError;
        if (!render->Interface().LoadIconTable((ContentDir() / "config" / "icons.json").string(), iconError))
            Log::Warning("menagerie: " + iconError + "; icons are drawn as plain blocks");
        windowGraphics = std::make_unique<WindowGraphics>(render->GetWindow());
        GameManager::InstallGraphics(windowGraphics.get());
        // Sound is part of the windowed game; without a device the game plays on silently.
        audio = std::make_unique<SdlAudioBackend>();
        // (The backend has said why when it cannot open.)
        if (std::string audioError; audio->Open(ContentDir() / "config" / "sounds.json", audioError)) {
            Audio::Install(audio.get());
        } else {
            Log::Info("menagerie: playing without sound");
            audio.reset();
        }
    }
    if (cmd.zone) GameManager::OverrideStartZone(static_cast<GameplayScene>(*cmd.zone));
    GameHost host({ContentDir(), dataDir, "splash"});
    if (std::string startError; !host.Start(startError)) {
        std::fprintf(stderr, "menagerie: %s\n", startError.c_str());
        return 1;
    }

    // Headless runs and screenshots go by the fixed delta, as fast as the machine allows; a
    // person playing gets real time.
    const bool realTime = render && cmd.screenshotPath.empty();

    const double seconds = cmd.seconds.value_or(1e300);
    FrameStats stats;
    int64_t frames = 0;
    auto last = std::chrono::steady_clock::now();
    while (!interrupted && !app.QuitRequested() && app.NextFrameEndsBy(seconds)) {
        auto start = std::chrono::steady_clock::now();
        if (render && !cmd.screenshotPath.empty() &&
            !app.NextFrameEndsBy(seconds - app.FixedDeltaTime()))
            render->RequestScreenshot(cmd.screenshotPath);
        if (realTime) {
            // Long stalls (a dragged window) count as one slow frame, not a jump in the game.
            float delta = std::chrono::duration<float>(start - last).count();
            app.Frame(std::clamp(delta, 0.001f, 0.1f));
        } else {
            app.Frame();
        }
        last = start;
        auto end = std::chrono::steady_clock::now();
        stats.Add(std::chrono::duration<double, std::micro>(end - start).count());
        ++frames;
    }
    if (render && !cmd.screenshotPath.empty() && !render->LastScreenshotWritten()) {
        std::fprintf(stderr, "menagerie: the screenshot '%s' could not be written\n", cmd.screenshotPath.c_str());
        app.Quit();
        return 1;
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
        const auto& data = *gameplay->Data();
        report["money"] = data.Money;
        report["progressLevel"] = data.UnlockProgressLevel;
        report["tutorialFinished"] = data.TutorialFinished;
        const std::vector<Site*> sites = gameplay->Sites();
        report["sitesRegistered"] = sites.size();
        report["enclosures"] = std::count_if(sites.begin(), sites.end(),
                                             [](const Site* s) { return s->SiteType() == SiteType::Zoo; });
        int animals = 0;
        for (const auto& [id, zoo] : data.ZooSiteDataLookup())
            if (zoo && zoo->SiteUnlockState.Unlocked) animals += zoo->AnimalCount;
        report["animals"] = animals;
    }
    if (render) AddScreenReport(report);
    return WriteReport(cmd.reportPath, report) ? 0 : 1;
}
