/*
 * Builds the scenes in which cashier and fisher staff are tested. CashierScene adds a checkout and
 * a cashier record to the general staff scene, and FisherScene adds fish, a fisher record and
 * fishing spots on top of that. Configure extends the gameplay records, SetUp places the checkout,
 * and each test then places the rooms and spots it needs. Rooms and spots are tied to their saved
 * state by id, and that state is unlocked before the site is handed to the test.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "game/items/MoneyItem.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/FishingSite.h"
#include "game/staff/CashierStaffController.h"
#include "game/staff/FisherStaffController.h"
#include "game/staff/StaffFixture.h"

namespace StaffTest {

using Faunel::Staff::Cashier::CashierStaffController;
using Faunel::Staff::Cashier::CashierStaffStateType;
using Faunel::Staff::Fisher::FisherStaffController;
using Faunel::Staff::Fisher::FisherStaffStateType;

inline constexpr int CashierRoomID = 93;
inline constexpr int FisherRoomID = 94;

// The staff scene with a checkout in the camera's view south-west of the enclosure and a cashier
// record collecting every 20 s (the shipped interval).
class CashierScene : public StaffScene {
protected:
    static constexpr glm::vec3 CheckoutPosition{-6.0f, 0.0f, -6.0f};
    static constexpr glm::vec3 CashierRoomPosition{6.0f, 0.0f, -16.0f};

    // The base runs first and the cashier is appended to its lists, so the records of the general
    // scene stay in place. FisherScene extends this one in the same way.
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
        // Starting from zero lets tests compare the balance with exact amounts, such as 250 after
        // a payment of 250.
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
            // A failure here leaves only the lambda; Place still finishes, and the test is marked
            // as failed.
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
        // The search can also return pooled bills, so being active in the hierarchy is what marks
        // a bill as live.
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy()) bills.push_back(bill);
        return bills;
    }

    CheckoutSite* checkout = nullptr;
};

// The cashier scene with fish and a fisher record; fishing spots of the shipped template (a pile
// of four, a catch every 1.5 s) are built where a test wants them.
class FisherScene : public CashierScene {
protected:
    static constexpr glm::vec3 FisherRoomPosition{0.0f, 0.0f, -16.0f};

    void Configure(GameplayConfig& config) override {
        CashierScene::Configure(config);
        // Registers the same prefab that AddFish instantiates, so caught fish and fish added by a
        // test are of one kind.
        config.Item.itemConfigs.push_back({ItemType::Fish, "", "items/Fish"});
        auto fisher = std::make_shared<FisherStaffConfig>();
        fisher->ObjectPrefab = "staff/Fisher";
        config.Staff.staffConfigs.push_back(fisher);
        StaffSiteConfig room;
        room.StaffType = StaffType::Fisher;
        room.MaxStaffCount = 2;
        config.Site.StaffSiteConfigsByZone[0].StaffSiteConfigs.push_back(room);
    }

    // A working spot of identifier `id` whose pile starts with `fish` fish.
    FishingSite* PlaceSpot(int id, glm::vec3 position, int fish = 0) {
        spotConfigs.emplace_back();
        FishingSiteConfig& config = spotConfigs.back();
        config.FishingDuration = 1.0f;
        Data().LoadFishingSiteStateData(id, config)->SiteUnlockState.Unlocked = true;
        FishingSite* spot =
            Place<FishingSite>("sites/FishingSpot", position, [&](FishingSite& site) {
                RecordRef<UniqueGuidRef> identifier;
                identifier.Set("spot", Identifier(id));
                SetField(site, "identifier", identifier);
                RecordRef<FishingSiteConfig> record;
                // The site receives the address of the config, so the element must stay where it
                // is for as long as the spot is in use.
                record.Set("spot", &config);
                SetField(site, "config", record);
            });
        if (spot)
            for (int i = 0; i < fish; ++i) AddFish(spot);
        return spot;
    }
    // The instant option skips the flight into the pile. A fish the pile refuses fails the test
    // here.
    void AddFish(FishingSite* spot) {
        Item* item = assets->Instantiate("items/Fish")->GetComponent<Item>();
        EXPECT_TRUE(spot->ItemContainer()->AddItem(item, ItemMoveOption::Instant()));
    }
    // Stops early when the pile runs empty. The count is tested before RemoveItem on purpose: the
    // other way round, one fish too many would be taken out and never destroyed.
    void TakeFish(FishingSite* spot, int count) {
        Item* item = nullptr;
        for (int i = 0; i < count && spot->ItemContainer()->RemoveItem(item); ++i)
            Object::Destroy(item->GetGameObject());
    }

    // Hires exactly one fisher, although the record allows two, and returns null if the room or
    // its fisher is missing.
    FisherStaffController* PlaceFisher() {
        StaffSite* room = PlaceStaffRoom("sites/FisherStaffRoom", StaffType::Fisher, FisherRoomID,
                                         1, FisherRoomPosition);
        if (!room) return nullptr;
        std::vector<FisherStaffController*> fishers = StaffOf<FisherStaffController>(room);
        return fishers.empty() ? nullptr : fishers.front();
    }

    // Null for a fisher without a task, so tests can compare the result with a spot directly.
    static FishingSite* TaskSite(const FisherStaffController* fisher) {
        return fisher->CurrentTask() ? fisher->CurrentTask()->TargetFishingSite() : nullptr;
    }

    // A deque, because adding at its end leaves existing elements in place. A vector could move
    // them when a second spot is added, and the first spot would point to freed memory.
    std::deque<FishingSiteConfig> spotConfigs;
};

}  // namespace StaffTest
