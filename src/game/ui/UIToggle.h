#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UIEvent.h"

class UIToggleGroup;

// One of a group of mutually exclusive choices (the tabs of a panel): selecting it switches the
// others of its group off. Selected, it shows its toggleObj and tells OnToggleEvent; in a group
// with ScaleDiff the unselected ones stand smaller.
class UIToggle final : public Component {
public:
    static constexpr float UnselectedScale = 0.8f;

    UIEvent<> OnToggleEvent;

    UIToggle() = default;
    UIToggle(const UIToggle&) = default;

    // Selects this toggle in its group.
    void Select();
    void Toggle(bool on);
    UIToggleGroup* Group() const { return group.Get(); }

    template <class A>
    void Describe(A& a) {
        a("group", group);
        a("toggleObj", toggleObj);
    }

private:
    Ref<UIToggleGroup> group;
    std::vector<Ref<GameObject>> toggleObj;
};

class UIToggleGroup final : public Component {
public:
    bool ScaleDiff = false;

    UIToggleGroup() = default;
    UIToggleGroup(const UIToggleGroup&) = default;

    // Switches `toggle` on and every other toggle of the group off.
    void Select(const UIToggle* toggle);
    const std::vector<Ref<UIToggle>>& Toggles() const { return listToggle; }

    template <class A>
    void Describe(A& a) {
        a("listToggle", listToggle);
        a("ScaleDiff", ScaleDiff);
    }

private:
    std::vector<Ref<UIToggle>> listToggle;
};
