#pragma once

#include "engine/render/Window.h"
#include "game/flow/GameManager.h"

// The graphics mode on a desktop window: the frame-rate target is the window's frame cap. The
// picture is always drawn at the window's own size, and full screen stays the player's choice
// (F11, --fullscreen): a settings change never resizes or takes over the desktop.
class WindowGraphics final : public IGraphicsSettings {
public:
    explicit WindowGraphics(Window& window) : window(window) {}
    int ScreenWidth() const override { return window.DrawableWidth(); }
    int ScreenHeight() const override { return window.DrawableHeight(); }
    int NativeWidth() const override { return window.DrawableWidth(); }
    int NativeHeight() const override { return window.DrawableHeight(); }
    void SetTargetFrameRate(int framesPerSecond) override {
        window.SetFrameRateCap(framesPerSecond);
    }
    void SetResolution(int, int, bool) override {}

private:
    Window& window;
};
