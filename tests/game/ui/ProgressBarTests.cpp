/*
 * Builds a progress bar from bare UI elements and steps it in fixed frames, checking both where a
 * change ends and the path it takes. A change lasts 0.3 s. Without the reverse flag, a falling
 * value wraps: the bar fills to the end, empties and fills again to the new value, sharing the
 * time by distance. With the flag it drains straight down. Most checks record a sample after each
 * frame and then look for the one fall that marks the reset; others cover sliced bars, the thumb
 * and refused input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "game/ui/UIProgressBar.h"

namespace {

// Also the unit of the timing tolerances below, since a change can only be seen at a frame
// boundary.
constexpr float Frame = 0.005f;

// A bar 200 wide with its foreground, background and thumb, on frames of 5 ms so that the phases
// of a change can be timed to a frame.
class ProgressBarTest : public ::testing::Test {
protected:
    // The thumb is a child of the foreground, so its local position is relative to the fill image
    // and not to the bar. The bar gets its three images by hand, with the foreground starting
    // empty.
    ProgressBarTest() {
        RectTransform* root = UIComponents::CreateElement("Bar", nullptr);
        root->SizeDelta = {200.0f, 20.0f};
        bg = Element("BG", root->GetTransform(), 200.0f);
        fg = Element("FG", root->GetTransform(), 200.0f);
        fg->SetFillMethod(ImageFillMethod::Horizontal);
        fg->SetFillAmount(0.0f);
        thumb = Element("Thumb", fg->GetTransform(), 16.0f);
        bar = root->GetGameObject()->AddComponent<UIProgressBar>();
        bar->FG = fg;
        bar->BG = bg;
        bar->Thumb = thumb;
    }
    Image* Element(const char* name, ::Transform* parent, float width) {
        RectTransform* rect = UIComponents::CreateElement(name, parent);
        rect->SizeDelta = {width, 20.0f};
        return rect->GetGameObject()->AddComponent<Image>();
    }
    float FgWidth() const { return fg->GetRectTransform()->LocalRect().Width(); }
    // Brings the bar to `v` and lets the change end.
    void Settle(float v) {
        // The reverse flag keeps a lower value from wrapping, and 0.4 s outlasts the 0.3 s a
        // change takes.
        bar->SetValue(v, true);
        app.RunFor(0.4);
    }
    struct Sample {
        double t;
        float v;
    };
    std::vector<Sample> Record(const std::function<float()>& read, double seconds) {
        std::vector<Sample> samples;
        const double start = Time::Seconds();
        // Half a frame is taken off so that rounding in the summed time can't add a frame: for 0.4
        // s the loop ends after the 80th, at 0.400, since 0.395 is still below 0.3975 and 0.400 is
        // not.
        while (Time::Seconds() - start < seconds - Frame * 0.5) {
            app.Frame();
            samples.push_back({Time::Seconds() - start, read()});
        }
        return samples;
    }
    // Where the shown extent fell (the wrap's reset), or -1; each other step goes up.
    static int OnlyDrop(const std::vector<Sample>& samples) {
        // Level steps are not falls, so the bar may rest once its change is over. The search
        // starts at sample 1, so an index that is found is above 0 and `drop - 1` is a valid
        // sample for the callers.
        int drop = -1;
        for (size_t i = 1; i < samples.size(); ++i)
            if (samples[i].v < samples[i - 1].v) {
                EXPECT_EQ(drop, -1) << "a second fall at " << samples[i].t;
                drop = static_cast<int>(i);
            }
        return drop;
    }

    Application app{Application::Options{.fixedDeltaTime = Frame}};
    Image* bg = nullptr;
    Image* fg = nullptr;
    Image* thumb = nullptr;
    UIProgressBar* bar = nullptr;
};

// One wrapping change. The first phase is 0.3 s times the distance up to full, divided by that
// distance plus the distance from empty to `to`.
struct WrapCase {
    const char* name;
    float from, to;
    float firstPhase;  // seconds to fill up before the reset; the rest of 0.3 s fills to `to`
};

class ProgressBarWrap : public ProgressBarTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(ProgressBarWrap, AFallingValueFillsToTheEndEmptiesAndFillsToTheNewValue) {
    const WrapCase& c = GetParam();
    Settle(c.from);
    ASSERT_FLOAT_EQ(fg->FillAmount(), c.from);

    bar->SetValue(c.to, false);
    // Value() gives the target at once, while the fill is still on its way there.
    EXPECT_FLOAT_EQ(bar->Value(), c.to);
    const auto samples = Record([&] { return fg->FillAmount(); }, 0.4);
    const int drop = OnlyDrop(samples);
    ASSERT_GT(drop, 0) << "the bar never emptied";
    EXPECT_NEAR(samples[size_t(drop)].t, c.firstPhase, Frame * 1.01);
    // The distance here is at most 0.5 in 0.3 s, about 0.0083 a frame at an even pace, so the last
    // sample before the reset has to be above 0.99.
    EXPECT_GT(samples[size_t(drop) - 1].v, 0.99f) << "it emptied before it was full";
    EXPECT_LE(samples[size_t(drop)].v, c.to);
    // Still filling just before 0.3 s, and there at 0.3 s.
    for (const Sample& s : samples) {
        // The samples within about a frame of the reset and of the end are left out, as rounding
        // may put them on either side. For HalfToNothing the first phase takes the full 0.3 s, so
        // no sample passes this test; none could be below a target of 0.
        if (s.t < 0.3 - Frame * 1.5 && s.t > c.firstPhase + Frame) {
            EXPECT_LT(s.v, c.to) << s.t;
        }
        if (s.t >= 0.3 + Frame * 0.5) {
            EXPECT_FLOAT_EQ(s.v, c.to) << s.t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressBarWrap,
                         ::testing::Values(WrapCase{"EightTenthsToTwo", 0.8f, 0.2f, 0.15f},
                                           WrapCase{"NineTenthsToThree", 0.9f, 0.3f, 0.075f},
                                           WrapCase{"HalfToNothing", 0.5f, 0.0f, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressBarTest, ReverseDrainsStraightToTheNewValueInThreeTenths) {
    Settle(0.8f);
    bar->SetValue(0.2f, true);
    const auto samples = Record([&] { return fg->FillAmount(); }, 0.4);
    // Equal neighbours are allowed, because the bar rests at 0.2 for the last 0.1 s of the
    // recording.
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_LE(samples[i].v, samples[i - 1].v) << "rose at " << samples[i].t;
    for (const Sample& s : samples) {
        if (s.t < 0.3 - Frame * 1.5) {
            EXPECT_GT(s.v, 0.2f) << s.t;
        }
        if (s.t >= 0.3 + Frame * 0.5) {
            EXPECT_FLOAT_EQ(s.v, 0.2f) << s.t;
        }
    }
}

TEST_F(ProgressBarTest, ARisingValueFillsFromTheShownValue) {
    Settle(0.3f);
    fg->SetFillAmount(0.0f);  // drawn wrong by someone else: the change starts from the value
    bar->SetValue(0.6f, false);
    app.Frame();
    // One frame from the wrongly drawn 0 would still be far below 0.3, so passing it shows the
    // start was the bar's value.
    EXPECT_GT(fg->FillAmount(), 0.3f);
    app.RunFor(0.3);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.6f);
}

// From full to empty there is no distance to share out: the new cycle starts empty at once,
// and a change still running does not bring the bar back up.
TEST_F(ProgressBarTest, AFullBarSetToNothingEmpties) {
    Settle(1.0f);
    bar->SetValue(0.0f, false);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.0f);

    Settle(0.6f);
    bar->SetValue(1.0f, false);
    // One frame into the rise the value is already 1 while the fill is not, so the next call is
    // again a change from full to empty, now with another change running.
    app.Frame();
    bar->SetValue(0.0f, false);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 0.0f);
}

TEST_F(ProgressBarTest, StartingFromAnOldValueShowsItAtOnce) {
    Settle(0.2f);
    // The three-argument form takes the old value, the new value and the reverse flag.
    bar->SetValue(0.9f, 0.95f, false);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.9f);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.95f);

    // The jump from the shown 0.95 back to 0.9 happens inside this call, before recording starts,
    // so it isn't taken for the reset. The wrap then goes 0.1 up and 0.3 from empty, which puts
    // the reset at 0.075 s.
    bar->SetValue(0.9f, 0.3f, false);  // falls from the old value: a wrap
    const auto samples = Record([&] { return fg->FillAmount(); }, 0.4);
    const int drop = OnlyDrop(samples);
    ASSERT_GT(drop, 0);
    EXPECT_NEAR(samples[size_t(drop)].t, 0.075, Frame * 1.01);
    EXPECT_FLOAT_EQ(samples.back().v, 0.3f);
}

TEST_F(ProgressBarTest, SlicedBarsGrowByWidthAgainstTheBackground) {
    // In this mode the value sets the foreground's width as a share of the background's: 0.5 of
    // 200 is 100. The height must stay at 20.
    bar->Sliced = true;
    bar->SetValue(0.5f, false);
    app.RunFor(0.4);
    EXPECT_NEAR(FgWidth(), 100.0f, 1e-3f);
    EXPECT_NEAR(fg->GetRectTransform()->LocalRect().Height(), 20.0f, 1e-4f);

    bar->SetValue(0.25f, false);
    const auto samples = Record([&] { return FgWidth(); }, 0.4);
    const int drop = OnlyDrop(samples);
    ASSERT_GT(drop, 0);
    // 100 of the way up to 200, then 50 from nothing: two thirds of the time, then one.
    EXPECT_NEAR(samples[size_t(drop)].t, 0.2, Frame * 1.01);
    EXPECT_GT(samples[size_t(drop) - 1].v, 199.0f);
    EXPECT_NEAR(samples.back().v, 50.0f, 1e-3f);
    EXPECT_NEAR(fg->GetRectTransform()->LocalRect().Height(), 20.0f, 1e-4f);

    bar->SetValue(0.1f, true);
    app.RunFor(0.4);
    EXPECT_NEAR(FgWidth(), 20.0f, 1e-3f);
}

TEST_F(ProgressBarTest, TheThumbRidesTheFillAndHidesWhenNearlyFull) {
    // x is overwritten by the bar, while y and z must keep these values through each step.
    thumb->GetTransform()->SetLocalPosition({30.0f, 7.0f, 1.0f});
    struct Step {
        float value;
        bool shown;
        float x;
    };
    // The foreground is 200 wide and x is measured from its middle, so x is (value - 0.5) × 200:
    // 0.25 gives -50 and 0.95 gives 90. The thumb is still shown at 0.95 and hidden at 0.97, where
    // its x isn't checked.
    for (const Step& s : {Step{0.5f, true, 0.0f}, Step{0.25f, true, -50.0f},
                          Step{0.95f, true, 90.0f}, Step{0.97f, false, 0.0f}}) {
        bar->SetValue(s.value, true);
        app.RunFor(0.4);
        EXPECT_EQ(thumb->Enabled(), s.shown) << s.value;
        const glm::vec3 p = thumb->GetTransform()->LocalPosition();
        if (s.shown) {
            EXPECT_NEAR(p.x, s.x, 1e-3f) << s.value;
        }
        EXPECT_EQ(p.y, 7.0f);
        EXPECT_EQ(p.z, 1.0f);
    }
    bar->SetValue(0.5f, true);
    app.RunFor(0.4);
    EXPECT_TRUE(thumb->Enabled()) << "shown again below the top";
}

TEST_F(ProgressBarTest, BadValuesAndMissingImagesAreRefusedWithOneLine) {
    Settle(0.4f);
    Log::Capture log;
    // NaN is turned away before it reaches the value or the fill, and the frames that follow add
    // no further log line.
    bar->SetValue(std::numeric_limits<float>::quiet_NaN(), false);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(bar->Value(), 0.4f);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 0.4f);
    EXPECT_EQ(log.Lines().size(), 1u);

    bar->SetValue(1.5f, true);  // clamped
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);
    EXPECT_FLOAT_EQ(fg->FillAmount(), 1.0f);

    log.Clear();
    bar->Sliced = true;
    bar->BG = nullptr;
    // Read after the switch to sliced mode, as the width the refused changes must leave alone.
    const float width = FgWidth();
    bar->SetValue(0.3f, false);
    // The second call meets the same missing background, yet the log must hold one line for both.
    // The value still moves to 0.6; only the drawing is refused.
    bar->SetValue(0.6f, false);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(FgWidth(), width) << "a sliced bar without BG would shrink to nothing";
    EXPECT_FLOAT_EQ(bar->Value(), 0.6f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("BG"));
}

}  // namespace
