/*
 * Turns a text script into joystick values and pointer gestures, then plays them frame by frame.
 * Loading runs from FromFile, which checks and reads the bytes, to FromText, which cuts them into
 * lines and hands those with words on them to a LineReader; the first fault ends the load with
 * null and a message. Playback hangs on Sample, called once a frame with times that do not go
 * backwards: At looks up the stick by time alone, while PlayPointer keeps state between calls and
 * drives `finger`, whose own sample is then merged into the result.
 */
#include "engine/input/ScriptedInputSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Frame times are sums of float deltas, so a line at 1.0 s must not miss the frame that ends
// a hair before it.
constexpr double TimeTolerance = 1e-6;

// Takes the whole token or refuses it: "1.5x" fails because parsing stops short of the end, and
// "inf" or "nan" because from_chars reads them but the value is not finite. `out` may have been
// changed even when the answer is false.
bool ParseNumber(std::string_view token, double& out) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes no leading plus
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The tokens are views into `line`, so the text behind it must outlive them. A carriage return
// counts as a blank, so lines ending in CR LF give the same tokens as those ending in LF.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", t);
    return text;
}

float Fraction(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// How a line is written, for the message that says it is not.
constexpr const char* JoystickForm = "time_seconds horizontal vertical";
constexpr const char* TapForm = "time_seconds tap x y";
constexpr const char* DragForm = "time_seconds drag from_x from_y to_x to_y seconds";

}  // namespace

// Lists made in code come here without LineReader's checks, so they are brought into range and
// order again. At and PlayPointer go through the lists by time and need them sorted.
ScriptedInputSource::ScriptedInputSource(std::vector<Key> keys, std::vector<Gesture> gestures)
    : keys(std::move(keys)), gestures(std::move(gestures)) {
    for (Key& k : this->keys) {
        k.Horizontal = std::clamp(k.Horizontal, -1.0f, 1.0f);
        k.Vertical = std::clamp(k.Vertical, -1.0f, 1.0f);
    }
    // Stable, so that of two keys at one time the one given later stays later, which is the one At
    // picks.
    std::stable_sort(this->keys.begin(), this->keys.end(),
                     [](const Key& a, const Key& b) { return a.Time < b.Time; });
    for (Gesture& g : this->gestures) {
        g.From = {Fraction(g.From.x), Fraction(g.From.y)};
        // PlayPointer lifts at `To`, so a tap needs it equal to `From` to let go where it pressed.
        g.To = g.Kind == GestureKind::Tap ? g.From : glm::vec2(Fraction(g.To.x), Fraction(g.To.y));
        if (g.Kind == GestureKind::Tap || !std::isfinite(g.Seconds) || g.Seconds < 0.0)
            g.Seconds = 0.0;
    }
    std::stable_sort(this->gestures.begin(), this->gestures.end(),
                     [](const Gesture& a, const Gesture& b) { return a.Time < b.Time; });
}

// `error` doubles as the result of the read loop: a break with text in it means failure, and the
// end of the input clears it.
std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromFile(
    const std::string& path, std::string& error, const std::function<bool()>& stop) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": cannot be read";
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": is a folder, not an input script";
        return nullptr;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        error = path + ": is neither a file nor a pipe";
        return nullptr;
    }
    const std::string tooLarge =
        path + ": is larger than " + std::to_string(MaxBytes / (1024 * 1024)) + " MB";
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > MaxBytes) {
        error = tooLarge;
        return nullptr;
    }
    // Not blocking, so that a pipe whose writer never comes cannot hold off a stop signal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        if (stop && stop()) {
            error = path + ": reading was stopped";
            break;
        }
        pollfd waiting{fd, POLLIN, 0};
        // A non-blocking read from a pipe no one has opened for writing returns 0, just like the
        // end of the input, so reading waits until poll reports something. The 100 ms limit brings
        // the loop back to ask `stop`.
        const int ready = ::poll(&waiting, 1, 100);
        if (ready < 0 && errno != EINTR) {
            error = path + ": cannot be read";
            break;
        }
        if (ready <= 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            error = path + ": cannot be read";
            break;
        }
        if (got == 0) {
            // The caller's string may still hold an older message, which the test after the loop
            // would take for a failure.
            error.clear();
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        // Tested after each append, so the text passes the limit by at most one buffer before
        // reading stops.
        if (text.size() > MaxBytes) {
            error = tooLarge;
            break;
        }
    }
    ::close(fd);
    if (!error.empty()) return nullptr;
    return FromText(text, path, error);
}

namespace {

// One line of a script read into `keys` or `gestures`; empty when it is sound, else what is
// wrong with it.
struct LineReader {
    std::vector<ScriptedInputSource::Key>& keys;
    std::vector<ScriptedInputSource::Gesture>& gestures;
    // Time of the last accepted line of either kind; a refused line leaves it alone.
    double lastTime = 0.0;

    std::string Read(const std::vector<std::string_view>& tokens, int lineNumber) {
        const bool pointer = tokens.size() >= 2 && (tokens[1] == "tap" || tokens[1] == "drag");
        return pointer ? ReadGesture(tokens, lineNumber) : ReadKey(tokens);
    }

private:
    static std::string Found(size_t count) {
        return ", found " + std::to_string(count) + (count == 1 ? " value" : " values");
    }

