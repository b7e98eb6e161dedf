/*
 * Feeds mouse and finger events to PointerJoystickSource and checks the floating stick they
 * produce. A press sets the base, dragging moves the knob, and the offset over the radius gives
 * the axes, while the raw pointer is reported alongside for the interface. One pointer owns the
 * stick from press to lift, and others are turned away meanwhile. SetScreen has to come first, as
 * the conversion to pixels and the radius depend on it. The last test runs the source through an
 * InputSystem.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/input/PointerJoystickSource.h"

namespace {

// The position is in window units with y down, as SDL reports it. Passing SDL_TOUCH_MOUSEID as
// which marks the event as SDL's mouse copy of a touch.
SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, with y down. The touch device is the
// same for every event, so only the finger id tells fingers apart.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 9;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Sampling also uses up the press and release flags, so a second call right after the first no
// longer reports them.
InputState SampleOf(PointerJoystickSource& source) {
    InputState state;
    source.Sample(0.0, state);
    return state;
}

void ExpectPoint(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A high-density window: 640 x 360 units, 1280 x 720 pixels. Mouse events count in units from
// the top-left, screen points in pixels from the bottom-left. The radius is 0.1 x 720 = 72 px.
class PointerJoystickTest : public ::testing::Test {
protected:
    // The options are the radius as a share of the screen and its minimum in pixels.
    PointerJoystickSource source{PointerJoystickSource::Options{0.1f, 24.0f}};
    void SetUp() override { source.SetScreen({640, 360}, {1280, 720}); }
};

TEST_F(PointerJoystickTest, APressPlacesTheJoystickWhereItStarts) {
    EXPECT_FALSE(source.GetView().Visible);
    EXPECT_TRUE(source.HandleEvent(MouseButton(true, 100, 50)));
    const auto view = source.GetView();
    EXPECT_TRUE(view.Visible);
    // Two pixels per unit and a flipped y: 100 * 2 = 200 and 720 - 50 * 2 = 620.
    ExpectPoint(view.Base, {200.0f, 620.0f});
    ExpectPoint(view.Knob, view.Base);
    EXPECT_FLOAT_EQ(view.Radius, 72.0f);
    // A finger resting on the stick works it, even before it moves.
    const InputState state = SampleOf(source);
    EXPECT_TRUE(state.StickEngaged);
    EXPECT_EQ(state.Horizontal, 0.0f);
    EXPECT_TRUE(state.HasPointer && state.PointerHeld && state.PointerPressed);
    ExpectPoint(state.PointerPosition, {200.0f, 620.0f});
}

TEST_F(PointerJoystickTest, AxesAreTheKnobOffsetOverTheRadiusClampedToIt) {
    struct Case {
        int Dx, Dy;                  // drag in window units, y down
        float Horizontal, Vertical;  // expected axes, up positive
    };
    const float d = 0.70710678f;
    // Drags double into pixels before the division by 72: 18 units are 36 px, so 0.5, and (9, 12)
    // is (18, -24) px, so 0.25 and -1/3. The drag of (100, -100) is far past the radius and is cut
    // back along its own direction to length 1.
    const Case cases[] = {
        {0, 0, 0.0f, 0.0f},    {18, 0, 0.5f, 0.0f},
        {-18, 0, -0.5f, 0.0f}, {0, -36, 0.0f, 1.0f},
        {0, 36, 0.0f, -1.0f},  {72, 0, 1.0f, 0.0f},  // twice the radius
        {100, -100, d, d},     {9, 12, 0.25f, -1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("drag (" + std::to_string(c.Dx) + ", " + std::to_string(c.Dy) + ")");
        // Built afresh for each case instead of using the fixture's source, which would still be
        // holding the previous press.
        PointerJoystickSource s{PointerJoystickSource::Options{0.1f, 24.0f}};
        s.SetScreen({640, 360}, {1280, 720});
        s.HandleEvent(MouseButton(true, 300, 200));
        s.HandleEvent(MouseMotion(300 + c.Dx, 200 + c.Dy));
        const InputState state = SampleOf(s);
        EXPECT_NEAR(state.Horizontal, c.Horizontal, 1e-4f);
        EXPECT_NEAR(state.Vertical, c.Vertical, 1e-4f);
        const auto view = s.GetView();
        // The knob is drawn at the clamped position, so it always agrees with the axes: base plus
        // axes times radius.
        ExpectPoint(view.Knob, view.Base + glm::vec2(c.Horizontal, c.Vertical) * view.Radius);
        // The pointer itself is not clamped: it is where the mouse is.
        ExpectPoint(state.PointerPosition,
                    {2.0f * float(300 + c.Dx), 720.0f - 2.0f * float(200 + c.Dy)});
    }
}

TEST_F(PointerJoystickTest, RadiusFollowsTheScreenSize) {
    source.SetScreen({1280, 720}, {2560, 1440});
    EXPECT_FLOAT_EQ(source.Radius(), 144.0f);
    // A tenth of 80 would be 8 px, so the minimum of 24 takes over.
    source.SetScreen({100, 80}, {100, 80});
    EXPECT_FLOAT_EQ(source.Radius(), 24.0f) << "never smaller than the minimum";
    // Ignoring an empty size matters because the conversion between units and pixels needs a
    // window that has one.
    source.SetScreen({0, 0}, {0, 0});  // a minimised window keeps the last size
    EXPECT_FLOAT_EQ(source.Radius(), 24.0f);
}

TEST_F(PointerJoystickTest, LiftingLetsGo) {
    source.HandleEvent(MouseButton(true, 300, 200));
    source.HandleEvent(MouseMotion(340, 200));
    // Uses up the press, so that the sample after the lift shows the release by itself.
    SampleOf(source);
    EXPECT_TRUE(source.HandleEvent(MouseButton(false, 340, 200)));
    const InputState state = SampleOf(source);
    EXPECT_FALSE(state.StickEngaged);
    EXPECT_EQ(state.Horizontal, 0.0f);
    EXPECT_FALSE(state.PointerHeld);
    EXPECT_TRUE(state.PointerReleased);
    EXPECT_FALSE(source.GetView().Visible);
    // Moving the mouse afterwards only moves the pointer.
    source.HandleEvent(MouseMotion(400, 100));
    EXPECT_FALSE(SampleOf(source).StickEngaged);
    // The sample just above has already taken the release, so this one must find none.
    EXPECT_FALSE(SampleOf(source).PointerReleased) << "a release is reported once";
}

TEST_F(PointerJoystickTest, OnlyTheLeftButtonOfARealMouseCounts) {
    EXPECT_FALSE(source.HandleEvent(MouseButton(true, 300, 200, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(
        source.HandleEvent(MouseButton(true, 300, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    // The touch copies must not even move the pointer, which is why HasPointer is still false
    // below.
    EXPECT_FALSE(source.HandleEvent(MouseMotion(0, 0, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(source.IsActive());
    EXPECT_FALSE(SampleOf(source).HasPointer);
}

TEST_F(PointerJoystickTest, APressOnTheInterfaceNeverMovesThePlayer) {
    // The interface covers the left half of the screen.
    std::vector<glm::vec2> asked;
    // Returning true claims the press for the interface. The filter is given screen pixels from
    // the bottom-left, and the list records each time it is asked.
    source.SetPressFilter([&](glm::vec2 p) {
        asked.push_back(p);
        return p.x < 640.0f;
    });
    source.HandleEvent(MouseButton(true, 100, 200));
    source.HandleEvent(MouseMotion(400, 200));  // dragged off the button onto the game
    InputState state = SampleOf(source);
    // The claim made at the press lasts for the whole drag, even though the pointer is now at x =
    // 800, outside the interface.
    EXPECT_FALSE(state.StickEngaged);
    EXPECT_EQ(state.Horizontal, 0.0f);
    EXPECT_FALSE(source.GetView().Visible);
    ASSERT_EQ(asked.size(), 1u) << "asked once, at the press";
    ExpectPoint(asked[0], {200.0f, 320.0f});
    // The interface still sees the pointer.
    EXPECT_TRUE(state.PointerPressed && state.PointerHeld);
    source.HandleEvent(MouseButton(false, 400, 200));
    EXPECT_TRUE(SampleOf(source).PointerReleased);

    // A press at 500 * 2 = 1000 px is past the interface's edge at 640, so the stick works again.
    // The claim ended with the lift.
    source.HandleEvent(MouseButton(true, 500, 200));
    // 18 units are 36 px, half of the 72 px radius.
    source.HandleEvent(MouseMotion(518, 200));
    EXPECT_NEAR(SampleOf(source).Horizontal, 0.5f, 1e-4f);
}

TEST_F(PointerJoystickTest, TouchesAreConvertedFromNormalisedPositions) {
    EXPECT_TRUE(source.HandleEvent(Finger(SDL_FINGERDOWN, 4, 0.25f, 0.75f)));
    // 0.25 * 1280 = 320 and (1 - 0.75) * 720 = 180.
    ExpectPoint(source.GetView().Base, {320.0f, 180.0f});
    // A second finger neither moves nor ends the stick; the mouse copies of touches are ignored.
    EXPECT_FALSE(source.HandleEvent(Finger(SDL_FINGERDOWN, 5, 0.9f, 0.1f)));
    EXPECT_FALSE(source.HandleEvent(Finger(SDL_FINGERMOTION, 5, 0.95f, 0.1f)));
    EXPECT_FALSE(source.HandleEvent(MouseMotion(600, 10, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(source.HandleEvent(MouseButton(true, 10, 10)));  // the finger came first
    // The finger moves up by 36 px, half the radius, while x stays put, so only Vertical changes.
    EXPECT_TRUE(source.HandleEvent(Finger(SDL_FINGERMOTION, 4, 0.25f, 0.75f - 36.0f / 720.0f)));
    InputState state = SampleOf(source);
    EXPECT_NEAR(state.Horizontal, 0.0f, 1e-4f);
    EXPECT_NEAR(state.Vertical, 0.5f, 1e-4f);
    EXPECT_FALSE(source.HandleEvent(Finger(SDL_FINGERUP, 5, 0.95f, 0.1f)));
    EXPECT_TRUE(source.IsActive());
    // The lift carries its own position, and the pointer ends there and not at the last motion:
    // half of 1280 x 720 is (640, 360).
    EXPECT_TRUE(source.HandleEvent(Finger(SDL_FINGERUP, 4, 0.5f, 0.5f)));
    EXPECT_FALSE(source.IsActive());
    state = SampleOf(source);
    EXPECT_TRUE(state.PointerReleased);
    ExpectPoint(state.PointerPosition, {640.0f, 360.0f});
}

TEST_F(PointerJoystickTest, FocusLossReleasesADragInProgress) {
    source.HandleEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    source.HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f));
    SampleOf(source);
    // Ends the drag with no lift event from SDL, yet the next sample still reports a release, so
    // that whatever saw the press also sees it end.
    source.Release();
    InputState state = SampleOf(source);
    EXPECT_FALSE(state.StickEngaged);
    EXPECT_EQ(state.Horizontal, 0.0f);
    EXPECT_FALSE(state.PointerHeld);
    EXPECT_TRUE(state.PointerReleased);
    EXPECT_FALSE(source.GetView().Visible);
    // The finger's later events belong to nothing; a new press starts afresh.
    EXPECT_FALSE(source.HandleEvent(Finger(SDL_FINGERMOTION, 1, 0.9f, 0.5f)));
    EXPECT_FALSE(source.HandleEvent(Finger(SDL_FINGERUP, 1, 0.9f, 0.5f)));
    // The mouse can take the stick now. Had the finger still owned it, this press would be turned
    // away.
    EXPECT_TRUE(source.HandleEvent(MouseButton(true, 10, 10)));
    EXPECT_TRUE(source.IsActive());
}

TEST_F(PointerJoystickTest, FeedsThePrimaryPointerToTheInputSystem) {
    // An InputSystem of its own needs no Application, and the test sets the sample times itself.
    InputSystem input;
    auto* pointer = static_cast<PointerJoystickSource*>(
        input.AddSource(std::make_unique<PointerJoystickSource>()));
    // The input system owns the source, and the raw pointer is kept to send it events.
    pointer->SetScreen({640, 360}, {1280, 720});
    input.Sample(0.0);
    // Until the first mouse or touch event arrives there is no pointer to report.
    EXPECT_FALSE(input.HasPointer());
    // A tap quicker than a frame is still one press and one release.
    pointer->HandleEvent(MouseButton(true, 320, 180));
    pointer->HandleEvent(MouseButton(false, 320, 180));
    input.Sample(0.1);
    EXPECT_TRUE(input.HasPointer());
    EXPECT_TRUE(input.PointerDown());
    EXPECT_TRUE(input.PointerUp());
    ExpectPoint(input.PointerPosition(), {640.0f, 360.0f});
    // Nothing happened since the last sample, so both edges are gone again.
    input.Sample(0.2);
    EXPECT_FALSE(input.PointerDown());
    EXPECT_FALSE(input.PointerUp());
    // A drag walks; the game releasing the joystick stops it until the finger lifts.
    pointer->HandleEvent(MouseButton(true, 320, 180));
    pointer->HandleEvent(MouseMotion(320, 100));
    input.Sample(0.3);
    EXPECT_TRUE(input.PointerDown());
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
    input.ReleaseJoystick();
    // The mouse is still held up here. The release is kept by the input system, as the source
    // itself goes on reporting the drag.
    input.Sample(0.4);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    pointer->HandleEvent(MouseButton(false, 320, 100));
    // This sample has to see the stick let go. If the lift and the next press fell between the
    // same two samples, the joystick would stay released.
    input.Sample(0.5);
    pointer->HandleEvent(MouseButton(true, 320, 180));
    pointer->HandleEvent(MouseMotion(300, 180));
    input.Sample(0.6);
    EXPECT_LT(input.GetAxis("Horizontal"), 0.0f);
}

}  // namespace
