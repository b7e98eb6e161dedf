/*
 * Sets up a small zoo scene in which staff rooms, their members and the sites they serve can be
 * run frame by frame. The two Configure overrides supply the numbers and the idle points, SetUp
 * lays the floor and adds the bin, and each test then places its own rooms and shelves. Walkable
 * comes after that, so the surface is built from the finished layout. PlaceRoom writes the hires
 * into the saved state record, and the room makes its staff from there.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "game/config/StaffConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/sites/TrashBinSite.h"
#include "game/staff/CleanPooStaffController.h"
#include "game/staff/FeedStaffController.h"
#include "game/staff/StaffSite.h"
#include "game/zoo/ZooFixture.h"

namespace StaffTest {

using Faunel::Staff::StaffController;
using Faunel::Staff::CleanPoo::CleanPooStaffController;
using Faunel::Staff::CleanPoo::CleanPooStaffStateType;
using Faunel::Staff::Feed::FeedStaffController;
using Faunel::Staff::Feed::FeedStaffStateType;
using ServiceSiteTest::MeatShelfA;

// Each id is used twice in PlaceRoom, for the room's identifier and for the state record it edits;
// the match is what ties the two together.
inline constexpr int FeedRoomID = 91;
inline constexpr int CleanRoomID = 92;

// The lion enclosure at the origin on a walkable floor, a meat shelf to its south-east, a trash
// bin to its south-west, the two staff rooms south of it and two idle points. Staff carry 5 at
// first (6 after one upgrade) and walk at 6 (12 while boosted); cleaners stay 3 s at an idle
// point; temporary hires last 10 s.
class StaffScene : public ZooTest::Enclosure {
protected:
    static constexpr glm::vec3 ShelfPosition{12.0f, 0.0f, -10.0f};
    static constexpr glm::vec3 BinPosition{-12.0f, 0.0f, -10.0f};

    // The base call comes first, so the loop at the end sees whatever animals it listed.
    void Configure(GameplayConfig& config) override {
        Enclosure::Configure(config);
        auto feed = std::make_shared<FeedStaffConfig>();
        feed->ObjectPrefab = "staff/Feeder";
        auto clean = std::make_shared<CleanPooStaffConfig>();
        clean->ObjectPrefab = "staff/Cleaner";
        clean->IdlePointStayDuration = 3.0f;
        config.Staff.staffConfigs = {feed, clean};
        StaffUpgradeConfigEntry& upgrades = config.Staff.UpgradeConfigsByZone[0];
        // An entry's position is the upgrade level: level 0 gives a hand of 5, level 1 a hand of
        // 6.
        upgrades.HandCapacityUpgradeConfig.SetEntries({{5, 0}, {6, 10}});
        upgrades.MovementSpeedUpgradeConfig.SetEntries({{6.0f, 0}});
        upgrades.BuffedMovementSpeedUpgradeConfig.SetEntries({{12.0f, 0}});
        StaffSiteConfig feedRoom;
        feedRoom.StaffType = StaffType::Feed;
        feedRoom.MaxStaffCount = 3;
        feedRoom.StaffTempHireDuration = 10;
        // A copy, so the limit of 3 and the 10 s hire hold for both rooms and only the type
        // differs.
        StaffSiteConfig cleanRoom = feedRoom;
        cleanRoom.StaffType = StaffType::CleanPoo;
        config.Site.StaffSiteConfigsByZone[0].StaffSiteConfigs = {feedRoom, cleanRoom};
        for (AnimalConfig& animal : config.Animal.animalConfigs) animal.StaminaDuration = 1000.0f;
    }

    void ConfigureRegistry(GameplayManager& registry) override {
        std::vector<Ref<::Transform>> points;
        for (glm::vec3 at : {glm::vec3(8, 0, -18), glm::vec3(-8, 0, -18)}) {
            GameObject* point = GameObject::Create("IdlePoint");
            point->GetTransform()->SetPosition(at);
            points.emplace_back(point->GetTransform());
        }
        SetField(registry, "agentIdlePoints", points);
    }

    void SetUp() override {
        RunTally::Reset();
        // Installed before anything is placed, so the draws repeat from run to run.
        Random::Install(&random);
        surface = GameObject::Create("Walkgrid")->AddComponent<NavSurface>();
        GameObject* ground = GameObject::Create("Ground");
        // Centred at -0.5 with a thickness of 1, the floor has its top at y = 0. It reaches 30
        // units each way.
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<NavFloor>()->Size = {60, 1, 60};
        Enclosure::SetUp();
        bin = Place<TrashBinSite>("sites/TrashBin", BinPosition);
        ASSERT_NE(bin, nullptr);
    }
    // The scene goes while the generator is still installed; then the global pointer is cleared
    // before the member it points to dies.
    void TearDown() override {
        Enclosure::TearDown();
        Random::Install(nullptr);
    }

    // A failed ASSERT leaves only this helper, so the calling test would carry on.
    void Walkable() { ASSERT_TRUE(surface->Rebuild()); }

    // A working staff room of the shipped template with `hired` staff.
    StaffSite* PlaceRoom(StaffType type, int hired, glm::vec3 position) {
        // Anything other than Feed is treated as a cleaner room, so only these two types fit.
        const bool feed = type == StaffType::Feed;
        const int id = feed ? FeedRoomID : CleanRoomID;
        return Place<StaffSite>(feed ? "sites/FeedStaffRoom" : "sites/CleanPooStaffRoom", position,
                                [&](StaffSite& room) {
                                    RecordRef<UniqueGuidRef> identifier;
                                    identifier.Set("room", Identifier(id));
                                    SetField(room, "identifier", identifier);
                                    auto state = Data().LoadStaffSiteStateData(type, id).second;
                                    ASSERT_NE(state, nullptr);
                                    state->SiteUnlockState.Unlocked = true;
                                    state->StaffCount = hired;
                                });
    }

    // A shelf holding `count` pieces of meat.
    StorageSite* ShelfWith(int count) {
        StorageSite* shelf = PlaceShelf(MeatShelfA, ShelfPosition, true);
        for (int i = 0; i < count; ++i) {
            Item* meat = assets->Instantiate("items/RedMeat")->GetComponent<Item>();
            // A shelf too small for `count` shows up here as a failure instead of a silently
            // shorter stock.
            EXPECT_TRUE(shelf->ItemContainer()->AddItem(meat, ItemMoveOption::Instant()));
        }
        return shelf;
    }

    template <class T>
    std::vector<T*> StaffOf(StaffSite* room) {
        // Keeps the room's order and drops members of other kinds. The result can be empty, so
        // callers that take front() rely on at least one hire.
        std::vector<T*> staff;
        for (StaffController* member : room->Staff())
            if (auto* kind = dynamic_cast<T*>(member)) staff.push_back(kind);
        return staff;
    }

    RandomGenerator random{5};
    NavSurface* surface = nullptr;
    TrashBinSite* bin = nullptr;
};

}  // namespace StaffTest
