#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

// An on/off switch drawn as two layers, one shown per state (the haptics switch of the settings
// popup). A click flips it and tells StateUpdated the new state. Switched off, it forgets its
// listeners: the panel that owns it subscribes again each time it shows.
class OnOffToggleButton final : public Selectable {
public:
    UIEvent<bool> StateUpdated;

    OnOffToggleButton() = default;
    OnOffToggleButton(const OnOffToggleButton&) = default;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value) { SetValue(value, true); }
    void Toggle() { SetValue(!isOn, true); }
    void SetValueWithoutNotify(bool on) { SetValue(on, false); }
    // Shows the layer of the new state; listeners hear of it when `notify`, even when the state
    // was already that.
    void SetValue(bool value, bool notify);

    void OnPointerUp(glm::vec2 screenPoint, bool inside) override;
    void OnDisable() override;

    template <class A>
    void Describe(A& a) {
        a("onLayer", onLayer);
        a("offLayer", offLayer);
        a("isOn", isOn);
        a("interactable", Interactable);
    }

private:
    Ref<GameObject> onLayer;
    Ref<GameObject> offLayer;
    bool isOn = false;
};
