#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

class Selectable;

// Turns pointer presses into widget events: a press goes to the first enabled widget at or above
// the topmost graphic under the pointer (a press on a non-interactable widget, or on a plain
// image, is swallowed); the release goes to the widget that took the press, as a click when the
// pointer is still over it.
class UIEventSystem {
public:
    // True when the press landed on the interface, so the game should not act on it.
    bool PointerDown(glm::vec2 screenPoint);
    void PointerDrag(glm::vec2 screenPoint);
    void PointerUp(glm::vec2 screenPoint);
    // One frame of pointer state, as the input system samples it.
    void Process(bool down, bool held, bool up, glm::vec2 screenPoint);

    Selectable* Pressed() const { return pressed.Get(); }

private:
    Ref<Selectable> pressed;
};
