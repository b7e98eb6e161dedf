#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UIRenderer.h"
#include "engine/render/Window.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIResources.h"

// The windowed build's picture: owns the window and the renderer, reads the window's events in
// the platform-events stage (quit, focus, minimise go to the application) and draws every
// enabled camera in the render stage. Headless runs never make one.
class RenderSystem {
public:
    // Opens the window and hooks into `app`; null (with one logged line) when there is no
    // usable display or OpenGL 3.3.
    static std::unique_ptr<RenderSystem> Create(Application& app,
                                                const Window::Options& options = {});
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    Window& GetWindow() { return window; }
    Application& GetApplication() { return app; }
    Renderer& GetRenderer() { return renderer; }
    // Sprites, icons and fonts of the interface.
    UIResources& Interface() { return interfaceResources; }
    const UIGeometry& InterfaceGeometry() const { return interfaceGeometry; }

    // Raw window events for the input layer and the game's own key bindings (F11 and such).
    using Listener = std::function<void(const WindowEvent&)>;
    int AddEventListener(Listener listener);
    void RemoveEventListener(int id);

    // The render stage: every enabled camera by depth, the interface over them, a pending
    // screenshot, then present.
    void RenderFrame();
    // Written from the next rendered frame, before it is shown.
    void RequestScreenshot(std::string path);
    bool ScreenshotPending() const { return !screenshotPath.empty(); }
    // The last frame read back for a screenshot.
    const FrameImage& LastScreenshot() const { return lastScreenshot; }
    bool LastScreenshotWritten() const { return lastScreenshotWritten; }

private:
    explicit RenderSystem(Application& app) : app(app) {}
    void OnWindowEvent(const WindowEvent& event);
    // The interface is laid out for the window's drawable size, and world-space canvases reach
    // the screen through the main camera.
    void UpdateScreen();
    void RenderInterface(int width, int height);

    Application& app;
    Window window;
    Renderer renderer;
    UIRenderer interfaceRenderer;
    UIResources interfaceResources;
    UIGeometry interfaceGeometry;
    std::vector<UIDrawItem> interfaceItems;
    std::vector<std::pair<int, Listener>> listeners;
    int nextListener = 1;
    std::vector<Application::HookId> hooks;
    std::string screenshotPath;
    FrameImage lastScreenshot;
    bool lastScreenshotWritten = false;
    static constexpr int FramesBeforeNoCameraWarning = 180;
    int framesWithoutCamera = 0;
};
