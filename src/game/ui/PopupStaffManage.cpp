/*
 * Opens the staff panel that belongs to a scene and keeps its two lists, hiring and upgrades, up
 * to date. Show maps the scene to a panel id and records the panel in a static instance shared by
 * the panels of all scenes. Each list is refreshed when its tab is selected or when one of its own
 * items reports a change.
 */
#include "game/ui/PopupStaffManage.h"

#include <string>

#include "engine/core/Log.h"
#include "game/ui/GUIManager.h"

PopupStaffManage* PopupStaffManage::Instance() { return instance.Get(); }

PopupStaffManage* PopupStaffManage::Show(GameplayScene scene) {
    const int index = static_cast<int>(scene);
    // Both ends are tested before the index is used, as the cast to size_t below would turn -1
    // into a huge number. With three entries, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(gameplaySceneToPopupIDMap.size())) {
        Log::Warning("PopupStaffManage: scene " + std::to_string(index) + " has no staff panel");
        return nullptr;
    }
    auto* popup = GUIManager::PanelOf<PopupStaffManage>(
        gameplaySceneToPopupIDMap[static_cast<size_t>(index)]);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

void PopupStaffManage::RefreshHireItems() {
    for (const Ref<StaffHireItem>& item : hireItems)
        if (StaffHireItem* hire = item.Get()) hire->UpdateState();
}

void PopupStaffManage::RefreshUpgradeItems() {
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get()) upgrade->UpdateState();
}

void PopupStaffManage::RefreshAll() {
    RefreshHireItems();
    RefreshUpgradeItems();
}

void PopupStaffManage::OnTabSelected(int index) {
    if (index == HireTab) RefreshHireItems();
    if (index == UpgradeTab) RefreshUpgradeItems();
}

// A change in a hire item refreshes only the hire list, and one in an upgrade item only the
// upgrade list. Empty references are skipped.
void PopupStaffManage::ListenToItems() {
    Ref<PopupStaffManage> self = this;
    for (const Ref<StaffHireItem>& item : hireItems)
        if (StaffHireItem* hire = item.Get())
            Listen(hire, hire->StateChanged, [self] {
                if (PopupStaffManage* panel = self.Get()) panel->RefreshHireItems();
            });
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get())
            Listen(upgrade, upgrade->StateChanged, [self] {
                if (PopupStaffManage* panel = self.Get()) panel->RefreshUpgradeItems();
            });
}

void PopupStaffManage::OnDisappear() {
    ShopPopupPanel::OnDisappear();
    // Another scene's panel may have become the current one in the meantime; the test keeps this
    // panel from clearing that entry.
    if (instance.Get() == this) instance = nullptr;
}

void PopupStaffManage::OnDestroy() {
    ShopPopupPanel::OnDestroy();
    if (instance.Get() == this) instance = nullptr;
}
