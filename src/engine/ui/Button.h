#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

// Calls its click listeners when a press on it is released over it.
class Button final : public Selectable {
public:
    UIEvent<> OnClick;

    // A click as the event system would deliver it (what keyboard shortcuts and tests call);
    // nothing happens when the button cannot be interacted with.
    void Click();

    void OnPointerUp(glm::vec2 screenPoint, bool inside) override;

    template <class A>
    void Describe(A& a) {
        a("interactable", Interactable);
    }
};
