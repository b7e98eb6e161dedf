#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/IInputSource.h"
#include "engine/input/PointerJoystickSource.h"

// Feeds the joystick and the pointer from a script (tests, tools, `--input-script FILE`), one
// line per change, in game time:
//   time_seconds horizontal vertical                     the joystick from then on
//   time_seconds tap x y                                 a tap at a point
//   time_seconds drag from_x from_y to_x to_y seconds    a press at `from` dragged to `to`
// '#' starts a comment; blank lines are allowed. Times must not go backwards.
//
// Joystick lines: each line's values hold until the next line's time; before the first line the
// stick rests. Values are clamped to [-1, 1]; two lines at one time: the later wins. The stick
// counts as worked whenever either value is not zero.
//
// Pointer lines: points are fractions of the screen from its top-left corner (x across, y down,
// each in [0, 1]), so one script works at any window size; they become screen points with the
// screen's size in the frame they act in. A tap presses on the first frame at or after its time
// and lets go at the same point on the next frame. A drag presses at `from` on the first frame at
// or after its time, moves the pointer towards `to` frame by frame over its seconds, is at `to` on
// the first frame at or after its end and lets go there on the frame after. Each pointer line
// must come after the one before has ended (a tap ends at its own time); one that comes while the
// one before is still letting go waits for the next frame. The pointer is the game's primary
// pointer while a press lasts and acts as a finger does: a press on the interface is the
// interface's, and a drag that starts anywhere else works the floating joystick.
class ScriptedInputSource final : public IInputSource {
public:
    struct Key {
        double Time = 0.0;
        float Horizontal = 0.0f;
        float Vertical = 0.0f;
    };
    enum class GestureKind { Tap, Drag };
    struct Gesture {
        GestureKind Kind = GestureKind::Tap;
        double Time = 0.0;
        // Fractions of the screen from its top-left corner; a tap's `To` is its `From`.
        glm::vec2 From{0.0f};
        glm::vec2 To{0.0f};
        double Seconds = 0.0;  // drags only
        int Line = 0;          // in the script, for messages; 0 when made in code
    };

    explicit ScriptedInputSource(std::vector<Key> keys, std::vector<Gesture> gestures = {});

    // A script is a few lines a second of play; anything far larger is not one.
    static constexpr size_t MaxBytes = 64 * 1024 * 1024;
    static constexpr size_t MaxLineLength = 4096;

    // Reads a script file or a pipe (anything else, such as a folder or a device, is refused).
    // On a bad file: null, and `error` says what is wrong as "FILE:LINE: ..." (nothing is
    // logged; the caller decides how to report it). A pipe may keep the reader waiting for its
    // writer: `stop` is asked every tenth of a second and ends the wait with an error.
    static std::unique_ptr<ScriptedInputSource> FromFile(const std::string& path,
                                                         std::string& error,
                                                         const std::function<bool()>& stop = {});
    // The same for text at hand; `name` stands for the file in messages.
    static std::unique_ptr<ScriptedInputSource> FromText(std::string_view text,
                                                         std::string_view name, std::string& error);

    // The screen the pointer lines act on, in pixels, asked each frame; without one they act on
    // a 1080 x 1920 screen.
    using ScreenSize = std::function<glm::vec2()>;
    void SetScreen(ScreenSize size) { screen = std::move(size); }
    // What keeps a press from the joystick, as for the window's own pointer.
    void SetPressFilter(PointerJoystickSource::PressFilter filter);

    // Pointer lines play frame by frame, so frames are sampled in the order of their times.
    void Sample(double gameTime, InputState& state) override;
    const std::vector<Key>& Keys() const { return keys; }
    const std::vector<Gesture>& Gestures() const { return gestures; }
    // The joystick values in force at `gameTime`.
    Key At(double gameTime) const;

private:
    glm::vec2 ScreenPoint(glm::vec2 fraction, glm::vec2 screenSize) const;
    void PlayPointer(double gameTime, glm::vec2 screenSize);

    std::vector<Key> keys;
    std::vector<Gesture> gestures;
    ScreenSize screen;
    glm::vec2 screenSize{1080.0f, 1920.0f};
    PointerJoystickSource finger;

    // The gesture being played is the one before `nextGesture`.
    size_t nextGesture = 0;
    bool pressing = false;
    double pressedAt = 0.0;
    bool atEnd = false;
    bool liftedThisFrame = false;
};
