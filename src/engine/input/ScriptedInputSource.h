#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/IInputSource.h"

// Feeds the joystick from a script (tests, `--input-script FILE`): one line per change,
//   time_seconds horizontal vertical
// in game time. Each line's values hold until the next line's time; before the first line the
// stick rests. Values are clamped to [-1, 1]; '#' starts a comment; blank lines are allowed.
// Times must not go backwards; two lines at one time: the later wins. The stick counts as
// worked whenever either value is not zero.
class ScriptedInputSource final : public IInputSource {
public:
    struct Key {
        double Time = 0.0;
        float Horizontal = 0.0f;
        float Vertical = 0.0f;
    };

    explicit ScriptedInputSource(std::vector<Key> keys);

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

    void Sample(double gameTime, InputState& state) override;
    const std::vector<Key>& Keys() const { return keys; }
    // The values in force at `gameTime`.
    Key At(double gameTime) const;

private:
    std::vector<Key> keys;
};
