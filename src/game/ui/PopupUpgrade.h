#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/ui/ShopPopupPanel.h"
#include "game/ui/UpgradeItem.h"

// A plain list of upgrades with the money counter, as a plain integer, above it.
class PopupUpgrade final : public ShopPopupPanel {
public:
    UI_PANEL GetID() const override { return UI_PANEL::PopupUpgrade; }

    // The panel while it is shown, or null.
    static PopupUpgrade* Instance();
    static PopupUpgrade* Show();

    const std::vector<Ref<UpgradeItem>>& UpgradeItems() const { return upgradeItems; }

    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        ShopPopupPanel::Describe(a);
        a("upgradeItems", upgradeItems);
    }

protected:
    void RefreshAll() override;
    void OnTabSelected(int) override {}
    void ListenToItems() override;
    void ShowMoney(Text& label, int money) override;

private:
    std::vector<Ref<UpgradeItem>> upgradeItems;
    static inline Ref<PopupUpgrade> instance;
};
