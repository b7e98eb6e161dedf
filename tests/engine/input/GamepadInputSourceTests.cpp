/*
 * Drives GamepadInputSource with hand-built SDL events and compares what Sample writes with the
 * expected axes. The helpers build one event each, and Push and SampleOf wrap the usual round:
 * report a stick position, then read the merged result. The cases cover the dead zone, the d-pad
 * as a fallback, merging several pads, removal, release and a subsystem that fails to start. The
 * last test uses the real SDL subsystem, so it skips itself where that cannot start.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/GamepadInputSource.h"

namespace {

// The fraction is scaled to SDL's signed 16-bit range, so 0.5 becomes 16384. The clamp keeps a
// fraction beyond 1 from overflowing the cast to Sint16.
SDL_Event Axis(int32_t pad, SDL_GameControllerAxis axis, float fraction) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value =
        static_cast<Sint16>(std::lround(std::clamp(fraction * 32767.0f, -32768.0f, 32767.0f)));
    return e;
}

SDL_Event Button(int32_t pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// For SDL the meaning of which depends on the type: a device index when a controller is added, but
// an instance id, as in axis and button events, when it is removed.
SDL_Event Device(Uint32 type, int32_t which) {
    SDL_Event e{};
    e.type = type;
    e.cdevice.which = which;
    return e;
}

// Pads are known from their events, so no device is needed; the subsystem start is faked.
GamepadInputSource::Options Fake(float deadZone = 0.2f) {
    GamepadInputSource::Options options;
    options.DeadZone = deadZone;
    options.StartSubsystem = [](std::string&) { return true; };
    return options;
}

// Starts from a fresh InputState, so nothing from an earlier sample can leak into the result. The
// time is fixed at 0.0, as these tests do not depend on it.
InputState SampleOf(GamepadInputSource& source) {
    InputState state;
    source.Sample(0.0, state);
    return state;
}

// One stick position takes two events, because SDL reports each axis by itself. The source has to
// remember the other axis in between.
void Push(GamepadInputSource& source, int32_t pad, float x, float up) {
    source.HandleEvent(Axis(pad, SDL_CONTROLLER_AXIS_LEFTX, x));
    source.HandleEvent(Axis(pad, SDL_CONTROLLER_AXIS_LEFTY, -up));  // SDL's y points down
}

TEST(GamepadInputSourceTest, LeftStickGoesThroughARadialDeadZoneAndIsRescaled) {
    struct Case {
        float X, Up;                 // stick deflection, up positive
        float Horizontal, Vertical;  // expected axes
    };
    const float d = 0.70710678f;
    // In the last row the length is 0.15 * 1.4142 = 0.2121, which rescales to 0.0121 / 0.8 =
    // 0.0152, or about 0.0107 on each axis.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.19f, 0.0f, 0.0f, 0.0f},  // inside the dead zone
        {0.0f, -0.19f, 0.0f, 0.0f},
        {0.6f, 0.0f, 0.5f, 0.0f},  // (0.6 - 0.2) / 0.8
        {0.0f, 1.0f, 0.0f, 1.0f},
        {0.0f, -1.0f, 0.0f, -1.0f},  // full down: SDL's -32768 end
        {-1.0f, 0.0f, -1.0f, 0.0f},
        {0.36f, 0.48f, 0.3f, 0.4f},  // length 0.6: rescaled along its own direction
        {1.0f, 1.0f, d, d},          // a corner reaches past the circle: held at 1
        // Radial, not per axis: each axis is below the dead zone, the push is not.
        {0.15f, 0.15f, 0.010730f, 0.010730f},
    };
    for (const Case& c : cases) {
        // A new source for each case, so that no pad keeps a position from the case before.
        GamepadInputSource source(Fake());
        Push(source, 3, c.X, c.Up);
        const InputState state = SampleOf(source);
        SCOPED_TRACE("stick (" + std::to_string(c.X) + ", " + std::to_string(c.Up) + ")");
        EXPECT_NEAR(state.Horizontal, c.Horizontal, 1e-4f);
        EXPECT_NEAR(state.Vertical, c.Vertical, 1e-4f);
        // The stick counts as engaged exactly when the rescaled result is not zero, so a push
        // inside the dead zone does not engage it.
        EXPECT_EQ(state.StickEngaged, c.Horizontal != 0.0f || c.Vertical != 0.0f);
    }
}

TEST(GamepadInputSourceTest, DpadDrivesWhileTheStickRests) {
    GamepadInputSource source(Fake());
    source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    EXPECT_EQ(SampleOf(source).Vertical, 1.0f);
    source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    InputState diagonal = SampleOf(source);
    // Up and left together are scaled to length 1, giving 0.7071 on each axis, so a diagonal is no
    // faster than a straight push.
    EXPECT_NEAR(diagonal.Horizontal, -0.70710678f, 1e-5f);
    EXPECT_NEAR(diagonal.Vertical, 0.70710678f, 1e-5f);
    // A pushed stick wins over the pad's buttons, a stick in the dead zone does not.
    Push(source, 1, 0.1f, 0.0f);
    EXPECT_NEAR(SampleOf(source).Horizontal, -0.70710678f, 1e-5f);
    Push(source, 1, 1.0f, 0.0f);
    EXPECT_EQ(SampleOf(source).Horizontal, 1.0f);
    // D-pad up is still held here, yet Vertical is 0: the stick replaces the d-pad as a whole and
    // is not added to it.
    EXPECT_EQ(SampleOf(source).Vertical, 0.0f);
    Push(source, 1, 0.0f, 0.0f);
    // With the stick centred again, the held buttons would take over, so both must be let go
    // before the pad is at rest.
    source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, false));
    source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false));
    EXPECT_FALSE(SampleOf(source).StickEngaged);
}

TEST(GamepadInputSourceTest, OtherAxesAndButtonsAreNotTheJoystick) {
    GamepadInputSource source(Fake());
    EXPECT_FALSE(source.HandleEvent(Axis(1, SDL_CONTROLLER_AXIS_RIGHTX, 1.0f)));
    EXPECT_FALSE(source.HandleEvent(Axis(1, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f)));
    EXPECT_FALSE(source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_A, true)));
    EXPECT_FALSE(SampleOf(source).StickEngaged);
}

TEST(GamepadInputSourceTest, SeveralPadsMergeByTheLargestPush) {
    // A dead zone of 0 leaves the stick values as they are pushed, so the expected numbers need no
    // rescaling.
    GamepadInputSource source(Fake(0.0f));
    Push(source, 1, 0.5f, 0.0f);
    Push(source, 2, 0.0f, 0.0f);
    Push(source, 7, 0.3f, -0.8f);
    EXPECT_EQ(source.PadCount(), 3u);
    // The whole stick of the furthest-pushed pad, not the largest value on each axis.
    InputState state = SampleOf(source);
    // Pad 7 has length sqrt(0.09 + 0.64) = 0.854 against 0.5 for pad 1, so its Horizontal of 0.3
    // is used although pad 1 has 0.5 there.
    EXPECT_NEAR(state.Horizontal, 0.3f, 1e-4f);
    EXPECT_NEAR(state.Vertical, -0.8f, 1e-4f);
    Push(source, 7, 0.0f, 0.0f);
    state = SampleOf(source);
    EXPECT_NEAR(state.Horizontal, 0.5f, 1e-4f);
    EXPECT_NEAR(state.Vertical, 0.0f, 1e-4f);
}

TEST(GamepadInputSourceTest, RemovingAPadDropsItsPush) {
    GamepadInputSource source(Fake());
    Push(source, 1, 0.0f, 1.0f);
    // A button event alone is enough to make pad 2 known.
    source.HandleEvent(Button(2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true));
    EXPECT_TRUE(source.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 1)));
    EXPECT_EQ(source.PadCount(), 1u);
    InputState state = SampleOf(source);
    // Only pad 2's d-pad is left. Had pad 1 kept its full upward push, Vertical would not be 0.
    EXPECT_EQ(state.Horizontal, 1.0f);
    EXPECT_EQ(state.Vertical, 0.0f);
    source.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 2));
    EXPECT_EQ(source.PadCount(), 0u);
    EXPECT_FALSE(SampleOf(source).StickEngaged);
    // A pad removed twice, or never seen, changes nothing.
    source.HandleEvent(Device(SDL_CONTROLLERDEVICEREMOVED, 2));
    EXPECT_EQ(source.PadCount(), 0u);
}

TEST(GamepadInputSourceTest, ReleaseAllStopsEveryPad) {
    GamepadInputSource source(Fake());
    Push(source, 1, 1.0f, 0.0f);
    source.HandleEvent(Button(2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    // Clears both kinds of input at once: pad 1 is held by its stick and pad 2 by its d-pad.
    source.ReleaseAll();
    EXPECT_FALSE(SampleOf(source).StickEngaged);
    // The pads are still known: their next report counts again.
    Push(source, 1, -1.0f, 0.0f);
    EXPECT_EQ(SampleOf(source).Horizontal, -1.0f);
}

TEST(GamepadInputSourceTest, WithoutTheSubsystemItSaysSoOnceAndContributesNothing) {
    Log::Capture log;
    GamepadInputSource::Options options;
    options.StartSubsystem = [](std::string& error) {
        error = "no joystick support here";
        return false;
    };
    GamepadInputSource source(options);
    EXPECT_FALSE(source.Available());
    // Axis, button and device events are all sent to the unavailable source, and none of them may
    // create a pad.
    Push(source, 1, 1.0f, 1.0f);
    source.HandleEvent(Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    source.HandleEvent(Device(SDL_CONTROLLERDEVICEADDED, 0));
    // Sampling three times shows that the warning is not repeated each frame, which the count of
    // one log line below confirms.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(SampleOf(source).StickEngaged);
    EXPECT_EQ(source.PadCount(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no joystick support here"));
}

TEST(GamepadInputSourceTest, RealSubsystemCopesWithAControllerThatIsNotThere) {
    Log::Capture log;
    // Remembers whether the subsystem was already running. SDL counts its users, so it would then
    // stay up after the source is gone and the check at the end would not hold.
    const Uint32 startedBefore = SDL_WasInit(SDL_INIT_GAMECONTROLLER);
    {
        // The inner block destroys the source before the final check, since it is the destructor
        // that has to shut the subsystem down.
        GamepadInputSource source;
        if (!source.Available()) GTEST_SKIP() << "SDL game controllers cannot start here";
        // Added and gone before it could be opened: a warning, no pad, no crash.
        EXPECT_TRUE(source.HandleEvent(Device(SDL_CONTROLLERDEVICEADDED, 40)));
        EXPECT_EQ(source.PadCount(), 0u);
        EXPECT_TRUE(log.Contains("controller 40"));
        // Pad 5 was never opened either, but its events still count, as they do with the faked
        // start.
        Push(source, 5, 1.0f, 0.0f);
        EXPECT_EQ(SampleOf(source).Horizontal, 1.0f);
    }
    if (!startedBefore) {
        EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "the subsystem is shut down again";
    }
}

}  // namespace
