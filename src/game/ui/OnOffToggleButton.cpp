/*
 * Keeps the on/off value and its two layers in step, and turns a completed press into a flip.
 */
#include "game/ui/OnOffToggleButton.h"

void OnOffToggleButton::SetValue(bool value, bool notify) {
    isOn = value;
    if (GameObject* layer = onLayer.Get()) layer->SetActive(isOn);
    if (GameObject* layer = offLayer.Get()) layer->SetActive(!isOn);
    if (notify) StateUpdated.Invoke(isOn);
}

void OnOffToggleButton::OnPointerUp(glm::vec2 screenPoint, bool inside) {
    // Read before the base call, which handles the same release and may end the pressed state.
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(screenPoint, inside);
    if (wasPressed && inside && IsInteractable()) Toggle();
}

void OnOffToggleButton::OnDisable() {
    Selectable::OnDisable();
    StateUpdated.RemoveAllListeners();
}
