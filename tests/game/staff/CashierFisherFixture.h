#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/items/MoneyItem.h"
#include "game/sites/CheckoutSite.h"
#include "game/staff/CashierStaffController.h"
#include "game/staff/StaffFixture.h"

namespace StaffTest {

using Faunel::Staff::Cashier::CashierStaffController;
using Faunel::Staff::Cashier::CashierStaffStateType;

inline constexpr int CashierRoomID = 93;

// The staff scene with a checkout in the camera's view south-west of the enclosure and a cashier
// record collecting every 20 s (the shipped interval).
class CashierScene : public StaffScene {
protected:
    static constexpr glm::vec3 CheckoutPosition{-6.0f, 0.0f, -6.0f};
    static constexpr glm::vec3 CashierRoomPosition{6.0f, 0.0f, -16.0f};

    void Configure(GameplayConfig& config) override {
        StaffScene::Configure(config);
        auto cashier = std::make_shared<CashierStaffConfig>();
        cashier->ObjectPrefab = "staff/Cashier";
        cashier->CollectionMoneyInterval = 20.0f;
        config.Staff.staffConfigs.push_back(cashier);
        StaffSiteConfig room;
        room.StaffType = StaffType::Cashier;
        room.MaxStaffCount = 1;
        room.StaffTempHireDuration = 30;
        config.Site.StaffSiteConfigsByZone[0].StaffSiteConfigs.push_back(room);
    }

    void SetUp() override {
        StaffScene::SetUp();
        checkout = Place<CheckoutSite>("sites/Checkout", CheckoutPosition);
        ASSERT_NE(checkout, nullptr);
        Data().Money = 0;
    }

    // A working room of `templateName` for staff of `type` with `hired` of them.
    StaffSite* PlaceStaffRoom(const char* templateName, StaffType type, int id, int hired,
                              glm::vec3 position) {
        return Place<StaffSite>(templateName, position, [&](StaffSite& room) {
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("room", Identifier(id));
            SetField(room, "identifier", identifier);
            auto state = Data().LoadStaffSiteStateData(type, id).second;
            ASSERT_NE(state, nullptr);
            state->SiteUnlockState.Unlocked = true;
            state->StaffCount = hired;
        });
    }
    StaffSite* PlaceCashierRoom(int hired) {
        return PlaceStaffRoom("sites/CashierStaffRoom", StaffType::Cashier, CashierRoomID, hired,
                              CashierRoomPosition);
    }

    // Bills that are out in the world (not back in the pool).
    std::vector<MoneyItem*> LiveBills() {
        std::vector<MoneyItem*> bills;
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy()) bills.push_back(bill);
        return bills;
    }

    CheckoutSite* checkout = nullptr;
};

}  // namespace StaffTest
