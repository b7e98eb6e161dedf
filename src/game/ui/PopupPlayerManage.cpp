/*
 * Runs a shop panel of upgrade items and keeps them in step with one another: when one item
 * reports a change, the whole list is refreshed. Show records the open panel in the static
 * instance, and closing or destroying that panel clears it.
 */
#include "game/ui/PopupPlayerManage.h"

#include "engine/core/Log.h"
#include "game/ui/GUIManager.h"

PopupPlayerManage* PopupPlayerManage::Instance() { return instance.Get(); }

PopupPlayerManage* PopupPlayerManage::Show() {
    auto* popup = GUIManager::PanelOf<PopupPlayerManage>(UI_PANEL::PopupPlayerManage);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

void PopupPlayerManage::RefreshAll() {
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get()) upgrade->UpdateState();
}

void PopupPlayerManage::OnTabSelected(int index) {
    if (index == 0) RefreshAll();
}

// The refresh includes the item that raised the signal, so an UpdateState that itself raised
// StateChanged would lead straight back into RefreshAll.
void PopupPlayerManage::ListenToItems() {
    Ref<PopupPlayerManage> self = this;
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get())
            Listen(upgrade, upgrade->StateChanged, [self] {
                if (PopupPlayerManage* panel = self.Get()) panel->RefreshAll();
            });
}

void PopupPlayerManage::OnDisappear() {
    ShopPopupPanel::OnDisappear();
    if (instance.Get() == this) instance = nullptr;
}

void PopupPlayerManage::OnDestroy() {
    ShopPopupPanel::OnDestroy();
    if (instance.Get() == this) instance = nullptr;
}
