/*
 * Tests how Input turns what its sources report into the axes and pointer state that game code
 * reads. A source is sampled once per application frame, so the tests set the source's next state,
 * run a frame and then read Input. They cover scripts, releasing and hiding the joystick, merging
 * sources, unknown axis names and pointer edges. The last test uses Input with no Application at
 * all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"

namespace {

// A hand-driven source: whatever the test sets is what the next sample sees.
class ManualSource final : public IInputSource {
public:
    InputState Next;
    // Replaces the whole state, so the time is ignored and a field the test leaves alone keeps its
    // last value from sample to sample.
    void Sample(double, InputState& state) override { state = Next; }
};

// Reads the axes in Update and LateUpdate, to show the whole frame sees one sample.
class AxisReader : public Component {
public:
    std::vector<std::pair<float, float>> Seen;
    bool Agreed = true;
    void Update() override {
        Seen.emplace_back(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    }
    void LateUpdate() override {
        // Compares with the pair that Update stored in the same frame, so it relies on Update
        // having run first. Agreed stays false after a single mismatch.
        Agreed = Agreed && Seen.back() == std::make_pair(Input::GetAxis("Horizontal"),
                                                         Input::GetAxis("Vertical"));
    }
};

// Gives each test its own Application with one ManualSource attached. The app member has to exist
// before SetUp runs, because Input refuses sources without an application.
class InputTest : public ::testing::Test {
protected:
    Application app;
    ManualSource* source = nullptr;
    void SetUp() override {
        // Ownership moves to Input, and the raw pointer is kept only to steer the source. The cast
        // holds because AddSource hands back the object it was given.
        source = static_cast<ManualSource*>(Input::AddSource(std::make_unique<ManualSource>()));
    }
    // Sets only what the next frame will sample. Engaged follows from the values, so Stick(0, 0)
    // is how a test lets go.
    void Stick(float h, float v) {
        source->Next.Horizontal = h;
        source->Next.Vertical = v;
        source->Next.StickEngaged = h != 0.0f || v != 0.0f;
    }
    std::pair<float, float> Axes() const {
        return {Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    }
};

TEST_F(InputTest, AScriptDrivesTheAxesAtFrameTimes) {
    // Takes the manual source out so that the script is the only one driving the axes. The source
    // pointer, and with it Stick, is not used again in this test.
    Input::RemoveSource(source);
    std::string error;
    // Each script line holds a time in seconds, then the horizontal and the vertical value, which
    // stay in force until the next line's time.
    auto script = ScriptedInputSource::FromText("0.25 1 0\n0.5 -0.5 1\n", "walk", error);
    ASSERT_NE(script, nullptr) << error;
    Input::AddSource(std::move(script));
    auto* reader = GameObject::Create("reader")->AddComponent<AxisReader>();
    app.RunFor(0.55);  // 33 frames of 1/60 s
    ASSERT_EQ(reader->Seen.size(), 33u);
    // Frame k samples at k/60 s: frames 1-14 before 0.25 s, 15-29 before 0.5 s, then the last line.
    EXPECT_EQ(reader->Seen[13], std::make_pair(0.0f, 0.0f));
    // Seen[14] is frame 15, sampled at 15/60 = 0.25 s: a line already counts at its exact time.
    EXPECT_EQ(reader->Seen[14], std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(reader->Seen[28], std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(reader->Seen[29], std::make_pair(-0.5f, 1.0f));
    EXPECT_EQ(reader->Seen[32], std::make_pair(-0.5f, 1.0f));
    EXPECT_TRUE(reader->Agreed);
}

TEST_F(InputTest, ValuesChangeOnlyAtTheFrameSample) {
    Stick(0.5f, -0.25f);
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(0.5f, -0.25f));
    Stick(0, 0);
    // The source is back at rest, but the axes keep the last sample until another frame runs.
    EXPECT_EQ(Axes(), std::make_pair(0.5f, -0.25f));
}

TEST_F(InputTest, AReleasedJoystickReadsZeroUntilLetGoAndWorkedAgain) {
    Stick(1, 0);
    app.Frame();
    Input::ReleaseJoystick();
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));  // at once, for the rest of the frame too
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));  // still held: stays released
    Stick(0, 1);
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));  // moved, but never let go
    // The release ends only when a frame samples the stick as let go. Without the frame between
    // these two calls, the push that follows would still read zero.
    Stick(0, 0);
    app.Frame();
    Stick(0, 1);
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 1.0f));
}

TEST_F(InputTest, AHiddenJoystickReadsZeroUntilShown) {
    Stick(-1, 0);
    app.Frame();
    Input::SetJoystickVisible(false);
    EXPECT_FALSE(Input::IsJoystickVisible());
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(0.0f, 0.0f));
    Input::SetJoystickVisible(true);
    // Hiding differs from releasing: the stick was held throughout, yet it counts again after one
    // frame without being let go first.
    app.Frame();
    EXPECT_EQ(Axes(), std::make_pair(-1.0f, 0.0f));
}

TEST_F(InputTest, TheSourcePushedFurthestWinsOnEachAxisAndValuesAreClamped) {
    auto* other = static_cast<ManualSource*>(Input::AddSource(std::make_unique<ManualSource>()));
    Stick(-0.8f, 0.2f);
    other->Next.Horizontal = 0.5f;
    other->Next.Vertical = -4.0f;
    app.Frame();
    // The furthest push is judged by size, not sign, and for each axis alone: -0.8 beats 0.5, and
    // -4 beats 0.2 and is then held at -1.
    EXPECT_EQ(Axes(), std::make_pair(-0.8f, -1.0f));
}

TEST_F(InputTest, AnUnknownAxisReadsZeroWithOneWarning) {
    Stick(1, 1);
    app.Frame();
    Log::Capture capture;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f);  // names are exact
    // One warning for each unknown name: the second 'Jump' adds no line, while 'horizontal' is a
    // new name and does.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_NE(capture.Lines()[0].find("'Jump'"), std::string::npos);
    EXPECT_NE(capture.Lines()[1].find("'horizontal'"), std::string::npos);
}

TEST_F(InputTest, PointerPressHoldAndReleaseAreSeenForOneFrameEach) {
    struct Probe {
        bool held, pressed, released;  // what the source reports
        bool down, isHeld, up;         // what the frame reads
    };
    // The frames run in order on one source, and each depends on the one before. Down and up come
    // from a change in held between frames, or directly from the pressed and released flags.
    const std::vector<Probe> frames = {
        {false, false, false, false, false, false},
        {true, false, false, true, true, false},
        {true, false, false, false, true, false},
        {false, false, false, false, false, true},
        // A tap between two samples: pressed and released, never seen held.
        {false, true, true, true, false, true},
        {false, false, false, false, false, false},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const Probe& f = frames[i];
        source->Next.HasPointer = true;
        // A different position for each frame, so a stale one would be noticed.
        source->Next.PointerPosition = {float(i), 2.0f * float(i)};
        source->Next.PointerHeld = f.held;
        source->Next.PointerPressed = f.pressed;
        source->Next.PointerReleased = f.released;
        app.Frame();
        EXPECT_EQ(Input::PointerDown(), f.down) << "frame " << i;
        EXPECT_EQ(Input::PointerHeld(), f.isHeld) << "frame " << i;
        EXPECT_EQ(Input::PointerUp(), f.up) << "frame " << i;
        EXPECT_EQ(Input::PointerPosition(), glm::vec2(float(i), 2.0f * float(i)));
    }
}

// Not a fixture test, because the fixture would create an Application. Reads fall back to resting
// values, and AddSource returns null and logs the reason.
TEST(InputWithoutApplication, ReadsRestingValuesAndRefusesSources) {
    Log::Capture capture;
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::IsJoystickVisible());
    EXPECT_EQ(Input::AddSource(std::make_unique<ManualSource>()), nullptr);
    EXPECT_TRUE(capture.Contains("no application"));
}

}  // namespace
