/*
 * Keeps an image's sprite and fill settings and works out which part of its rectangle the fill
 * covers. The setters leave early when the value is unchanged, so the version inherited from
 * Graphic moves only on a real change. For hit tests, IsFilledAt relies on FilledRect for linear
 * fills and on RadialSector for the radial one.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

void Image::SetSprite(std::string name) {
    if (sprite == name) return;
    sprite = std::move(name);
    MarkChanged();
}

void Image::SetFillMethod(ImageFillMethod value) {
    if (fillMethod == value) return;
    fillMethod = value;
    MarkChanged();
}

void Image::SetFillAmount(float value) {
    if (std::isnan(value)) {
        Log::Warning("Image::SetFillAmount: NaN ignored on '" + Name() + "'");
        return;
    }
    // Clamping comes before the comparison, so setting 1.5 on a full image counts as no change.
    value = std::clamp(value, 0.0f, 1.0f);
    if (fillAmount == value) return;
    fillAmount = value;
    MarkChanged();
}

void Image::SetFillOrigin(ImageFillOrigin value) {
    if (fillOrigin == value) return;
    fillOrigin = value;
    MarkChanged();
}

void Image::SetFillClockwise(bool value) {
    if (fillClockwise == value) return;
    fillClockwise = value;
    MarkChanged();
}

UIRect Image::FilledRect(const UIRect& full) const {
    UIRect r = full;
    // Describe hands out the field itself, past SetFillAmount, so the range is enforced again
    // here.
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == ImageFillMethod::Horizontal) {
        // With x from 0 to 200 and an amount of 0.25, Right keeps 150 to 200; every other origin
        // keeps 0 to 50.
        if (fillOrigin == ImageFillOrigin::Right)
            r.Min.x = full.Max.x - full.Width() * f;
        else
            r.Max.x = full.Min.x + full.Width() * f;
    } else if (fillMethod == ImageFillMethod::Vertical) {
        if (fillOrigin == ImageFillOrigin::Top)
            r.Min.y = full.Max.y - full.Height() * f;
        else
            r.Max.y = full.Min.y + full.Height() * f;
    }
    return r;
}

void Image::RadialSector(float& startDegrees, float& sweepDegrees) const {
    // Indexed by ImageFillOrigin, so the order must match the enum: Bottom, Right, Top, Left. The
    // mask below keeps the index inside the table.
    static constexpr float StartByOrigin[] = {270.0f, 0.0f, 90.0f, 180.0f};
    startDegrees = StartByOrigin[static_cast<int>(fillOrigin) & 3];
    if (fillMethod != ImageFillMethod::Radial360) {
        sweepDegrees = 360.0f;
        return;
    }
    const float sweep = 360.0f * std::clamp(fillAmount, 0.0f, 1.0f);
    sweepDegrees = fillClockwise ? -sweep : sweep;
}

bool Image::IsFilledAt(const UIRect& full, glm::vec2 point) const {
    if (!full.Contains(point)) return false;
    if (fillMethod != ImageFillMethod::Radial360) return FilledRect(full).Contains(point);
    if (fillAmount >= 1.0f) return true;
    if (fillAmount <= 0.0f) return false;
    float start = 0.0f, sweep = 0.0f;
    RadialSector(start, sweep);
    const glm::vec2 d = point - full.Center();
    // The centre has no direction, so it counts as filled for any amount above zero.
    if (d.x == 0.0f && d.y == 0.0f) return true;
    float angle = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    // Degrees travelled from the start in the fill's direction.
    float travelled = sweep >= 0.0f ? angle - start : start - angle;
    // fmod keeps the sign, so adding 360 and reducing again brings the angle into one turn.
    // Filling clockwise from Top by 0.25 gives start 90 and sweep -90: a point to the right (angle
    // 0) has travelled 90 and is filled, one to the left (angle 180) gives -90, hence 270, and is
    // not.
    travelled = std::fmod(std::fmod(travelled, 360.0f) + 360.0f, 360.0f);
    return travelled <= std::abs(sweep);
}
