#pragma once

#include <memory>

#include "engine/desktop/JoystickOverlay.h"
#include "engine/input/PointerJoystickSource.h"

class GamepadInputSource;
class KeyboardInputSource;
class RenderSystem;
struct WindowEvent;
union SDL_Event;

// The desktop's controls, all feeding the one on-screen joystick: WASD and the arrows (eased),
// game controllers (hot-plugged), and the mouse or touch as a floating joystick, which it draws
// where the drag started. F11 toggles full
// screen; losing focus lets go of everything. Made once the window is open; the sources go into
// the application's input, and come out again when this goes.
class DesktopInput {
public:
    explicit DesktopInput(RenderSystem& render);
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // What to draw of the pointer joystick, in UIScreen points. Hidden while the game has the
    // joystick switched off or released.
    PointerJoystickSource::View Joystick() const;
    const JoystickOverlay& Overlay() const { return *overlay; }

    void OnWindowEvent(const WindowEvent& event);

    // True when a press at this screen point is not the joystick's: it lands on the interface,
    // or the game has the joystick switched off. A scripted pointer follows the same rule.
    static bool PressBelongsElsewhere(glm::vec2 screenPoint);

private:
    void OnKey(const SDL_Event& e);

    RenderSystem& render;
    int listener = 0;
    KeyboardInputSource* keyboard = nullptr;
    GamepadInputSource* gamepad = nullptr;
    PointerJoystickSource* pointer = nullptr;
    std::unique_ptr<JoystickOverlay> overlay;
};
