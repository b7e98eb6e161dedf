/*
 * Turns held direction keys into joystick axes that ramp over time. SetKey and PressBack record
 * key changes, and Sample moves the axes toward the held direction by the game time passed since
 * the previous sample.
 */
#include "engine/input/KeyboardInputSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

void KeyboardInputSource::SetKey(Direction direction, bool isHeld) {
    held[static_cast<int>(direction)] = isHeld;
}

void KeyboardInputSource::ReleaseAll() {
    for (bool& h : held) h = false;
}

namespace {
float Toward(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}
}  // namespace

void KeyboardInputSource::Sample(double gameTime, InputState& state) {
    // The first sample, or a clock that went backwards, counts as no time passed.
    const float dt = lastTime < 0.0 ? 0.0f : static_cast<float>(std::max(0.0, gameTime - lastTime));
    lastTime = gameTime;
    state.BackPressed = std::exchange(backPressed, false);
    float targetX = (held[1] ? 1.0f : 0.0f) - (held[0] ? 1.0f : 0.0f);
    float targetY = (held[2] ? 1.0f : 0.0f) - (held[3] ? 1.0f : 0.0f);
    // Diagonals push as far as a stick can: onto the unit circle, not past it.
    if (targetX != 0.0f && targetY != 0.0f) {
        targetX *= 0.70710678f;
        targetY *= 0.70710678f;
    }
    // A 0.03 s frame gives a step of 0.25, so a full push takes four such frames.
    const float step = dt / RampSeconds;
    horizontal = Toward(horizontal, targetX, step);
    vertical = Toward(vertical, targetY, step);
    if (horizontal == 0.0f && vertical == 0.0f) return;
    state.Horizontal = horizontal;
    state.Vertical = vertical;
    // Follows the keys, not the eased axes: easing back to rest already counts as let go.
    state.StickEngaged = targetX != 0.0f || targetY != 0.0f;
}
