/*
 * Drives tweens frame by frame through the fixture and checks what reaches the animated values.
 * The value tests give a tween a getter, a setter and an end value, then compare the variable
 * after part of the duration and at its end. The shake tests record offsets from a start point,
 * and the random state must be seeded before the tween is created for a run to be repeatable. The
 * delayed call tests count callbacks against scaled time, unscaled time, completion and killing.
 */
#include <cmath>
#include <utility>

#include "engine/core/Random.h"
#include "engine/tween/TweenTestSupport.h"

namespace {

class TweenValues : public TweenFixture {};

TEST_F(TweenValues, FloatIntAndVectorValuesGoThroughTheirSetters) {
    float f = 0.0f;
    int i = 0;
    glm::vec3 v(0.0f);
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return i; }, [&](int x) { i = x; }, 10, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(4, 8, -4), 1.0f)
        .SetEase(Ease::Linear);
    // A quarter of the duration with linear easing gives a quarter of the way: 10 * 0.25 = 2.5,
    // and (4, 8, -4) becomes (1, 2, -1).
    Frame(0.25f);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_EQ(i, 3);  // 2.5 rounds away from zero
    ExpectVec3Near(v, {1, 2, -1});
    // 0.25 and 0.75 add up to exactly the duration of 1, so the end values are compared without
    // tolerance.
    Frame(0.75f);
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(i, 10);
    EXPECT_EQ(v, glm::vec3(4, 8, -4));
}

