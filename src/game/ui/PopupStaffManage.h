#pragma once

#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "game/persistence/GameplayScene.h"
#include "game/ui/ShopPopupPanel.h"
#include "game/ui/StaffHireItem.h"
#include "game/ui/UpgradeItem.h"

// A zone's staff office: hiring per staff room on the first tab, the zone staff's hand capacity
// and walking speed on the second. Each zone has its own template, naming its own staff rooms.
class PopupStaffManage final : public ShopPopupPanel {
public:
    static constexpr std::array<UI_PANEL, 3> gameplaySceneToPopupIDMap{
        UI_PANEL::PopupStaffCarnivore, UI_PANEL::PopupStaffHerbivore, UI_PANEL::PopupStaffMarine};
    static constexpr int HireTab = 0;
    static constexpr int UpgradeTab = 1;

    UI_PANEL GetID() const override { return popupID; }

    // The panel while it is shown, or null.
    static PopupStaffManage* Instance();
    // The staff panel of `scene`; null, with one log line, for a scene without one.
    static PopupStaffManage* Show(GameplayScene scene);

    const std::vector<Ref<StaffHireItem>>& HireItems() const { return hireItems; }
    const std::vector<Ref<UpgradeItem>>& UpgradeItems() const { return upgradeItems; }

    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        ShopPopupPanel::Describe(a);
        a("popupID", popupID);
        a("hireItems", hireItems);
        a("upgradeItems", upgradeItems);
    }

protected:
    void RefreshAll() override;
    void OnTabSelected(int index) override;
    void ListenToItems() override;

private:
    void RefreshHireItems();
    void RefreshUpgradeItems();

    UI_PANEL popupID = UI_PANEL::PopupStaffCarnivore;
    std::vector<Ref<StaffHireItem>> hireItems;
    std::vector<Ref<UpgradeItem>> upgradeItems;
    static inline Ref<PopupStaffManage> instance;
};
