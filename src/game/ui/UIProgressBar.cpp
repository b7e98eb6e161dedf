/*
 * Turns each new value into a tween of the foreground's fill amount or width. SetValue stores the
 * value and picks the matching Extent; Change then tweens straight to the target or hands a fall
 * to Wrap. Both work through the Extent's get and set, so they need not know which measure is in
 * use. The tweens are targeted at the bar itself, which is how a later change or OnDestroy finds
 * and kills them. LateUpdate places the thumb from the fill currently shown, not from the stored
 * value.
 */
#include "game/ui/UIProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace {

float WidthOf(const Image* image) {
    const RectTransform* rect = image ? image->GetRectTransform() : nullptr;
    return rect ? rect->LocalRect().Width() : 0.0f;
}

// Whatever the anchors, the width is their span plus SizeDelta.x; the height stays.
void SetWidthOf(Image* image, float width) {
    RectTransform* rect = image ? image->GetRectTransform() : nullptr;
    // With an anchor span of 200 and SizeDelta.x of -50 the width is 150; asking for 100 adds -50,
    // giving SizeDelta.x -100 and width 100.
    if (rect) rect->SizeDelta.x += width - rect->LocalRect().Width();
}

}  // namespace

// A sliced bar measures itself against BG: without it every value would shrink FG to nothing.
bool UIProgressBar::CanShow(const char* operation) {
    const char* missing = !FG ? "FG" : Sliced && !BG ? "BG" : nullptr;
    if (!missing) return true;
    if (!*warnedMissing) {
        *warnedMissing = true;
        Log::Warning(std::string("UIProgressBar::") + operation + ": '" + GetGameObject()->Name() +
                     "' has no " + missing + " image; nothing is shown");
    }
    return false;
}

UIProgressBar::Extent UIProgressBar::FillExtent(Image& fg) const {
    // The closures outlive this call inside a tween, so they hold a Ref and check it each time.
    Ref<Image> image = &fg;
    return {[image] { return image ? image->FillAmount() : 0.0f; },
            [image](float amount) {
                if (Image* i = image.Get()) i->SetFillAmount(amount);
            },
            1.0f};
}

UIProgressBar::Extent UIProgressBar::WidthExtent(Image& fg) const {
    Ref<Image> image = &fg;
    // The full width is measured once, here; a background resized during the change is not
    // followed.
    return {[image] { return WidthOf(image.Get()); },
            [image](float width) { SetWidthOf(image.Get(), width); }, WidthOf(BG.Get())};
}

void UIProgressBar::SetValue(float newValue, bool reverse) {
    // Tested before the clamp, which would let NaN through because its comparisons are false.
    if (std::isnan(newValue)) {
        Log::Warning("UIProgressBar::SetValue: NaN ignored on '" + GetGameObject()->Name() + "'");
        return;
    }
    newValue = std::clamp(newValue, 0.0f, 1.0f);
    const float old = value;
    // Stored before the image check, so Value() is right even when nothing can be drawn.
    value = newValue;
    if (!CanShow("SetValue")) return;
    Image& fg = *FG.Get();
    if (Sliced) {
        const Extent extent = WidthExtent(fg);
        Change(extent, extent.full * old, extent.full * newValue, reverse, false);
    } else {
        Change(FillExtent(fg), old, newValue, reverse, true);
    }
}

void UIProgressBar::SetValue(float oldValue, float newValue, bool reverse) {
    if (std::isnan(oldValue)) {
        Log::Warning("UIProgressBar::SetValue: NaN ignored on '" + GetGameObject()->Name() + "'");
        return;
    }
    oldValue = std::clamp(oldValue, 0.0f, 1.0f);
    // A change still running would carry on from where it is rather than from oldValue.
    Tweens::Kill(this);
    if (Image* fg = FG.Get()) fg->SetFillAmount(oldValue);
    value = oldValue;
    // A NaN newValue is refused in this call, which leaves the value at oldValue.
    SetValue(newValue, reverse);
}

// A change replaces the one running: left alone, a wrap's later phases would overwrite the new
// value and the bar would stop at the old one.
void UIProgressBar::Change(const Extent& extent, float from, float to, bool reverse,
                           bool startAtFrom) {
    Tweens::Kill(this);
    if (!reverse && to < from) {
        Wrap(extent, from, to);
        return;
    }
    // A filled bar first jumps to the previous target: interrupted at 0.4 on its way to 0.5, it
    // goes on from 0.5. A sliced bar goes on from its present width.
    if (startAtFrom) extent.set(from);
    Tweens::To(extent.get, extent.set, to, FillDuration).SetTarget(this);
}

void UIProgressBar::Wrap(const Extent& extent, float from, float to) {
    // From 0.8 to 0.3 with full = 1, rest is 0.2 and distance 0.5, so growing takes 0.12 s and
    // regrowing 0.18 s of the 0.3 s.
    const float rest = extent.full - from;
    const float distance = rest + to;
    if (!(distance > 0.0f)) {
        // From full to nothing: the new cycle starts empty.
        extent.set(0.0f);
        return;
    }
    const float grow = rest / distance * FillDuration;
    const float regrow = to / distance * FillDuration;
    Sequence wrap = Tweens::NewSequence();
    wrap.SetTarget(this);
    if (grow > 0.0f) wrap.Append(Tweens::To(extent.get, extent.set, extent.full, grow));
    wrap.AppendCallback([set = extent.set] { set(0.0f); });
    if (regrow > 0.0f) wrap.Append(Tweens::To(extent.get, extent.set, to, regrow));
}

void UIProgressBar::LateUpdate() {
    Image* thumb = Thumb.Get();
    const Image* fg = FG.Get();
    if (Sliced || !thumb || !fg) return;
    const float fill = fg->FillAmount();
    if (fill > ThumbHiddenAbove) {
        thumb->SetEnabled(false);
        return;
    }
    thumb->SetEnabled(true);
    const float width = WidthOf(fg);
    ::Transform* node = thumb->GetTransform();
    glm::vec3 position = node->LocalPosition();
    // Counted from the bar's middle: at width 200 a fill of 0.75 gives 150 - 100 = 50.
    position.x = fill * width - 0.5f * width;
    node->SetLocalPosition(position);
}

void UIProgressBar::OnDestroy() { Tweens::Kill(this); }
