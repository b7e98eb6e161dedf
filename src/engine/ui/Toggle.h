#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

// An on/off switch: a click flips it and tells the listeners the new state.
class Toggle final : public Selectable {
public:
    UIEvent<bool> OnValueChanged;

    bool IsOn() const { return isOn; }
    // Listeners hear of real changes only.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn = value; }

    void OnPointerUp(glm::vec2 screenPoint, bool inside) override;

    template <class A>
    void Describe(A& a) {
        a("isOn", isOn);
        a("interactable", Interactable);
    }

private:
    bool isOn = false;
};
