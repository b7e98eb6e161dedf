/*
 * Passes a selection from one toggle to its group, which then calls Toggle on each live entry of
 * its list, with true for the selected one and false for the rest.
 */
#include "game/ui/UIToggle.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void UIToggle::Select() {
    UIToggleGroup* owner = group.Get();
    if (!owner) {
        Log::Warning("UIToggle::Select: '" + GetGameObject()->Name() + "' has no group");
        return;
    }
    owner->Select(this);
}

void UIToggle::Toggle(bool on) {
    for (const Ref<GameObject>& object : toggleObj)
        if (GameObject* o = object.Get()) o->SetActive(on);
    // Only switching on raises the event, and selecting the toggle that is already on raises it
    // again.
    if (on) OnToggleEvent.Invoke();
    if (const UIToggleGroup* owner = group.Get(); owner && owner->ScaleDiff)
        GetTransform()->SetLocalScale(glm::vec3(on ? 1.0f : UnselectedScale));
}

void UIToggleGroup::Select(const UIToggle* toggle) {
    // Copied: the listeners of the selected toggle run inside the loop and may change the list.
    const std::vector<Ref<UIToggle>> toggles = listToggle;
    for (const Ref<UIToggle>& entry : toggles)
        if (UIToggle* t = entry.Get()) t->Toggle(t == toggle);
}
