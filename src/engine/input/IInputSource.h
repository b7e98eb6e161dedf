#pragma once

#include <glm/glm.hpp>

// What one source sees in one frame. Sources fill in only what they have.
struct InputState {
    // The on-screen joystick, in [-1, 1]: right and up are positive.
    float Horizontal = 0.0f;
    float Vertical = 0.0f;
    // A key, stick or finger is working the joystick; letting go is what ends a release.
    bool StickEngaged = false;

    // The primary pointer (first touch or the left mouse button), in screen pixels.
    bool HasPointer = false;
    glm::vec2 PointerPosition{0.0f};
    bool PointerHeld = false;
    // Presses and releases since the last sample, so a tap shorter than a frame is not lost.
    bool PointerPressed = false;
    bool PointerReleased = false;

    // The back key (Escape, or a device's back button) went down since the last sample.
    bool BackPressed = false;
};

// Something that feeds input: the keyboard, a gamepad, touch, a script. Sampled once per frame
// in the platform step, with the frame's game time.
class IInputSource {
public:
    virtual ~IInputSource() = default;
    virtual void Sample(double gameTime, InputState& state) = 0;
};
