#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>

#include "engine/input/IInputSource.h"

union SDL_Event;

// The on-screen joystick worked by the mouse or a finger, floating: it appears where a press
// starts, the knob follows the drag but stays within the joystick's radius, and the axes are
// the knob's offset over the radius (a half-pushed stick reads half). Lifting the finger or
// button, or the window losing focus, lets go: axes 0, joystick hidden.
//
// The same pointer is the game's primary pointer (the first finger down, or the left mouse
// button): its position, presses and releases go to the input system whether or not the
// joystick took them. A press that lands on the interface is the interface's: the joystick does
// not take it, and the drag that follows never moves the player.
//
// Positions are screen points: pixels of the drawable from its bottom-left corner, y up.
class PointerJoystickSource final : public IInputSource {
public:
    struct Options {
        // The joystick's radius as a share of the screen's shorter side, so it is the same size
        // under the thumb whatever the window's size or pixel density.
        float RadiusFraction = 0.09f;
        float MinRadius = 24.0f;  // pixels
    };
    // True when a press at this screen point belongs to something else (the interface, or a
    // joystick that is switched off) and must not start the joystick.
    using PressFilter = std::function<bool(glm::vec2 screenPoint)>;

    struct View {
        bool Visible = false;
        glm::vec2 Base{0.0f};  // where the drag started
        glm::vec2 Knob{0.0f};  // the drag point, clamped to the radius
        float Radius = 0.0f;
    };

    PointerJoystickSource();
    explicit PointerJoystickSource(Options options);

    // The window's size in its own units (what mouse events count in) and in drawable pixels.
    void SetScreen(glm::ivec2 windowSize, glm::ivec2 drawableSize);
    glm::ivec2 DrawableSize() const { return drawable; }
    void SetPressFilter(PressFilter filter) { pressFilter = std::move(filter); }

    // Mouse button, mouse motion and finger events; anything else is ignored. True when used.
    bool HandleEvent(const SDL_Event& event);
    // Lets go of everything, as when the window loses focus.
    void Release();

    // The same in screen points, for callers that have no SDL event.
    void Press(glm::vec2 screenPoint);
    void Move(glm::vec2 screenPoint);
    void Lift(glm::vec2 screenPoint);

    void Sample(double gameTime, InputState& state) override;

    View GetView() const;
    bool IsActive() const { return active; }
    glm::vec2 Axes() const;
    float Radius() const;

private:
    enum class PointerKind { None, Mouse, Finger };
    glm::vec2 FromWindow(int x, int y) const;
    glm::vec2 FromTouch(float x, float y) const;
    bool IsPrimaryFinger(const SDL_Event& event) const;

    Options options;
    PressFilter pressFilter;
    glm::ivec2 window{1280, 720};
    glm::ivec2 drawable{1280, 720};

    PointerKind primary = PointerKind::None;
    int64_t touchId = 0;
    int64_t fingerId = 0;
    bool hasPointer = false;
    glm::vec2 position{0.0f};
    bool pressedSinceSample = false;
    bool releasedSinceSample = false;

    bool active = false;
    glm::vec2 base{0.0f};
};