    // An equal time passes, so two joystick lines may share one; of these At uses the later.
    std::string CheckTime(std::string_view token, double time) const {
        if (time < 0.0) return "the time " + Quote(token) + " is negative";
        if (time < lastTime) return "the time " + Quote(token) + " is earlier than the line before";
        return {};
    }

    std::string ReadKey(const std::vector<std::string_view>& tokens) {
        double values[3];
        // A word where the horizontal value goes is most likely a pointer line misspelt.
        if (tokens.size() >= 2 && !ParseNumber(tokens[1], values[1]))
            return Quote(tokens[1]) + " is neither a horizontal value nor 'tap' or 'drag'";
        if (tokens.size() != 3)
            return std::string("expected '") + JoystickForm + "'" + Found(tokens.size());
        static const char* const what[3] = {"time", "horizontal value", "vertical value"};
        for (size_t i = 0; i < 3; ++i)
            if (!ParseNumber(tokens[i], values[i]))
                return "the " + std::string(what[i]) + " " + Quote(tokens[i]) + " is not a number";
        if (std::string wrong = CheckTime(tokens[0], values[0]); !wrong.empty()) return wrong;
        lastTime = values[0];
        // Clamped as doubles before narrowing, since a value such as 1e300 does not fit a float. A
        // horizontal value of 3 is stored as 1.
        keys.push_back({values[0], float(std::clamp(values[1], -1.0, 1.0)),
                        float(std::clamp(values[2], -1.0, 1.0))});
        return {};
    }

    std::string ReadGesture(const std::vector<std::string_view>& tokens, int lineNumber) {
        using Gesture = ScriptedInputSource::Gesture;
        using Kind = ScriptedInputSource::GestureKind;
        const bool tap = tokens[1] == "tap";
        const size_t count = tap ? 4 : 7;
        if (tokens.size() != count)
            return std::string("expected '") + (tap ? TapForm : DragForm) + "'" +
                   Found(tokens.size());
        static const char* const tapWhat[4] = {"time", "", "x", "y"};
        static const char* const dragWhat[7] = {"time", "",     "from x",  "from y",
                                                "to x", "to y", "duration"};
        const char* const* what = tap ? tapWhat : dragWhat;
        double values[7] = {};
        for (size_t i = 0; i < count; ++i)
            if (i != 1 && !ParseNumber(tokens[i], values[i]))
                return "the " + std::string(what[i]) + " " + Quote(tokens[i]) + " is not a number";
        if (std::string wrong = CheckTime(tokens[0], values[0]); !wrong.empty()) return wrong;
        const size_t points = tap ? 4 : 6;
        for (size_t i = 2; i < points; ++i)
            if (values[i] < 0.0 || values[i] > 1.0)
                return "the " + std::string(what[i]) + " " + Quote(tokens[i]) +
                       " is not between 0 and 1 (points are fractions of the screen)";
        if (!tap && values[6] < 0.0) return "the duration " + Quote(tokens[6]) + " is negative";
        // Accepted gestures do not overlap, so comparing with the last one is enough. A drag at
        // 2.0 lasting 1.5 s ends at 3.5: a gesture at 3.5 is refused, one at 3.6 is taken.
        if (!gestures.empty()) {
            const Gesture& before = gestures.back();
            const double end = before.Time + before.Seconds;
            if (values[0] <= end) {
                if (before.Kind == Kind::Tap)
                    return "the time " + Quote(tokens[0]) +
                           " does not come after the tap on line " + std::to_string(before.Line) +
                           " (at " + Seconds(end) + " s)";
                return "the time " + Quote(tokens[0]) + " does not come after the drag on line " +
                       std::to_string(before.Line) + " has ended (at " + Seconds(end) + " s)";
            }
        }
        // Set to the start, not the end, so joystick lines may fall within a drag.
        lastTime = values[0];
        Gesture g;
        g.Kind = tap ? Kind::Tap : Kind::Drag;
        g.Time = values[0];
        g.From = {float(values[2]), float(values[3])};
        g.To = tap ? g.From : glm::vec2(float(values[4]), float(values[5]));
        g.Seconds = tap ? 0.0 : values[6];
        g.Line = lineNumber;
        gestures.push_back(g);
        return {};
    }
};

}  // namespace

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromText(std::string_view text,
                                                                   std::string_view name,
                                                                   std::string& error) {
    std::vector<Key> keys;
    std::vector<Gesture> gestures;
    LineReader reader{keys, gestures};
    int lineNumber = 0;
    size_t pos = 0;
    // With `<=`, an empty text gives one empty line, which is skipped. Without a final newline
    // `end` is the text's size and `pos` goes one past it, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        const std::string where = std::string(name) + ":" + std::to_string(lineNumber) + ": ";
        if (line.size() > MaxLineLength) {
            error = where + "longer than " + std::to_string(MaxLineLength) + " characters";
            return nullptr;
        }
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto tokens = Tokens(line);
        if (tokens.empty()) continue;
        if (std::string wrong = reader.Read(tokens, lineNumber); !wrong.empty()) {
            error = where + wrong;
            return nullptr;
        }
    }
    error.clear();
    return std::make_unique<ScriptedInputSource>(std::move(keys), std::move(gestures));
}

