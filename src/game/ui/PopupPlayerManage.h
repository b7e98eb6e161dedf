#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/ui/ShopPopupPanel.h"
#include "game/ui/UpgradeItem.h"

// The keeper's upgrades: hand capacity and walking speed, bought with money or a reward offer.
class PopupPlayerManage final : public ShopPopupPanel {
public:
    UI_PANEL GetID() const override { return UI_PANEL::PopupPlayerManage; }

    // The panel while it is shown, or null.
    static PopupPlayerManage* Instance();
    static PopupPlayerManage* Show();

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
    void OnTabSelected(int index) override;
    void ListenToItems() override;

private:
    std::vector<Ref<UpgradeItem>> upgradeItems;
    static inline Ref<PopupPlayerManage> instance;
};
