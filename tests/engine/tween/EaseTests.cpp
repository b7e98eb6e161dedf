/*
 * Checks the easing function by calling Evaluate directly, with no tween or manager involved. Two
 * plain tests fix what holds at the edges: exact values at progress 0 and 1, and clamping of
 * progress outside that range. A table of cases then samples the curves at one or two inner
 * points, where a wrong formula or a swapped In and Out would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Ease.h"

namespace {

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // The loop walks the enumerators as integers, so it relies on their values running without
    // gaps from Unset to InOutBounce. A curve added after InOutBounce is not covered until this
    // bound moves.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        SCOPED_TRACE(e);
        // Exact comparison is deliberate: curves built from sines or powers can miss 0 or 1 by a
        // rounding error, and a tween has to land on its end value exactly.
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f);
    }
}

TEST(TweenEase, ProgressOutsideTheRangeIsClamped) {
    // The Back curves leave the 0 to 1 range on their own, so the clamp has to act on the progress
    // and not on the result.
    EXPECT_EQ(Evaluate(Ease::OutBack, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(Ease::InBack, 1.5f), 1.0f);
    // NaN compares false with every bound, so a clamp made of plain comparisons can let it
    // through; the expected result is 0, the start of the curve.
    EXPECT_EQ(Evaluate(Ease::Linear, std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

// One sample of a curve. The name becomes the suffix of the test name, so it must be unique and
// hold only letters, digits and underscores.
struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

class TweenEaseCurve : public ::testing::TestWithParam<EaseCase> {};

TEST_P(TweenEaseCurve, MatchesTheStandardCurve) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
}

// The expected values come from the usual closed forms. InOutQuad at 0.75 is 1 - 2 * 0.25^2 =
// 0.875, InExpo at 0.5 is 2^-5 = 0.03125, and InBack at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) =
// -0.0876975. An Out curve mirrors its In curve, so InBounce at 0.5 is 1 - 0.765625 = 0.234375.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenEaseCurve,
    ::testing::Values(EaseCase{"Unset_IsOutQuad", Ease::Unset, 0.5f, 0.75f},
                      EaseCase{"Linear", Ease::Linear, 0.25f, 0.25f},
                      EaseCase{"InSine", Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
                      EaseCase{"OutSine", Ease::OutSine, 0.5f, std::sqrt(0.5f)},
                      EaseCase{"InOutSine", Ease::InOutSine, 0.25f, 0.5f - std::sqrt(0.125f)},
                      EaseCase{"InQuad", Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{"OutQuad", Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{"InOutQuad_FirstHalf", Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{"InOutQuad_SecondHalf", Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{"InCubic", Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{"OutCubic", Ease::OutCubic, 0.5f, 0.875f},
                      EaseCase{"InOutCubic", Ease::InOutCubic, 0.75f, 0.9375f},
                      EaseCase{"InQuart", Ease::InQuart, 0.5f, 0.0625f},
                      EaseCase{"OutQuart", Ease::OutQuart, 0.5f, 0.9375f},
                      EaseCase{"InOutQuart", Ease::InOutQuart, 0.25f, 0.03125f},
                      EaseCase{"InQuint", Ease::InQuint, 0.5f, 0.03125f},
                      EaseCase{"OutQuint", Ease::OutQuint, 0.5f, 0.96875f},
                      EaseCase{"InOutQuint", Ease::InOutQuint, 0.75f, 0.984375f},
                      EaseCase{"InExpo", Ease::InExpo, 0.5f, 0.03125f},
                      EaseCase{"OutExpo", Ease::OutExpo, 0.5f, 0.96875f},
                      EaseCase{"InOutExpo", Ease::InOutExpo, 0.25f, 0.015625f},
                      EaseCase{"InCirc", Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
                      EaseCase{"OutCirc", Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
                      EaseCase{"InOutCirc", Ease::InOutCirc, 0.25f, 0.5f - std::sqrt(0.1875f)},
                      EaseCase{"InBack_DipsBelowZero", Ease::InBack, 0.5f, -0.0876975f},
                      EaseCase{"OutBack_Overshoots", Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{"InOutBack", Ease::InOutBack, 0.25f, -0.0996818f},
                      EaseCase{"InElastic", Ease::InElastic, 0.9f, -0.25f},
                      EaseCase{"OutElastic", Ease::OutElastic, 0.1f, 1.25f},
                      EaseCase{"InOutElastic_Middle", Ease::InOutElastic, 0.5f, 0.5f},
                      EaseCase{"InBounce", Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{"OutBounce", Ease::OutBounce, 0.5f, 0.765625f},
                      EaseCase{"InOutBounce", Ease::InOutBounce, 0.25f, 0.1171875f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

}  // namespace
