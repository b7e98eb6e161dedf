/*
 * Turns a press or drag into a value by the pointer's place across the slider's width and passes
 * it through Assign, which clamps it, updates the fill and reports a change; only SetValue then
 * tells the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

bool Slider::Assign(float newValue) {
    if (std::isnan(newValue)) {
        Log::Warning("Slider::SetValue: NaN ignored on '" + Name() + "'");
        return false;
    }
    newValue = std::clamp(newValue, 0.0f, 1.0f);
    // Done before the equality test, so setting the same value again still brings a newly assigned
    // Fill up to date.
    if (Image* fill = Fill.Get()) fill->SetFillAmount(newValue);
    if (newValue == value) return false;
    value = newValue;
    return true;
}

void Slider::SetValue(float newValue) {
    if (Assign(newValue)) OnValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) { Assign(newValue); }

float Slider::ValueAtScreenPoint(glm::vec2 screenPoint) const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return value;
    const UIRect r = rect->ScreenRect();
    // A slider without width keeps its value, as the division below would have no meaning.
    if (r.Width() <= 0.0f) return value;
    return std::clamp((screenPoint.x - r.Min.x) / r.Width(), 0.0f, 1.0f);
}

void Slider::OnPointerDown(glm::vec2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    if (IsInteractable()) SetValue(ValueAtScreenPoint(screenPoint));
}

void Slider::OnPointerDrag(glm::vec2 screenPoint) {
    if (IsPressed() && IsInteractable()) SetValue(ValueAtScreenPoint(screenPoint));
}
