#include "app/GameRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ContentPaths.h"
#include "app/RunReport.h"
#include "app/WindowGraphics.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIScreen.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/flow/GameManager.h"
#include "game/persistence/Database.h"
#include "game/startup/GameHost.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) { stopRequested = 1; }

// The window, its input and its sound, for a run that is not headless.
struct Desktop {
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<DesktopInput> input;
    std::unique_ptr<WindowGraphics> graphics;
    std::unique_ptr<SdlAudioBackend> audio;
};

bool OpenDesktop(Application& app, const CommandLine& command, const std::filesystem::path& content,
                 Desktop& desktop) {
    Window::Options window;
    window.Width = command.windowWidth;
    window.Height = command.windowHeight;
    window.Fullscreen = command.fullscreen;
    desktop.render = RenderSystem::Create(app, window);
    if (!desktop.render) return false;
    desktop.input = std::make_unique<DesktopInput>(*desktop.render);
    std::string iconError;
    if (!desktop.render->Interface().LoadIconTable((content / "config" / "icons.json").string(),
                                                   iconError))
        Log::Warning("menagerie: " + iconError + "; icons are drawn as plain blocks");
    desktop.graphics = std::make_unique<WindowGraphics>(desktop.render->GetWindow());
    GameManager::InstallGraphics(desktop.graphics.get());
    // Sound is part of the windowed game; without a device the game plays on silently (the
    // backend has said why).
    desktop.audio = std::make_unique<SdlAudioBackend>();
    if (std::string audioError;
        desktop.audio->Open(content / "config" / "sounds.json", audioError)) {
        Audio::Install(desktop.audio.get());
    } else {
        Log::Info("menagerie: playing without sound");
        desktop.audio.reset();
    }
    return true;
}
}  // namespace

void InstallStopSignals() {
    stopRequested = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);
}

bool StopRequested() { return stopRequested != 0; }

void ConnectInterfaceEvents(Application& app, UIEventSystem& events) {
    // After the input's own sampling in the same step, whichever was hooked first.
    app.AddHook(
        FrameStage::PlatformEvents,
        [&events] {
            events.Process(Input::PointerDown(), Input::PointerHeld(), Input::PointerUp(),
                           Input::PointerPosition());
        },
        50);
}

void ConnectScriptedPointer(ScriptedInputSource& script) {
    script.SetScreen([] { return UIScreen::Size(); });
    script.SetPressFilter(&DesktopInput::PressBelongsElsewhere);
}

int RunGame(const CommandLine& command) {
    const std::string dataDir =
        command.dataDir.empty() ? ContentPaths::DefaultDataDirectory() : command.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "menagerie: cannot create the data directory '%s': %s\n",
                     dataDir.c_str(), ec.message().c_str());
        return 1;
    }
    std::string tried;
    const std::filesystem::path content = ContentPaths::ContentDirectory(tried);
    if (content.empty()) {
        std::fprintf(stderr, "menagerie: the game's data (a folder with config/) is not in %s\n",
                     tried.c_str());
        return 1;
    }

    InstallStopSignals();
    Application::Options options;
    if (command.seed) options.seed = *command.seed;
    Application app(options);

    if (command.autoplay) Input::AddSource(std::make_unique<AutoPlayer>(options.seed));
    if (!command.inputScript.empty()) {
        std::string scriptError;
        std::unique_ptr<ScriptedInputSource> script =
            ScriptedInputSource::FromFile(command.inputScript, scriptError, StopRequested);
        if (!script) {
            std::fprintf(stderr, "menagerie: %s\n", scriptError.c_str());
            return 2;
        }
        ConnectScriptedPointer(*script);
        Input::AddSource(std::move(script));
    }

    // A window unless asked to run headless; the game itself is the same either way.
    Desktop desktop;
    // Whatever way the run ends, the game's services stop pointing at the window and the mixer
    // before those close.
    struct Uninstall {
        ~Uninstall() {
            Audio::Install(nullptr);
            GameManager::InstallGraphics(nullptr);
        }
    } uninstall;
    if (!command.headless && !OpenDesktop(app, command, content, desktop)) {
        std::fprintf(
            stderr,
            "menagerie: cannot open a window (see above); run with --headless --seconds S\n");
        return 3;
    }
    // A headless run lays its interface out, and takes scripted and autoplayed taps, on a screen
    // the size of the window it would have had.
    if (command.headless)
        UIScreen::SetSize(
            {static_cast<float>(command.windowWidth), static_cast<float>(command.windowHeight)});
    if (command.zone) GameManager::OverrideStartZone(static_cast<GameplayScene>(*command.zone));
    GameHost host({content, dataDir, "splash"});
    if (std::string startError; !host.Start(startError)) {
        std::fprintf(stderr, "menagerie: %s\n", startError.c_str());
        return 1;
    }

    RenderSystem* render = desktop.render.get();
    const bool screenshot = render && !command.screenshotPath.empty();
    // Headless runs and screenshots go by the fixed delta, as fast as the machine allows; a
    // person playing gets real time.
    const bool realTime = render && !screenshot;
    const double seconds = command.seconds.value_or(1e300);
    FrameStats stats;
    int64_t frames = 0;
    auto last = std::chrono::steady_clock::now();
    while (!StopRequested() && !app.QuitRequested() && app.NextFrameEndsBy(seconds)) {
        const auto start = std::chrono::steady_clock::now();
        if (screenshot && !app.NextFrameEndsBy(seconds - app.FixedDeltaTime()))
            render->RequestScreenshot(command.screenshotPath);
        if (realTime) {
            // Long stalls (a dragged window) count as one slow frame, not a jump in the game.
            const float delta = std::chrono::duration<float>(start - last).count();
            app.Frame(std::clamp(delta, 0.001f, 0.1f));
        } else {
            app.Frame();
        }
        last = start;
        stats.Add(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        ++frames;
    }
    if (screenshot && !render->LastScreenshotWritten()) {
        std::fprintf(stderr, "menagerie: the screenshot '%s' could not be written\n",
                     command.screenshotPath.c_str());
        app.Quit();
        return 1;
    }
    if (Faunel::Data::Database::TraceSaves()) Log::Info("menagerie: quitting");
    app.Quit();
    // Broken content found during the run (a zone that did not build) fails it like a broken
    // configuration at the start; the line saying why has been logged.
    const bool contentBroken = !Faunel::Data::Database::SavesRefusedBecause().empty();
    const nlohmann::json report =
        RunReport::Build(Time::Seconds(), frames, stats, render != nullptr);
    const bool saved = host.Shutdown();
    if (!saved)
        std::fprintf(stderr,
                     "menagerie: the game could not be saved to '%s' (see above); what happened "
                     "since the last save is lost\n",
                     dataDir.c_str());
    return RunReport::Write(command.reportPath, report) && !contentBroken && saved ? 0 : 1;
}
