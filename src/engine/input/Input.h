#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/IInputSource.h"

// The input of one application: sampled from its sources once per frame, in step 2, so that the
// whole frame reads the same values. Made and hooked into the frame on first use.
//
// Several sources may feed at once: on each axis the one pushed furthest wins; the first source
// that has a pointer provides it.
class InputSystem {
public:
    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The input of the current application; null when none runs.
    static InputSystem* Current();

    IInputSource* AddSource(std::unique_ptr<IInputSource> source);
    void RemoveSource(const IInputSource* source);
    size_t SourceCount() const { return sources.size(); }

    // Step 2 of the frame.
    void Sample(double gameTime);

    // "Horizontal" or "Vertical"; any other name reads 0 (with one warning per name).
    float GetAxis(std::string_view name);
    float Horizontal() const { return horizontal; }
    float Vertical() const { return vertical; }

    bool HasPointer() const { return current.HasPointer; }
    glm::vec2 PointerPosition() const { return current.PointerPosition; }
    bool PointerDown() const { return pointerDown; }
    bool PointerHeld() const { return current.PointerHeld; }
    bool PointerUp() const { return pointerUp; }
    // The back key went down this frame.
    bool BackPressed() const { return current.BackPressed; }

    // Drops the stick as if the finger had slipped off: the axes read 0 until it is let go and
    // worked again.
    void ReleaseJoystick();
    bool IsJoystickReleased() const { return released; }
    // A hidden joystick cannot be worked: its axes read 0 until it is shown again.
    void SetJoystickVisible(bool visible);
    bool IsJoystickVisible() const { return visible; }

private:
    std::vector<std::unique_ptr<IInputSource>> sources;
    InputState current;
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool previousHeld = false;
    bool pointerDown = false;
    bool pointerUp = false;
    bool released = false;
    bool visible = true;
    std::set<std::string, std::less<>> warnedAxes;
};

// The static face of the current application's input, for game code.
class Input {
public:
    static float GetAxis(std::string_view name);
    static bool HasPointer();
    static glm::vec2 PointerPosition();
    // Pressed, held or released during this frame.
    static bool PointerDown();
    static bool PointerHeld();
    static bool PointerUp();
    static bool BackPressed();

    static void ReleaseJoystick();
    static void SetJoystickVisible(bool visible);
    static bool IsJoystickVisible();

    // Adds a source to the current application's input; null (and an error) without one.
    static IInputSource* AddSource(std::unique_ptr<IInputSource> source);
    static void RemoveSource(const IInputSource* source);
};
