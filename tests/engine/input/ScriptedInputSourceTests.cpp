/*
 * Tests a source of scripted input: text lines of timed stick values, taps and drags are parsed,
 * then played back as one input state per sampled time. Parsing tests hand over the text directly,
 * in a temporary file or through a pipe, and compare the resulting keys and gestures, or the exact
 * error text when the result is null. Playback tests set the screen size and press filter where
 * they matter, then sample at rising frame times through Frames. That order matters for the
 * pointer, because a press, its movement and its release come out on successive samples.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "engine/input/ScriptedInputSource.h"

namespace {

// A script file in a fresh temporary directory, removed afterwards.
class ScriptFile {
public:
    // The process id keeps test programs running side by side apart, and the counter keeps apart
    // several scripts made within one process.
    explicit ScriptFile(const std::string& text) {
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-script-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        path = (dir / "walk.txt").string();
        // Binary mode leaves the \n and \r\n of the test text as they are. The unnamed stream is
        // closed at the end of this statement, so the text is on disk before a test opens the
        // path.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Also takes away what a test placed beside the script, such as a folder, a large file or a
    // pipe.
    ~ScriptFile() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;

private:
    static inline int counter = 0;
};

using Key = ScriptedInputSource::Key;

// Times and values are compared exactly. The number in a failure message is the index in the list,
// counted from 0, which differs from the line in the script once comments or gestures stand
// between.
void ExpectKeys(const std::vector<Key>& actual, const std::vector<Key>& expected) {
    // A fatal failure leaves this helper but not the calling test. It keeps the loop from indexing
    // past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Time, expected[i].Time) << "line " << i;
        EXPECT_EQ(actual[i].Horizontal, expected[i].Horizontal) << "line " << i;
        EXPECT_EQ(actual[i].Vertical, expected[i].Vertical) << "line " << i;
    }
}

TEST(ScriptedInputFile, ReadsLinesCommentsAndBlanksAndClampsValues) {
    // Mixes what the parser has to put up with: a comment line, a blank line, leading spaces,
    // tabs, a trailing comment, a carriage return, explicit signs and a last line without a
    // newline. Two lines share the time 1.5, which is allowed for stick lines.
    ScriptFile file(
        "# walk to the first site\n"
        "\n"
        "0 0 1\n"
        "  1.5\t-0.5   0.25  # turn\r\n"
        "1.5 3 -7\n"
        "+2 -0 +0.5\n"
        "10 0 0");
    // Starts out non-empty to show that a successful read clears the error.
    std::string error = "untouched";
    auto source = ScriptedInputSource::FromFile(file.path, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(error, "");
    // Five keys remain of seven lines. The values 3 and -7 are clamped to 1 and -1, and -0
    // compares equal to 0.
    ExpectKeys(source->Keys(),
               {{0, 0, 1}, {1.5, -0.5f, 0.25f}, {1.5, 1, -1}, {2, 0, 0.5f}, {10, 0, 0}});
}

// One faulty script and the error it must give. The message starts with the line number, since the
// test puts the path and a colon in front.
struct BadScript {
    const char* name;
    const char* text;
    const char* message;  // after "<path>:"
    // Found by GoogleTest through argument-dependent lookup, so a failing case is shown by its
    // name instead of its raw bytes.
    friend void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }
};

class ScriptedInputBadFile : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptedInputBadFile, IsAnErrorNamingTheFileAndLine) {
    ScriptFile file(GetParam().text);
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(file.path, error), nullptr);
    // The whole text is compared, so a change of wording in the parser has to be made in the table
    // below as well.
    EXPECT_EQ(error, file.path + ":" + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Input, ScriptedInputBadFile,
    ::testing::Values(
        BadScript{"TooFewValues", "0 0 0\n1 1\n",
                  "2: expected 'time_seconds horizontal vertical', found 2 values"},
        BadScript{"TooManyValues", "# header\n0 0 0 0\n",
                  "2: expected 'time_seconds horizontal vertical', found 4 values"},
        BadScript{"NotANumber", "0 0 0\n\n1 0 down\n",
                  "3: the vertical value 'down' is not a number"},
        BadScript{"AWordThatIsNoPointerLine", "0 0 0\n\n1 left 0\n",
                  "3: 'left' is neither a horizontal value nor 'tap' or 'drag'"},
        BadScript{"AMisspeltPointerLine", "1 click 0.5 0.5\n",
                  "1: 'click' is neither a horizontal value nor 'tap' or 'drag'"},
        BadScript{"TapWithoutY", "1 tap 0.5\n",
                  "1: expected 'time_seconds tap x y', found 3 values"},
        BadScript{"DragWithoutDuration", "1 drag 0 0 1 1\n",
                  "1: expected 'time_seconds drag from_x from_y to_x to_y seconds', "
                  "found 6 values"},
        BadScript{"TapTimeNotANumber", "1s tap 0.5 0.5\n", "1: the time '1s' is not a number"},
        BadScript{"TapXBeyondTheScreen", "1 tap 1.5 0.5\n",
                  "1: the x '1.5' is not between 0 and 1 (points are fractions of "
                  "the screen)"},
        BadScript{"DragToYAboveTheScreen", "1 drag 0 0 0.5 -0.1 1\n",
                  "1: the to y '-0.1' is not between 0 and 1 (points are "
                  "fractions of the screen)"},
        BadScript{"DurationNotANumber", "1 drag 0 0 1 1 1s\n",
                  "1: the duration '1s' is not a number"},
        BadScript{"NegativeDuration", "1 drag 0 0 1 1 -0.5\n",
                  "1: the duration '-0.5' is negative"},
        BadScript{"TapAtNegativeTime", "-1 tap 0.5 0.5\n", "1: the time '-1' is negative"},
        BadScript{"PointerTimeGoesBack", "3 0 0\n2 tap 0.5 0.5\n",
                  "2: the time '2' is earlier than the line before"},
        BadScript{"ADragOverlapsTheNextPointerLine",
                  "2 drag 0.2 0.5 0.8 0.5 0.4\n2.2 0 1\n2.3 tap 0.5 0.5\n",
                  "3: the time '2.3' does not come after the drag on line 1 has "
                  "ended (at 2.4 s)"},
        BadScript{"TwoTapsAtOneTime", "1 tap 0.1 0.1\n1 tap 0.2 0.2\n",
                  "2: the time '1' does not come after the tap on line 1 (at 1 s)"},
        BadScript{"TrailingJunk", "0.5s 0 0\n", "1: the time '0.5s' is not a number"},
        BadScript{"NotFinite", "0 0 nan\n", "1: the vertical value 'nan' is not a number"},
        BadScript{"NegativeTime", "-1 0 0\n", "1: the time '-1' is negative"},
        BadScript{"TimeGoesBack", "0 0 0\n2 1 0\n1.5 0 1\n",
                  "3: the time '1.5' is earlier than the line before"}),
    [](const auto& info) { return std::string(info.param.name); });

// For a tap the callers pass the same point as from and to, and a duration of 0. The line is the
// one in the script, counted from 1.
void ExpectGesture(const ScriptedInputSource::Gesture& g, ScriptedInputSource::GestureKind kind,
                   double time, glm::vec2 from, glm::vec2 to, double seconds, int line) {
    EXPECT_EQ(g.Kind, kind) << "line " << line;
    EXPECT_EQ(g.Time, time) << "line " << line;
    EXPECT_EQ(g.From, from) << "line " << line;
    EXPECT_EQ(g.To, to) << "line " << line;
    EXPECT_EQ(g.Seconds, seconds) << "line " << line;
    EXPECT_EQ(g.Line, line);
}

TEST(ScriptedInputFile, ReadsTapsAndDragsBesideJoystickLines) {
    std::string error;
    // The second argument stands where a path would in error texts. The drag at 14 lasts 0.4 s, so
    // the tap at 14.4000001 comes just after its end. The last two lines use the edges 0 and 1,
    // which are valid points, and a drag that neither moves nor lasts.
    auto source = ScriptedInputSource::FromText(
        "0 0 1\n"
        "12.5 tap 0.5 0.9   # the shop button\n"
        "13 0 0\n"
        "14\tdrag 0.2 0.5 0.8 0.5 0.4\n"
        "14.2 1 0\n"  // the stick may change while a drag goes on
        "14.4000001 tap 1 0\n"
        "15 drag 0 1 0 1 0\n",
        "taps", error);
    ASSERT_NE(source, nullptr) << error;
    // Stick lines and gestures land in separate lists, each in script order.
    ExpectKeys(source->Keys(), {{0, 0, 1}, {13, 0, 0}, {14.2, 1, 0}});
    using Kind = ScriptedInputSource::GestureKind;
    const auto& g = source->Gestures();
    ASSERT_EQ(g.size(), 4u);
    ExpectGesture(g[0], Kind::Tap, 12.5, {0.5f, 0.9f}, {0.5f, 0.9f}, 0.0, 2);
    ExpectGesture(g[1], Kind::Drag, 14, {0.2f, 0.5f}, {0.8f, 0.5f}, 0.4, 4);
    ExpectGesture(g[2], Kind::Tap, 14.4000001, {1, 0}, {1, 0}, 0.0, 6);
    ExpectGesture(g[3], Kind::Drag, 15, {0, 1}, {0, 1}, 0.0, 7);
}

TEST(ScriptedInputFile, AMissingFileIsAnErrorNamingIt) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "menagerie-no-such-script.txt").string();
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(path, error), nullptr);
    // No line number follows the path, because no line was ever reached.
    EXPECT_EQ(error, path + ": cannot be read");
}

// What cannot be a script is refused before it is read: a device would be read for ever.
TEST(ScriptedInputFile, WhatIsNotAFileOrAPipeIsRefused) {
    ScriptFile file("0 0 0\n");
    // Everything is made inside the directory of the ScriptFile, which clears it away at the end.
    std::filesystem::create_directories(file.dir / "folder");
    const std::string large = (file.dir / "large.txt").string();
    std::ofstream(large) << "0 0 0\n";
    // One byte over the limit is the smallest size that must be refused. Growing the file this way
    // spares the test from writing 64 MB itself.
    std::filesystem::resize_file(large, ScriptedInputSource::MaxBytes + 1);
    struct Case {
        std::string path;
        std::string message;
    };
    // Each message follows the path directly and has no line number, as the refusal concerns the
    // file and not its content.
    const Case cases[] = {
        {(file.dir / "folder").string(), ": is a folder, not an input script"},
        {"/dev/zero", ": is neither a file nor a pipe"},
        {large, ": is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(ScriptedInputSource::FromFile(c.path, error), nullptr);
        EXPECT_EQ(error, c.path + c.message);
    }
}

TEST(ScriptedInputFile, ALineLongerThanTheLimitIsAnError) {
    std::string error;
    // The values are valid and followed by nothing but spaces, so the length alone can be at
    // fault: 5 characters plus MaxLineLength. Trailing blanks therefore count towards the limit.
    const std::string line = "0 0 0" + std::string(ScriptedInputSource::MaxLineLength, ' ');
    EXPECT_EQ(ScriptedInputSource::FromText("0 0 0\n" + line + "\n", "long.txt", error), nullptr);
    EXPECT_EQ(error, "long.txt:2: longer than 4096 characters");
}

// Gives each test a fresh named pipe with neither reader nor writer.
class ScriptedInputPipe : public ::testing::Test {
protected:
    void SetUp() override {
        path = (script.dir / "pipe").string();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its pipe.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    // Serves for its temporary directory, in which the pipe is made and with which it is removed.
    ScriptFile script{""};
    std::string path;
};

// A pipe is read to its end, even when its writer comes after the reader.
TEST_F(ScriptedInputPipe, IsReadWhenItsWriterComesLate) {
    // The delay lets the reader reach the pipe first. Closing the stream at the end of the write
    // is what gives the reader its end of file.
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::ofstream(path) << "0 1 0\n2 0 -1\n";
    });
    std::string error;
    auto source = ScriptedInputSource::FromFile(path, error);
    // Must come before the assertion, which returns on failure: destroying a thread that was not
    // joined ends the whole program.
    writer.join();
    ASSERT_NE(source, nullptr) << error;
    ExpectKeys(source->Keys(), {{0.0, 1.0f, 0.0f}, {2.0, 0.0f, -1.0f}});
}

// A pipe whose writer never comes must not hold off a stop signal.
TEST_F(ScriptedInputPipe, AStopEndsTheWaitForAWriter) {
    // The callback answers false three times and true on the fourth call, so the wait has to keep
    // asking and not just check once at the start.
    int asked = 0;
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(path, error, [&] { return ++asked > 3; }), nullptr);
    EXPECT_EQ(error, path + ": reading was stopped");
}

TEST(ScriptedInputSample, ValuesHoldUntilTheNextLineAndRestBeforeTheFirst) {
    std::string error;
    // Two lines share the time 1. The later one wins, so the probe at 1.0 expects 0.5 and 0.5, not
    // 0 and -1.
    auto source =
        ScriptedInputSource::FromText("0.5 1 0\n1 0 -1\n1 0.5 0.5\n3 0 0\n", "walk", error);
    ASSERT_NE(source, nullptr) << error;
    struct Probe {
        double time;
        float h, v;
        bool engaged;
    };
    // The last probe goes back from 100 to 0.4999999, so the stick values depend on the time asked
    // for and not on earlier samples. That time counts as having reached the line at 0.5, while
    // 0.49 does not. A line of zeros, as at 3, lets go of the stick.
    for (const Probe& p :
         {Probe{0.0, 0, 0, false}, Probe{0.49, 0, 0, false}, Probe{0.5, 1, 0, true},
          Probe{0.99, 1, 0, true}, Probe{1.0, 0.5f, 0.5f, true}, Probe{2.99, 0.5f, 0.5f, true},
          Probe{3.0, 0, 0, false}, Probe{100.0, 0, 0, false},
          // A frame time summed from float deltas lands a hair early.
          Probe{0.4999999, 1, 0, true}}) {
        // A fresh state for each probe keeps the values of one from hiding a missing write in the
        // next.
        InputState state;
        source->Sample(p.time, state);
        EXPECT_EQ(state.Horizontal, p.h) << "at " << p.time;
        EXPECT_EQ(state.Vertical, p.v) << "at " << p.time;
        EXPECT_EQ(state.StickEngaged, p.engaged) << "at " << p.time;
    }
}

// Frames of a fixed 1/60 s from game time 0, as a headless run samples them.
struct Frames {
    // Keeps a reference, so the source must outlive the Frames object.
    explicit Frames(ScriptedInputSource& source) : source(source) {}
    InputState Next() {
        InputState state;
        // Divides a frame count instead of adding up steps, so rounding does not build up: frame 3
        // is 3/60 = 0.05 s and frame 30 is 0.5 s.
        source.Sample(double(frame++) / 60.0, state);
        return state;
    }
    ScriptedInputSource& source;
    int frame = 0;
};

// Reports a parse error but still returns null, as a fatal assertion cannot be used in a function
// with a return value. Callers therefore check the pointer before using it.
std::unique_ptr<ScriptedInputSource> Script(const char* text) {
    std::string error;
    auto source = ScriptedInputSource::FromText(text, "pointer", error);
    EXPECT_NE(source, nullptr) << error;
    return source;
}

TEST(ScriptedPointer, ATapPressesOnOneFrameAndLetsGoOnTheNextAtTheSamePoint) {
    auto source = Script("0.05 tap 0.25 0.1\n0.5 tap 0.25 0.1\n");
    ASSERT_NE(source, nullptr);
    glm::vec2 screen{1000.0f, 500.0f};
    // The callback captures the size by reference, so the resize further down reaches the source
    // without a second SetScreen.
    source->SetScreen([&] { return screen; });
    Frames frames(*source);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(frames.Next().HasPointer) << "frame " << i;

    // Frame 3 is at 0.05 s. Fractions count from the top-left, screen points from the
    // bottom-left.
    const InputState press = frames.Next();
    EXPECT_TRUE(press.HasPointer && press.PointerHeld && press.PointerPressed);
    EXPECT_FALSE(press.PointerReleased);
    // x is 0.25 * 1000 = 250, and y is flipped: (1 - 0.1) * 500 = 450.
    EXPECT_EQ(press.PointerPosition, glm::vec2(250, 450));
    const InputState release = frames.Next();
    // The release still carries a pointer and its position, so the code that receives it knows
    // where the finger was lifted. The pointer is gone one frame later.
    EXPECT_TRUE(release.HasPointer && release.PointerReleased);
    EXPECT_FALSE(release.PointerHeld || release.PointerPressed);
    EXPECT_EQ(release.PointerPosition, glm::vec2(250, 450));
    EXPECT_FALSE(frames.Next().HasPointer);

    // The same line on a window made larger meanwhile lands on the same share of it.
    screen = {2000.0f, 1000.0f};
    while (frames.frame < 30) frames.Next();
    // Frame 30, at 0.5 s, is the second tap: 0.25 * 2000 = 500 and 0.9 * 1000 = 900.
    const InputState later = frames.Next();
    EXPECT_TRUE(later.PointerPressed);
    EXPECT_EQ(later.PointerPosition, glm::vec2(500, 900));
}

TEST(ScriptedPointer, ADragMovesFrameByFrameReachesItsEndAndLetsGoThere) {
    auto source = Script("0 drag 0.1 0.5 0.9 0.5 0.1\n");
    ASSERT_NE(source, nullptr);
    source->SetScreen([] { return glm::vec2(1000.0f, 400.0f); });
    Frames frames(*source);
    const InputState press = frames.Next();
    EXPECT_TRUE(press.PointerPressed && press.PointerHeld);
    EXPECT_EQ(press.PointerPosition, glm::vec2(100, 200));
    // Frames 1 to 5 move along; frame 6 (0.1 s) is at the end, still held; frame 7 lets go.
    float x = press.PointerPosition.x;
    for (int i = 1; i <= 5; ++i) {
        const InputState moving = frames.Next();
        EXPECT_TRUE(moving.PointerHeld && !moving.PointerPressed && !moving.PointerReleased);
        // The drag covers 800 points in 6 frames, so frame 3 is at 100 + 800 * 3 / 6 = 500. The
        // tolerance allows for float rounding.
        EXPECT_NEAR(moving.PointerPosition.x, 100.0f + 800.0f * float(i) / 6.0f, 0.01f);
        EXPECT_GT(moving.PointerPosition.x, x);
        EXPECT_EQ(moving.PointerPosition.y, 200.0f);
        x = moving.PointerPosition.x;
    }
    // The end point gets a frame of its own with the finger down, so the release happens there and
    // not somewhere short of it.
    const InputState end = frames.Next();
    EXPECT_TRUE(end.PointerHeld && !end.PointerReleased);
    EXPECT_EQ(end.PointerPosition, glm::vec2(900, 200));
    const InputState release = frames.Next();
    EXPECT_TRUE(release.PointerReleased && !release.PointerHeld);
    EXPECT_EQ(release.PointerPosition, glm::vec2(900, 200));
    EXPECT_FALSE(frames.Next().HasPointer);
}

// A finger on open ground floats the joystick; a finger on the interface leaves it alone, and the
// stick lines of the script go on either way.
TEST(ScriptedPointer, ADragWorksTheJoystickUnlessThePressBelongsElsewhere) {
    // Runs the same script twice; the answer of the press filter is the one difference.
    for (const bool elsewhere : {false, true}) {
        SCOPED_TRACE(elsewhere ? "on the interface" : "on open ground");
        auto source = Script("0 0 0.25\n0 drag 0.5 0.5 0.9 0.5 0.2\n");
        ASSERT_NE(source, nullptr);
        source->SetScreen([] { return glm::vec2(1000.0f, 1000.0f); });
        // Starts off the screen, so that a filter that was never asked would show in the check
        // below.
        glm::vec2 asked{-1.0f};
        source->SetPressFilter([&](glm::vec2 point) {
            asked = point;
            return elsewhere;
        });
        Frames frames(*source);
        float furthest = 0.0f;
        // Frames 0 to 12 span the 0.2 s of the drag, including the frame at its end, so the finger
        // is down throughout.
        for (int i = 0; i < 13; ++i) {
            const InputState state = frames.Next();
            EXPECT_TRUE(state.PointerHeld);
            EXPECT_TRUE(state.StickEngaged);
            // The drag is level and adds nothing here, so the 0.25 of the stick line shows
            // through.
            EXPECT_EQ(state.Vertical, 0.25f);
            furthest = std::max(furthest, state.Horizontal);
        }
        // The finger moves on to x = 900, yet the filter was last asked about the point of the
        // press.
        EXPECT_EQ(asked, glm::vec2(500, 500));
        EXPECT_EQ(furthest, elsewhere ? 0.0f : 1.0f);
        const InputState release = frames.Next();
        EXPECT_TRUE(release.PointerReleased);
        // Lifting the finger gives the horizontal value back to the stick line, which holds 0.
        EXPECT_EQ(release.Horizontal, 0.0f);
    }
}

// Taps closer together than a frame still make a press and a release each, one after the other.
TEST(ScriptedPointer, ALineThatComesWhileTheOneBeforeLetsGoWaitsAFrame) {
    // All three lines are due before frame 1 at about 0.0167 s, so they queue up behind one
    // another.
    auto source = Script("0 tap 0.1 0.1\n0.001 tap 0.9 0.9\n0.002 drag 0.5 0.5 0.5 0.5 0\n");
    ASSERT_NE(source, nullptr);
    Frames frames(*source);
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        const InputState s = frames.Next();
        // Pressed and released are tested before the fallback, so "held" means a finger that is
        // down without having just been pressed.
        seen.push_back(!s.HasPointer       ? "-"
                       : s.PointerPressed  ? "press"
                       : s.PointerReleased ? "release"
                                           : "held");
    }
    // A tap takes two frames. A drag of 0 seconds takes three, because it has a held frame at its
    // end point.
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "press", "release", "press",
                                              "held", "release", "-"}));
}

}  // namespace
