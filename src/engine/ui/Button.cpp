/*
 * Remembers the press before the base class handles the release, then clicks if inside.
 */
#include "engine/ui/Button.h"

void Button::Click() {
    if (IsInteractable()) OnClick.Invoke();
}

void Button::OnPointerUp(glm::vec2 screenPoint, bool inside) {
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(screenPoint, inside);
    if (wasPressed && inside) Click();
}
