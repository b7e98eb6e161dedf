#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class Image;

// A value from 0 to 1 set by pressing or dragging along the slider's width (left is 0). The Fill
// image, when set, shows the value as its horizontal fill.
class Slider final : public Selectable {
public:
    UIEvent<float> OnValueChanged;
    Ref<Image> Fill;

    float Value() const { return value; }
    // Clamped to [0, 1]; listeners hear of real changes only; NaN is refused.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value a screen point stands for: its position across the slider's screen rectangle.
    float ValueAtScreenPoint(glm::vec2 screenPoint) const;

    void OnPointerDown(glm::vec2 screenPoint) override;
    void OnPointerDrag(glm::vec2 screenPoint) override;

    template <class A>
    void Describe(A& a) {
        a("value", value);
        a("fill", Fill);
        a("interactable", Interactable);
    }

private:
    bool Assign(float newValue);
    float value = 0.0f;
};
