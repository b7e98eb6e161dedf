#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// A widget that takes pointer presses: buttons, toggles, sliders. The event system finds the
// first one above the graphic the pointer hit and sends it the press, drags and the release.
class Selectable : public Component {
public:
    bool Interactable = true;

    // Interactable, enabled, active, and no canvas group above forbids interaction.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    // `screenPoint` in screen pixels. `inside` on release: the pointer is still over the widget,
    // which is what makes a press a click.
    virtual void OnPointerDown(glm::vec2 screenPoint) { pressed = true; }
    virtual void OnPointerDrag(glm::vec2 screenPoint) {}
    virtual void OnPointerUp(glm::vec2 screenPoint, bool inside) { pressed = false; }

    void OnDisable() override { pressed = false; }

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    bool pressed = false;
};
