/*
 * Turns mouse and finger events into a primary pointer and a floating joystick. HandleEvent picks
 * one pointer to follow, converts its position to screen points and passes it to Press, Move or
 * Lift, which callers may also use directly. Press fixes the base, Move shifts the position, and
 * Axes derives the stick from the difference, so no axis value is stored. Presses and releases are
 * remembered until the next Sample reports them.
 */
#include "engine/input/PointerJoystickSource.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

PointerJoystickSource::PointerJoystickSource() : PointerJoystickSource(Options{}) {}

PointerJoystickSource::PointerJoystickSource(Options opts) : options(opts) {
    if (!std::isfinite(options.RadiusFraction) || options.RadiusFraction <= 0.0f)
        options.RadiusFraction = Options{}.RadiusFraction;
    // A radius of at least 1 pixel keeps the division in Axes valid; NaN ends up here too.
    if (!std::isfinite(options.MinRadius) || options.MinRadius < 1.0f) options.MinRadius = 1.0f;
}

void PointerJoystickSource::SetScreen(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // A minimised window can report 0 x 0; keep the last real size rather than divide by it.
    if (windowSize.x > 0 && windowSize.y > 0) window = windowSize;
    if (drawableSize.x > 0 && drawableSize.y > 0) drawable = drawableSize;
}

// Window y runs down and screen y runs up, hence the flip. With a 1280 x 720 window and a 2560 x
// 1440 drawable, (320, 180) becomes (640, 1440 - 360) = (640, 1080).
glm::vec2 PointerJoystickSource::FromWindow(int x, int y) const {
    const glm::vec2 scale = glm::vec2(drawable) / glm::vec2(window);
    return {static_cast<float>(x) * scale.x,
            static_cast<float>(drawable.y) - static_cast<float>(y) * scale.y};
}

// SDL gives touch positions as fractions from the top left: (0.25, 0.25) on a 1280 x 720 drawable
// becomes (320, 540).
glm::vec2 PointerJoystickSource::FromTouch(float x, float y) const {
    return {x * static_cast<float>(drawable.x), (1.0f - y) * static_cast<float>(drawable.y)};
}

// A 720 pixel shorter side gives 64.8; a 200 pixel one would give 18 and is raised to the default
// minimum of 24.
float PointerJoystickSource::Radius() const {
    const float shorter = static_cast<float>(std::min(drawable.x, drawable.y));
    return std::max(options.MinRadius, shorter * options.RadiusFraction);
}

bool PointerJoystickSource::IsPrimaryFinger(const SDL_Event& event) const {
    return primary == PointerKind::Finger && event.tfinger.touchId == touchId &&
           event.tfinger.fingerId == fingerId;
}

bool PointerJoystickSource::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as finger events; their mouse copies would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            const glm::vec2 point = FromWindow(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                // While one pointer is down, a press from another is ignored, so it cannot move
                // the base mid-drag.
                if (primary != PointerKind::None) return false;
                primary = PointerKind::Mouse;
                Press(point);
            } else {
                if (primary != PointerKind::Mouse) return false;
                Lift(point);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || primary == PointerKind::Finger)
                return false;
            // Runs with no button held as well, so the pointer position follows a hovering mouse.
            Move(FromWindow(event.motion.x, event.motion.y));
            return true;
        case SDL_FINGERDOWN:
            // A second finger, or the mouse's own copy of its presses (when SDL makes them).
            if (primary != PointerKind::None || event.tfinger.touchId == SDL_MOUSE_TOUCHID)
                return false;
            // Set before Press, which would otherwise claim the pointer for the mouse.
            primary = PointerKind::Finger;
            touchId = event.tfinger.touchId;
            fingerId = event.tfinger.fingerId;
            Press(FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERMOTION:
            if (!IsPrimaryFinger(event)) return false;
            Move(FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        case SDL_FINGERUP:
            if (!IsPrimaryFinger(event)) return false;
            Lift(FromTouch(event.tfinger.x, event.tfinger.y));
            return true;
        default:
            return false;
    }
}

void PointerJoystickSource::Press(glm::vec2 point) {
    if (primary == PointerKind::None) primary = PointerKind::Mouse;
    hasPointer = true;
    position = point;
    pressedSinceSample = true;
    // A filtered press still counts as a pointer press; it just leaves the joystick inactive until
    // the next Press.
    active = !(pressFilter && pressFilter(point));
    base = point;
}

void PointerJoystickSource::Move(glm::vec2 point) {
    hasPointer = true;
    position = point;
}

void PointerJoystickSource::Lift(glm::vec2 point) {
    // Without a press there is nothing to lift, so a stray call reports no release.
    if (primary == PointerKind::None) return;
    position = point;
    primary = PointerKind::None;
    releasedSinceSample = true;
    active = false;
}

// Unlike Lift, this has no new point, so the last position stands.
void PointerJoystickSource::Release() {
    if (primary != PointerKind::None) releasedSinceSample = true;
    primary = PointerKind::None;
    active = false;
}

// With a radius of 64.8, a drag of 32.4 to the right reads (0.5, 0), and one of 129.6 has length 2
// and is cut back to (1, 0).
glm::vec2 PointerJoystickSource::Axes() const {
    if (!active) return glm::vec2(0.0f);
    const glm::vec2 offset = (position - base) / Radius();
    const float length = glm::length(offset);
    return length > 1.0f ? offset / length : offset;
}

PointerJoystickSource::View PointerJoystickSource::GetView() const {
    View view;
    view.Radius = Radius();
    view.Visible = active;
    view.Base = base;
    view.Knob = active ? base + Axes() * view.Radius : base;
    return view;
}

void PointerJoystickSource::Sample(double, InputState& state) {
    state.HasPointer = hasPointer;
    state.PointerPosition = position;
    state.PointerHeld = primary != PointerKind::None;
    state.PointerPressed = pressedSinceSample;
    state.PointerReleased = releasedSinceSample;
    // Cleared before the early return, so a press the joystick did not take is also reported just
    // once.
    pressedSinceSample = releasedSinceSample = false;
    if (!active) return;
    const glm::vec2 axes = Axes();
    state.Horizontal = axes.x;
    state.Vertical = axes.y;
    // Set even while the finger rests on the base with both axes at 0, so a released joystick
    // stays released until the finger lifts.
    state.StickEngaged = true;
}