void ScriptedInputSource::SetPressFilter(PointerJoystickSource::PressFilter filter) {
    finger.SetPressFilter(std::move(filter));
}

// Finds the first key later than the time and returns the one before it. With keys at 1.0, 2.0 and
// 2.0, asking for 2.0 gives the third and asking for 1.5 the first. The search relies on the
// constructor's sorting.
ScriptedInputSource::Key ScriptedInputSource::At(double gameTime) const {
    auto it = std::upper_bound(keys.begin(), keys.end(), gameTime + TimeTolerance,
                               [](double t, const Key& k) { return t < k.Time; });
    if (it == keys.begin()) return Key{gameTime, 0.0f, 0.0f};
    return *(it - 1);
}

// On a 1080 x 1920 screen the fraction (0.25, 0.1) becomes (270, 1728).
glm::vec2 ScriptedInputSource::ScreenPoint(glm::vec2 fraction, glm::vec2 screenSize) const {
    // Fractions count down from the top; screen points count up from the bottom.
    return {fraction.x * screenSize.x, (1.0f - fraction.y) * screenSize.y};
}

// Makes at most one call on `finger` a frame. A drag at 1.0 for 0.1 s, with frames 0.05 s apart,
// presses at 1.0, is halfway at 1.05, at its end at 1.1 and lifts at 1.15; a tap at 1.0 lifts at
// 1.05.
void ScriptedInputSource::PlayPointer(double gameTime, glm::vec2 screenSize) {
    liftedThisFrame = false;
    if (pressing) {
        const Gesture& g = gestures[nextGesture - 1];
        // The frame that reached the end has shown the pointer there; this one lets go.
        if (g.Kind == GestureKind::Tap || atEnd) {
            finger.Lift(ScreenPoint(g.To, screenSize));
            pressing = false;
            liftedThisFrame = true;
            // Returning here holds a gesture that is already due until the next frame, so a lift
            // and a press do not fall into one.
            return;
        }
        // Counted from the frame that pressed, not from the scripted time, so a drag that starts
        // late still takes its full length. Testing the end first also keeps a length of 0 out of
        // the division.
        atEnd = gameTime + TimeTolerance >= pressedAt + g.Seconds;
        const double along = atEnd ? 1.0 : std::clamp((gameTime - pressedAt) / g.Seconds, 0.0, 1.0);
        finger.Move(ScreenPoint(glm::mix(g.From, g.To, float(along)), screenSize));
        return;
    }
    // A long frame may pass several gestures; none is dropped, they play one after the other on
    // later frames.
    if (nextGesture < gestures.size() && gestures[nextGesture].Time <= gameTime + TimeTolerance) {
        const Gesture& g = gestures[nextGesture++];
        finger.Press(ScreenPoint(g.From, screenSize));
        pressing = true;
        pressedAt = gameTime;
        atEnd = false;
    }
}

void ScriptedInputSource::Sample(double gameTime, InputState& state) {
    const Key k = At(gameTime);
    state.Horizontal = k.Horizontal;
    state.Vertical = k.Vertical;
    state.StickEngaged = k.Horizontal != 0.0f || k.Vertical != 0.0f;
    if (gestures.empty()) return;

    if (screen) {
        const glm::vec2 size = screen();
        // An unusable size, such as 0 x 0, keeps the last good one, at first the default.
        if (std::isfinite(size.x) && std::isfinite(size.y) && size.x >= 1.0f && size.y >= 1.0f)
            screenSize = size;
    }
    finger.SetScreen(glm::ivec2(screenSize), glm::ivec2(screenSize));
    // Played before `finger` is sampled, so that this frame's press, move or lift can show in the
    // sample.
    PlayPointer(gameTime, screenSize);
    InputState touch;
    finger.Sample(gameTime, touch);
    // A drag off the interface works the stick as a finger would; the further push wins.
    if (std::abs(touch.Horizontal) > std::abs(state.Horizontal))
        state.Horizontal = touch.Horizontal;
    // Each axis is settled by itself and a tie keeps the line's value: (0.5, 0) from the line and
    // (-0.8, 0.1) from the finger give (-0.8, 0.1).
    if (std::abs(touch.Vertical) > std::abs(state.Vertical)) state.Vertical = touch.Vertical;
    state.StickEngaged = state.StickEngaged || touch.StickEngaged;
    // Between gestures the pointer is left to other sources, such as the window's mouse.
    if (!pressing && !liftedThisFrame) return;
    // The frame of the lift comes here too, though `pressing` is already false, so that the
    // release is passed on.
    state.HasPointer = true;
    state.PointerPosition = touch.PointerPosition;
    state.PointerHeld = touch.PointerHeld;
    state.PointerPressed = touch.PointerPressed;
    state.PointerReleased = touch.PointerReleased;
}
