/*
 * Flips the state on a completed click; the pressed flag is read before the base class clears it.
 */
#include "engine/ui/Toggle.h"

void Toggle::SetIsOn(bool value) {
    if (isOn == value) return;
    isOn = value;
    OnValueChanged.Invoke(isOn);
}

void Toggle::OnPointerUp(glm::vec2 screenPoint, bool inside) {
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(screenPoint, inside);
    if (wasPressed && inside && IsInteractable()) SetIsOn(!isOn);
}
