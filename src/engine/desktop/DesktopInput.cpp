/*
 * Turns window events into input for a keyboard, a gamepad and a pointer source. The constructor
 * hands the three sources to Input and keeps plain pointers to them, then registers a window
 * listener and creates the overlay. Events pass through OnWindowEvent: keys go to OnKey, and other
 * raw events are offered to the gamepad first and then to the pointer. The overlay asks Joystick()
 * for its view, so the game's hidden and released states are read when needed, not stored here.
 */
#include "engine/desktop/DesktopInput.h"

#include <SDL.h>

#include <memory>

#include "engine/input/GamepadInputSource.h"
#include "engine/input/Input.h"
#include "engine/input/KeyboardInputSource.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIHitTest.h"

namespace {
// Hands ownership to Input but keeps the concrete type, which the cast restores from what
// AddSource returns.
template <typename T>
T* Add(std::unique_ptr<T> source) {
    return static_cast<T*>(Input::AddSource(std::move(source)));
}

bool JoystickHidden() {
    const InputSystem* input = InputSystem::Current();
    // With no current input system the joystick counts as not hidden.
    return input && !input->IsJoystickVisible();
}

// Released by the game: the axes read 0 until the finger lifts, so the knob is not drawn either.
bool JoystickReleased() {
    const InputSystem* input = InputSystem::Current();
    return input && input->IsJoystickReleased();
}
}  // namespace

DesktopInput::DesktopInput(RenderSystem& renderSystem) : render(renderSystem) {
    keyboard = Add(std::make_unique<KeyboardInputSource>());
    gamepad = Add(std::make_unique<GamepadInputSource>());
    pointer = Add(std::make_unique<PointerJoystickSource>());
    if (pointer) {
        const Window& window = render.GetWindow();
        // Window size and drawable size differ on high-density displays, so the pointer source is
        // given both.
        pointer->SetScreen({window.Width(), window.Height()},
                           {window.DrawableWidth(), window.DrawableHeight()});
        pointer->SetPressFilter(&DesktopInput::PressBelongsElsewhere);
    }
    listener = render.AddEventListener([this](const WindowEvent& event) { OnWindowEvent(event); });
    overlay =
        std::make_unique<JoystickOverlay>(render.GetApplication(), [this] { return Joystick(); });
}

DesktopInput::~DesktopInput() {
    // The overlay and the listener both call back into this object, so they go before the sources
    // they would reach.
    overlay.reset();
    render.RemoveEventListener(listener);
    // Controllers are closed while SDL still runs, not when the application's input goes.
    Input::RemoveSource(keyboard);
    Input::RemoveSource(gamepad);
    Input::RemoveSource(pointer);
}

bool DesktopInput::PressBelongsElsewhere(glm::vec2 screenPoint) {
    // Presses on the interface are the interface's; with the joystick off nothing starts it.
    return JoystickHidden() || UIHitTest::HasElementAtPosition(screenPoint);
}

PointerJoystickSource::View DesktopInput::Joystick() const {
    PointerJoystickSource::View view = pointer ? pointer->GetView() : PointerJoystickSource::View{};
    // Only visibility is overridden; the rest of the view stays as the source reports it.
    if (JoystickHidden() || JoystickReleased()) view.Visible = false;
    return view;
}

void DesktopInput::OnWindowEvent(const WindowEvent& event) {
    switch (event.Kind) {
        case WindowEventKind::FocusLost:
        case WindowEventKind::Minimised:
            // Key and button releases may not arrive while the window lacks focus, so held input
            // would otherwise stick.
            if (keyboard) keyboard->ReleaseAll();
            if (gamepad) gamepad->ReleaseAll();
            if (pointer) pointer->Release();
            return;
        case WindowEventKind::Resized:
            if (pointer) {
                const Window& window = render.GetWindow();
                // The event supplies the new drawable size, the window its size in window units.
                pointer->SetScreen({window.Width(), window.Height()}, {event.Width, event.Height});
            }
            return;
        case WindowEventKind::Input:
            break;
        default:
            return;
    }
    if (!event.Raw) return;
    const SDL_Event& e = *event.Raw;
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        OnKey(e);
        return;
    }
    // An event the gamepad has handled is not passed on to the pointer.
    if (gamepad && gamepad->HandleEvent(e)) return;
    if (pointer) pointer->HandleEvent(e);
}

void DesktopInput::OnKey(const SDL_Event& e) {
    const bool down = e.type == SDL_KEYDOWN;
    using D = KeyboardInputSource::Direction;
    auto set = [&](D direction) {
        if (keyboard) keyboard->SetKey(direction, down);
    };
    // Scancodes name physical keys, so the WASD block keeps its position on other keyboard
    // layouts.
    switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_A:
        case SDL_SCANCODE_LEFT:
            set(D::Left);
            break;
        case SDL_SCANCODE_D:
        case SDL_SCANCODE_RIGHT:
            set(D::Right);
            break;
        case SDL_SCANCODE_W:
        case SDL_SCANCODE_UP:
            set(D::Up);
            break;
        case SDL_SCANCODE_S:
        case SDL_SCANCODE_DOWN:
            set(D::Down);
            break;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            // Key repeats are ignored, so holding the key sends one back press.
            if (down && !e.key.repeat && keyboard) keyboard->PressBack();
            break;
        case SDL_SCANCODE_F11:
            // Without the repeat check, holding F11 would keep flipping the mode.
            if (down && !e.key.repeat) {
                Window& window = render.GetWindow();
                window.SetFullscreen(!window.IsFullscreen());
            }
            break;
        default:
            break;
    }
}
