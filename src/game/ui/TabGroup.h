#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEvent.h"

class GameObject;
class TabGroup;

// One tab of a tab group: its button shows the selected look while its page is shown.
class TabButton final : public Component {
public:
    TabButton() = default;
    TabButton(const TabButton&) = default;

    void Select();
    void Deselect();
    TabGroup* Group() const { return tabGroup.Get(); }
    void SetGroup(TabGroup* group) { tabGroup = group; }
    Button* ClickArea() const;

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("tabGroup", tabGroup);
        a("normalLayer", normalLayer);
        a("selectedLayer", selectedLayer);
        a("button", button);
    }

private:
    Ref<TabGroup> tabGroup;
    Ref<GameObject> normalLayer;
    Ref<GameObject> selectedLayer;
    // The clickable part; the tab's own object when not given.
    Ref<Button> button;
    PerInstance<UIEvent<>::ListenerId> clickListener;
};

// Tabs over pages: the selected tab's page is shown and every other page hidden. Nothing is
// selected until a tab is clicked or chosen.
class TabGroup final : public Component {
public:
    TabGroup() = default;
    TabGroup(const TabGroup&) = default;

    // With the index of the tab now shown.
    UIEvent<int> TabSelected;

    void SelectTab(int index);
    // The tab after (before) the selected one among the tab buttons' siblings, kept within the
    // first and the last.
    void NextTab();
    void PreviousTab();
    // What a click on `button` does: nothing when it is already the selected tab.
    void OnTabClicked(TabButton* button);

    TabButton* SelectedTabButton() const { return selectedTabButton->Get(); }
    int SelectedIndex() const;
    size_t TabCount() const { return tabButtons.size(); }
    TabButton* Tab(size_t index) const {
        return index < tabButtons.size() ? tabButtons[index].Get() : nullptr;
    }
    GameObject* Page(size_t index) const {
        return index < tabPages.size() ? tabPages[index].Get() : nullptr;
    }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("tabButtonRoot", tabButtonRoot);
        a("tabButtons", tabButtons);
        a("tabPages", tabPages);
    }

private:
    void Show(int index);
    void StepBy(int step);

    Ref<::Transform> tabButtonRoot;
    std::vector<Ref<TabButton>> tabButtons;
    std::vector<Ref<GameObject>> tabPages;
    PerInstance<Ref<TabButton>> selectedTabButton;
};
