/*
 * Shows the upgrade popup and keeps one shared reference to it. Show stores that reference before
 * OnAppear runs, and both hiding and destruction drop it. A state change reported by one item
 * refreshes the whole list.
 */
#include "game/ui/PopupUpgrade.h"

#include <string>

#include "engine/core/Log.h"
#include "game/ui/GUIManager.h"

PopupUpgrade* PopupUpgrade::Instance() { return instance.Get(); }

PopupUpgrade* PopupUpgrade::Show() {
    auto* popup = GUIManager::PanelOf<PopupUpgrade>(UI_PANEL::PopupUpgrade);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

void PopupUpgrade::RefreshAll() {
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get()) upgrade->UpdateState();
}

void PopupUpgrade::ListenToItems() {
    Ref<PopupUpgrade> self = this;
    for (const Ref<UpgradeItem>& item : upgradeItems)
        if (UpgradeItem* upgrade = item.Get())
            Listen(upgrade, upgrade->StateChanged, [self] {
                if (PopupUpgrade* panel = self.Get()) panel->RefreshAll();
            });
}

void PopupUpgrade::ShowMoney(Text& label, int money) { label.SetText(std::to_string(money)); }

void PopupUpgrade::OnDisappear() {
    ShopPopupPanel::OnDisappear();
    // Cleared only if it still points here, so a panel that goes late does not wipe out the
    // reference to another one.
    if (instance.Get() == this) instance = nullptr;
}

void PopupUpgrade::OnDestroy() {
    ShopPopupPanel::OnDestroy();
    if (instance.Get() == this) instance = nullptr;
}
