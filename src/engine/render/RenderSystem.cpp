/*
 * Ties the window, the scene renderer and the interface renderer to the application's frame
 * stages. Create opens the window before initialising the renderers, which need its GL context,
 * then installs callbacks that hold the system's address. One hook polls events and refreshes the
 * interface size, the other draws and presents. Events become quit, focus and pause calls on the
 * application before they reach the listeners.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIScreen.h"

std::unique_ptr<RenderSystem> RenderSystem::Create(Application& app,
                                                   const Window::Options& options) {
    std::unique_ptr<RenderSystem> system(new RenderSystem(app));
    if (!system->window.Open(options)) return nullptr;
    if (!system->renderer.Init() || !system->interfaceRenderer.Init()) return nullptr;
    // The callbacks keep this raw address, which does not change when the unique_ptr is handed to
    // the caller.
    RenderSystem* self = system.get();
    self->window.SetEventCallback([self](const WindowEvent& e) { self->OnWindowEvent(e); });
    self->hooks.push_back(app.AddHook(FrameStage::PlatformEvents, [self] {
        self->window.PollEvents();
        self->UpdateScreen();
    }));
    UIScreen::SetProjection([self](const glm::vec3& world, glm::vec2& screen) {
        const Camera* camera = Camera::Shown();
        if (!camera) return false;
        const glm::vec3 viewport = camera->WorldToViewportPoint(world);
        if (viewport.z < 0.0f) return false;
        // Viewport units become interface units here: (0.5, 0.25) on a 1920 by 1080 screen gives
        // (960, 270).
        screen = glm::vec2(viewport) * UIScreen::Size();
        return true;
    });
    // Gives the interface a size before the first poll has run.
    self->UpdateScreen();
    self->hooks.push_back(app.AddHook(FrameStage::Render, [self] { self->RenderFrame(); }));
    Log::Info("Render: " + self->window.VideoDriver() + ", OpenGL " + self->window.GlVersion() +
              ", " + std::to_string(self->window.Multisamples()) + "x multisampling");
    return system;
}

RenderSystem::~RenderSystem() {
    // The hooks capture this object, so they go first; the window closes last because freeing GL
    // objects needs its context.
    for (Application::HookId id : hooks) app.RemoveHook(id);
    UIScreen::SetProjection({});
    interfaceRenderer.Shutdown();
    renderer.Shutdown();
    window.Close();
}

int RenderSystem::AddEventListener(Listener listener) {
    if (!listener) {
        Log::Warning("RenderSystem.AddEventListener: empty listener ignored");
        return 0;
    }
    listeners.emplace_back(nextListener, std::move(listener));
    // Ids count up from 1, which leaves 0 free to mean that nothing was added.
    return nextListener++;
}

void RenderSystem::RemoveEventListener(int id) {
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void RenderSystem::OnWindowEvent(const WindowEvent& event) {
    switch (event.Kind) {
        case WindowEventKind::Quit:
            Application::RequestQuit();
            break;
        case WindowEventKind::FocusGained:
            app.SetFocused(true);
            break;
        case WindowEventKind::FocusLost:
            app.SetFocused(false);
            break;
        // A minimised desktop game is what a phone game sent to the background is.
        case WindowEventKind::Minimised:
            app.SetPaused(true);
            break;
        case WindowEventKind::Restored:
            app.SetPaused(false);
            break;
        default:
            break;
    }
    // Copied: a listener may remove itself.
    auto snapshot = listeners;
    // A listener removed by an earlier one still gets this event, and one added during the loop
    // first hears the next.
    for (auto& [id, listener] : snapshot) listener(event);
}

void RenderSystem::RequestScreenshot(std::string path) {
    if (path.empty()) {
        Log::Warning("RenderSystem.RequestScreenshot: empty path ignored");
        return;
    }
    screenshotPath = std::move(path);
}

void RenderSystem::RenderFrame() {
    if (!window.IsOpen() || !renderer.IsReady()) return;
    // Nothing to see while minimised, except a screenshot someone is waiting for.
    if (window.IsMinimised() && screenshotPath.empty()) return;
    int width = window.DrawableWidth(), height = window.DrawableHeight();
    renderer.Stats() = {};
    std::vector<Camera*> cameras = Camera::AllCameras();
    if (cameras.empty()) {
        // Normal for the frames a scene takes to load; worth one line when it lasts.
        if (++framesWithoutCamera == FramesBeforeNoCameraWarning)
            Log::Warning("Render: no enabled camera for " +
                         std::to_string(FramesBeforeNoCameraWarning) +
                         " frames; only the interface is drawn");
        renderer.ClearFrame(width, height, Color::Black());
    } else {
        // Rearms the warning, which is logged on exactly the 180th drawn frame in a row without a
        // camera and not repeated until one has appeared.
        framesWithoutCamera = 0;
    }
    for (Camera* camera : cameras) renderer.RenderCamera(app.GetWorld(), *camera, width, height);
    RenderInterface(width, height);
    // Capture reads the back buffer, whose contents are undefined after the swap, so this precedes
    // Present. The path is cleared even if writing fails, so a request is tried once.
    if (!screenshotPath.empty()) {
        lastScreenshot = Screenshot::Capture(width, height);
        lastScreenshotWritten = Screenshot::WritePng(screenshotPath, lastScreenshot);
        screenshotPath.clear();
    }
    window.Present();
}

void RenderSystem::UpdateScreen() {
    const int width = window.DrawableWidth(), height = window.DrawableHeight();
    // A zero size is skipped, so the interface keeps its last usable one.
    if (width > 0 && height > 0) UIScreen::SetSize({float(width), float(height)});
}

void RenderSystem::RenderInterface(int width, int height) {
    UIDrawOrder::Collect(interfaceItems);
    interfaceGeometry.Build(interfaceItems, interfaceResources);
    Camera* shown = Camera::Shown();
    const glm::mat4 viewProjection = shown ? shown->ViewProjectionMatrix() : glm::mat4(1.0f);
    // With no camera shown the matrix pointer is null, and the identity above goes unused.
    interfaceRenderer.Draw(interfaceGeometry, shown ? &viewProjection : nullptr, width, height);
    renderer.Stats().DrawCalls += interfaceRenderer.DrawCalls();
}
