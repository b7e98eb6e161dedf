#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/ui/UILabel.h"

// A bar that shows a value from 0 to 1 on its foreground image, by fill amount or, when Sliced,
// by the image's width against the background's. Each change runs in FillDuration. A value that
// falls is read as a new cycle (a level filled up): the bar fills to the end, empties and fills
// to the new value, the two phases sharing the time in proportion to their distances. With
// `reverse` it drains straight to the new value instead.
//
// A thumb, when given, rides the end of a filled bar and hides when the bar is nearly full.
class UIProgressBar final : public Component {
public:
    static constexpr float FillDuration = 0.3f;
    // Above this fill the thumb would stand past the bar's rounded end.
    static constexpr float ThumbHiddenAbove = 0.96f;

    Ref<UILabel> ProgressLb;
    Ref<Image> FG;
    Ref<Image> BG;
    Ref<Image> Thumb;
    bool Sliced = false;

    UIProgressBar() = default;
    UIProgressBar(const UIProgressBar&) = default;

    // The value shown, or being shown once the running change ends.
    float Value() const { return value; }
    // Values are clamped to 0..1; NaN is refused with one log line. A change replaces the one
    // running.
    void SetValue(float newValue, bool reverse);
    // Starts from `oldValue` at once, then changes to `newValue`.
    void SetValue(float oldValue, float newValue, bool reverse);

    void LateUpdate() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("ProgressLb", ProgressLb);
        a("FG", FG);
        a("BG", BG);
        a("Thumb", Thumb);
        a("value", value);
        a("Sliced", Sliced);
    }

private:
    // What the bar shows, in its own units: fill amount (full = 1) or width (full = that of BG).
    struct Extent {
        std::function<float()> get;
        std::function<void(float)> set;
        float full = 1.0f;
    };
    Extent FillExtent(Image& fg) const;
    Extent WidthExtent(Image& fg) const;
    void Change(const Extent& extent, float from, float to, bool reverse, bool startAtFrom);
    // Fills to the end, empties and fills from 0 to `to`.
    void Wrap(const Extent& extent, float from, float to);
    // False, with one log line the first time, when an image the bar needs is missing.
    bool CanShow(const char* operation);

    float value = 0.0f;
    PerInstance<bool> warnedMissing;
};
