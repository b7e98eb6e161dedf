#pragma once

#include "engine/input/IInputSource.h"

// The joystick from held direction keys (WASD or the arrows, mapped by the window layer). The
// axes ease toward the held direction rather than jumping, so walking starts and stops the way
// a thumb on a stick would.
class KeyboardInputSource final : public IInputSource {
public:
    enum class Direction { Left, Right, Up, Down };
    void SetKey(Direction direction, bool held);
    void ReleaseAll();
    // The back key went down; told at the next sample.
    void PressBack() { backPressed = true; }
    void Sample(double gameTime, InputState& state) override;

    // Seconds from rest to a full push (and back).
    static constexpr float RampSeconds = 0.12f;

private:
    bool held[4] = {false, false, false, false};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    double lastTime = -1.0;
    bool backPressed = false;
};