// Being a Component as well, this one can be handed to IsTweening and Kill as the target of its
// fade.
struct Group : Component, IAlphaTarget {
    float alpha = 1.0f;
    float Alpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

struct PlainAlpha : IAlphaTarget {
    float alpha = 0.0f;
    float Alpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

TEST_F(TweenValues, FadeTargetsAnObjectAlphaHolderAndDrivesAPlainOne) {
    Group* group = GameObject::Create("panel")->AddComponent<Group>();
    PlainAlpha plain;
    Tweens::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::Fade(&plain, 1.0f, 1.0f).SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FLOAT_EQ(plain.alpha, 0.25f);
    EXPECT_TRUE(Tweens::IsTweening(group));
    // Kill reports how many tweens it stopped. The group then stays at 0.75 while the other fade
    // runs on from 0.25 to 0.5.
    EXPECT_EQ(Tweens::Kill(group), 1);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FLOAT_EQ(plain.alpha, 0.5f);
}

class TweenShake : public TweenFixture {
protected:
    // Offsets from the start, one per frame, until the shake ends.
    std::vector<glm::vec2> Samples(float duration, float strength, int vibrato, bool fadeOut,
                                   float delta = 1.0f / 600.0f) {
        // The start is not zero, so a shake that wrote bare offsets instead of start plus offset
        // would fail the check after the loop.
        glm::vec2 value(3, 4);
        Tween shake = Tweens::Shake([&] { return value; }, [&](glm::vec2 v) { value = v; },
                                    duration, strength, vibrato, 90.0f, fadeOut);
        std::vector<glm::vec2> out;
        // The loop ends only when the tween ends itself, so the number of samples follows from the
        // duration and the delta.
        while (shake.IsActive()) {
            Frame(delta);
            out.push_back(value - glm::vec2(3, 4));
        }
        EXPECT_EQ(value, glm::vec2(3, 4));
        return out;
    }
    // Counts local maxima of the offset length. The rise must be strict but the fall may be level,
    // so lengths 0, 5, 5, 2 count one peak and not two. The first and last samples are never
    // peaks.
    static int Peaks(const std::vector<glm::vec2>& samples) {
        int peaks = 0;
        // Written as i + 1 < size() because size() - 1 would wrap around on an empty list.
        for (size_t i = 1; i + 1 < samples.size(); ++i) {
            const float l = glm::length(samples[i]);
            if (l > glm::length(samples[i - 1]) && l >= glm::length(samples[i + 1])) ++peaks;
        }
        return peaks;
    }
};

TEST_F(TweenShake, IsTheSameForTheSameSeedAndEndsExactlyAtTheStart) {
    Random::InitState(5);
    const auto first = Samples(0.5f, 10.0f, 10, true);
    // Without seeding again the second run would carry on from wherever the first left the
    // generator.
    Random::InitState(5);
    const auto again = Samples(0.5f, 10.0f, 10, true);
    Random::InitState(6);
    const auto other = Samples(0.5f, 10.0f, 10, true);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    for (const glm::vec2& offset : first) EXPECT_LE(glm::length(offset), 10.0f + 1e-4f);
}

// One shake and its expected shape: peaks is vibrato times duration, such as 10 * 0.5 = 5 for the
// steady case. The two late limits bound the largest offset in the last quarter, the lower one
// inclusive and the upper one exclusive. A fading shake has 0 as its lower limit, which holds for
// every length.
struct ShakeCase {
    const char* name;
    float duration;
    int vibrato;
    bool fadeOut;
    int peaks;
    float lateMaxAtLeast;
    float lateMaxBelow;
};

class TweenShakeShapes : public TweenShake, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(TweenShakeShapes, ShakesVibratoTimesPerSecondAndFadesWhenAsked) {
    const ShakeCase& c = GetParam();
    Random::InitState(11);
    const auto samples = Samples(c.duration, 10.0f, c.vibrato, c.fadeOut);
    EXPECT_EQ(Peaks(samples), c.peaks);
    float lateMax = 0.0f;
    // Starts at three quarters of the samples: 600 of them would start at index 450.
    for (size_t i = samples.size() * 3 / 4; i < samples.size(); ++i)
        lateMax = std::max(lateMax, glm::length(samples[i]));
    EXPECT_GE(lateMax, c.lateMaxAtLeast);
    EXPECT_LT(lateMax, c.lateMaxBelow);
}

// The name of each case becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenShakeShapes,
    ::testing::Values(ShakeCase{"TenPerSecondFading", 1.0f, 10, true, 10, 0.0f, 4.5f},
                      ShakeCase{"FourPerSecondFading", 1.0f, 4, true, 4, 0.0f, 5.5f},
                      ShakeCase{"HalfSecondSteady", 0.5f, 10, false, 5, 9.0f, 10.001f}),
    [](const ::testing::TestParamInfo<ShakeCase>& info) { return std::string(info.param.name); });

class TweenDelayedCalls : public TweenFixture {};

TEST_F(TweenDelayedCalls, FireOnceOnTheFrameTheDelayIsReached) {
    int fired = 0;
    int firedOnFrame = -1;
    // Declared outside the loop so that the callback can capture it and note the frame it ran on.
    int frame = 0;
    Tweens::DelayedCall(0.5f, [&] {
        ++fired;
        firedOnFrame = frame;
    });
    // 30 frames of 1/60 make the half second. The other 30 show that the call does not repeat.
    for (frame = 1; frame <= 60; ++frame) Frame(1.0f / 60.0f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedOnFrame, 30);
}

TEST_F(TweenDelayedCalls, UnscaledCallsRunWhileTheGameIsFrozen) {
    int scaled = 0;
    int unscaled = 0;
    Tweens::DelayedCall(1.0f, [&] { ++scaled; });
    Tweens::DelayedCall(
        1.0f, [&] { ++unscaled; }, true);
    // The first delta is game time and the second real time, so this is one second passing with
    // the game frozen.
    manager.Advance(0.0f, 1.0f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenDelayedCalls, CompletingCallsItAndKillingDoesNot) {
    int completed = 0;
    int killed = 0;
    Tweens::DelayedCall(3.0f, [&] { ++completed; }).Complete();
    Tweens::DelayedCall(3.0f, [&] { ++killed; }).Kill();
    // Runs past the 3 second delay, which would reveal a second firing of the completed call or a
    // late one of the killed call.
    Run(4.0f, 0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 0);
}

}  // namespace
