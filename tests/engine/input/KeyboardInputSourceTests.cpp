/*
 * Checks that held keys act like an analogue stick: the axis moves steadily to its target over
 * RampSeconds and back again after release. The source works from the time between samples, so the
 * tests choose the times themselves and take a first sample at 0.0 as the starting point.
 */
#include <gtest/gtest.h>

#include "engine/input/KeyboardInputSource.h"

namespace {

InputState SampleAt(KeyboardInputSource& keys, double t) {
    InputState state;
    keys.Sample(t, state);
    return state;
}

TEST(KeyboardInputSource, EasesTowardTheHeldDirectionAndBack) {
    KeyboardInputSource keys;
    SampleAt(keys, 0.0);
    keys.SetKey(KeyboardInputSource::Direction::Right, true);
    InputState halfway = SampleAt(keys, KeyboardInputSource::RampSeconds / 2);
    EXPECT_NEAR(halfway.Horizontal, 0.5f, 1e-4f);
    EXPECT_TRUE(halfway.StickEngaged);
    EXPECT_FLOAT_EQ(SampleAt(keys, 1.0).Horizontal, 1.0f);
    keys.SetKey(KeyboardInputSource::Direction::Right, false);
    // A quarter of the ramp after release the axis has fallen from 1 to 0.75. Engaged is already
    // false, as it follows the keys and not the easing value.
    InputState easing = SampleAt(keys, 1.0 + KeyboardInputSource::RampSeconds / 4);
    EXPECT_NEAR(easing.Horizontal, 0.75f, 1e-4f);
    EXPECT_FALSE(easing.StickEngaged);
    EXPECT_FLOAT_EQ(SampleAt(keys, 2.0).Horizontal, 0.0f);
}

TEST(KeyboardInputSource, DiagonalsStayOnTheUnitCircleAndOppositesCancel) {
    KeyboardInputSource keys;
    SampleAt(keys, 0.0);
    keys.SetKey(KeyboardInputSource::Direction::Up, true);
    keys.SetKey(KeyboardInputSource::Direction::Left, true);
    InputState diagonal = SampleAt(keys, 1.0);
    EXPECT_NEAR(diagonal.Horizontal * diagonal.Horizontal + diagonal.Vertical * diagonal.Vertical,
                1.0f, 1e-4f);
    EXPECT_LT(diagonal.Horizontal, 0.0f);
    // Left is still held, so the two cancel and Up alone grows back to full length.
    keys.SetKey(KeyboardInputSource::Direction::Right, true);
    InputState cancelled = SampleAt(keys, 2.0);
    EXPECT_FLOAT_EQ(cancelled.Horizontal, 0.0f);
    EXPECT_FLOAT_EQ(cancelled.Vertical, 1.0f);
}

}  // namespace
