#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"

enum class ImageFillMethod { None, Horizontal, Vertical, Radial360 };
// Where filling starts: Left/Bottom for the linear fills; for the radial fill the angle it starts
// from, Bottom, Right, Top or Left.
enum class ImageFillOrigin { Bottom, Right, Top, Left };

// A sprite (by name, resolved by the renderer) or a plain colour block, optionally filled in part:
// progress bars fill horizontally, cooldown rings radially.
class Image final : public Graphic {
public:
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name);

    ImageFillMethod FillMethod() const { return fillMethod; }
    void SetFillMethod(ImageFillMethod value);
    float FillAmount() const { return fillAmount; }
    // Clamped to [0, 1]; NaN is refused.
    void SetFillAmount(float value);
    ImageFillOrigin FillOrigin() const { return fillOrigin; }
    void SetFillOrigin(ImageFillOrigin value);
    bool FillClockwise() const { return fillClockwise; }
    void SetFillClockwise(bool value);

    // The part of `full` a linear fill covers (all of it for None and Radial360).
    UIRect FilledRect(const UIRect& full) const;
    // The radial fill's sector: start angle (degrees, counter-clockwise from +x) and signed sweep
    // (negative clockwise). A full sweep for the other methods.
    void RadialSector(float& startDegrees, float& sweepDegrees) const;
    // Whether a point of `full` is drawn, taking the fill into account.
    bool IsFilledAt(const UIRect& full, glm::vec2 point) const;

    template <class A>
    void Describe(A& a) {
        a("color", color);
        a("sprite", sprite);
        a("fillMethod", fillMethod);
        a("fillAmount", fillAmount);
        a("fillOrigin", fillOrigin);
        a("fillClockwise", fillClockwise);
        a("raycastTarget", RaycastTarget);
    }

private:
    std::string sprite;
    ImageFillMethod fillMethod = ImageFillMethod::None;
    float fillAmount = 1.0f;
    ImageFillOrigin fillOrigin = ImageFillOrigin::Left;
    bool fillClockwise = true;
};
