/*
 * Keeps a group of tabs with one selected and the page of the same index active. A click goes from
 * the TabButton to its group, and stepping joins the same path at OnTabClicked, while SelectTab
 * goes straight to Show. Show switches layers and pages, records the selection and raises
 * TabSelected. A button must have been given its group by TabGroup::Awake, or its clicks are
 * dropped.
 */
#include "game/ui/TabGroup.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

Button* TabButton::ClickArea() const {
    return button ? button.Get() : GetGameObject()->GetComponent<Button>();
}

void TabButton::Awake() {
    Button* area = ClickArea();
    if (!area) return;
    Ref<TabButton> self = this;
    *clickListener = area->OnClick.AddListener([self] {
        TabButton* tab = self.Get();
        if (TabGroup* group = tab ? tab->Group() : nullptr) group->OnTabClicked(tab);
    });
}

void TabButton::OnDestroy() {
    if (Button* area = ClickArea()) area->OnClick.RemoveListener(*clickListener);
    *clickListener = 0;
}

void TabButton::Select() {
    if (GameObject* normal = normalLayer.Get()) normal->SetActive(false);
    if (GameObject* selected = selectedLayer.Get()) selected->SetActive(true);
}

void TabButton::Deselect() {
    if (GameObject* normal = normalLayer.Get()) normal->SetActive(true);
    if (GameObject* selected = selectedLayer.Get()) selected->SetActive(false);
}

void TabGroup::Awake() {
    for (const Ref<TabButton>& tab : tabButtons)
        if (TabButton* button = tab.Get()) button->SetGroup(this);
}

void TabGroup::OnDestroy() { TabSelected.RemoveAllListeners(); }

int TabGroup::SelectedIndex() const {
    const TabButton* selected = selectedTabButton->Get();
    if (!selected) return -1;
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i].Get() == selected) return static_cast<int>(i);
    return -1;
}

void TabGroup::Show(int index) {
    // Visits every tab, not just the old and the new one, so the result does not depend on which
    // layers and pages were active before.
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        if (TabButton* tab = tabButtons[i].Get()) chosen ? tab->Select() : tab->Deselect();
        if (GameObject* page = Page(i)) page->SetActive(chosen);
    }
    *selectedTabButton = Tab(static_cast<size_t>(index));
    // Raised last, so a listener that asks for SelectedIndex already gets the new tab.
    TabSelected.Invoke(index);
}

void TabGroup::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(tabButtons.size())) {
        Log::Warning("TabGroup: '" + GetGameObject()->Name() + "' has no tab " +
                     std::to_string(index));
        return;
    }
    // Unlike a click, this shows the tab and raises TabSelected even if it is already selected.
    Show(index);
}

void TabGroup::OnTabClicked(TabButton* button) {
    if (!button || button == selectedTabButton->Get()) return;
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (tabButtons[i].Get() == button) return Show(static_cast<int>(i));
}

void TabGroup::NextTab() { StepBy(1); }

void TabGroup::PreviousTab() { StepBy(-1); }

void TabGroup::StepBy(int step) {
    TabButton* selected = selectedTabButton->Get();
    ::Transform* root = tabButtonRoot.Get();
    if (!root && selected) root = selected->GetTransform()->Parent();
    if (!root) {
        // With nothing selected the index is -1, so a step of 1 leads to tab 0. On the last of
        // three tabs, 2 + 1 is clamped back to 2, and OnTabClicked ignores the tab already
        // selected.
        const int next = std::clamp(SelectedIndex() + step, 0, int(tabButtons.size()) - 1);
        if (next >= 0) OnTabClicked(Tab(static_cast<size_t>(next)));
        return;
    }
    // Under a root the order of the siblings counts, which may differ from the order of
    // tabButtons.
    const int position = selected ? selected->GetTransform()->GetSiblingIndex() : 0;
    const int next = std::clamp(position + step, 0, root->ChildCount() - 1);
    if (next < 0) return;
    // A child without a TabButton yields null, which OnTabClicked ignores, so the selection stays.
    OnTabClicked(root->GetChild(next)->GetGameObject()->GetComponent<TabButton>());
}
