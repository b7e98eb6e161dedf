/*
 * Checks how GameplayData hands out its site records, and how upgrade tracks and purchase infos
 * act on states like the ones those records hold. Each GameplayRecords test first calls Start,
 * which gives the test configuration to the data object. A Load call then returns a pair of a
 * configuration entry and a record, and the record is made on the first request and kept for later
 * ones. Tests change a record or state in place and ask again, so pointer identity and exact
 * prices carry most of the checks. The UpgradeTrack cases need neither the fixture nor a
 * configuration.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/PurchaseInfo.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/persistence/UpgradeStateExtensions.h"

using namespace Faunel::Data;
using namespace PersistenceTest;

namespace {

// Loaded pairs point into config, so it has to outlive the use of data. Members are destroyed in
// reverse order, which takes data down first, then config, then the application.
class GameplayRecords : public ::testing::Test {
protected:
    // Kept out of the constructor so that a test can choose the current zone before any record is
    // made.
    void Start(int zone = 0) { data.Initialize(*config, zone); }

    Application app;
    std::unique_ptr<GameplayConfig> config = MakeGameplayConfig();
    GameplayData data;
};

// The expected values come from the test configuration: 500 to unlock the site, 150 for the first
// of its two animals, and 2 initial food slots. The final count of 1 shows that the load itself
// added the record.
TEST_F(GameplayRecords, NewZooRecordStartsLockedAtTheConfiguredPrices) {
    Start();
    const auto [zooConfig, zoo] = data.LoadZooSiteStateData(ZooID);
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(zooConfig, config->Site.GetZooSiteConfig(ZooID));
    EXPECT_EQ(zoo->SiteUnlockState, (UnlockState{false, 500}));
    EXPECT_EQ(zoo->AnimalCount, 0);
    EXPECT_FALSE(zoo->AllAnimalUnlockedOnce);
    EXPECT_EQ(zoo->CurrentAnimalUnlockState, (UnlockState{false, 150}));
    EXPECT_EQ(zoo->FoodContainerSlotCount, 2);
    EXPECT_EQ(data.GetZooSiteCount(), 1);
}

TEST_F(GameplayRecords, ExistingRecordIsReturnedAsItIsWhateverTheConfigurationSaysNow) {
    Start();
    const auto first = data.LoadZooSiteStateData(ZooID).second;
    // 380 of the 500 is paid, so 120 is left. This is progress that a later load must not
    // overwrite.
    first->SiteUnlockState.UnlockPrice = 120;  // partly paid
    // Raised after the record was made. A load that rebuilt the record from configuration would
    // now report 9999 instead of 120.
    config->Site.zooSiteConfigs[0].UnlockCost = 9999;
    const auto again = data.LoadZooSiteStateData(ZooID).second;
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->SiteUnlockState, (UnlockState{false, 120}));
    EXPECT_EQ(data.GetZooSiteCount(), 1);
}

// In the configuration a room costs 200 plus the zone and needs 3 plus the zone ads. Zone 1
// therefore gives 201 and 4, where zone 0 would give 200 and 3.
TEST_F(GameplayRecords, StaffRoomRecordComesFromTheCurrentZonesConfiguration) {
    Start(1);
    const auto [roomConfig, room] = data.LoadStaffSiteStateData(StaffType::Feed, StaffRoomID);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(roomConfig, &config->Site.StaffSiteConfigsByZone[1].StaffSiteConfigs[0]);
    EXPECT_EQ(room->SiteUnlockState, (UnlockState{false, 201}));
    EXPECT_EQ(room->StaffCount, 0);
    EXPECT_EQ(room->CurrentAdsWatchCountToHire, 4);
}

TEST_F(GameplayRecords, ProductionRecordClassFollowsTheSitesFood) {
    Start();
    const auto grass = data.LoadProductionSiteStateData(ItemType::Grass, GrassID).second;
    ASSERT_NE(grass, nullptr);
    // typeid on the dereferenced pointer demands exactly this class. A dynamic_cast would not be
    // enough, because a seaweed record also passes as a grass record.
    ASSERT_EQ(typeid(*grass), typeid(GrassProductionSiteStateData));
    const auto& grassPlot = static_cast<const GrassProductionSiteStateData&>(*grass);
    EXPECT_EQ(grassPlot.SiteUnlockState, (UnlockState{false, 100}));
    EXPECT_EQ(grassPlot.SlotCount, 0);
    EXPECT_EQ(grassPlot.CurrentSlotUnlockState, (UnlockState{false, 250}));

    const auto seaweed = data.LoadProductionSiteStateData(ItemType::SeaWeed, SeaweedID).second;
    ASSERT_NE(seaweed, nullptr);
    ASSERT_EQ(typeid(*seaweed), typeid(SeaweedProductionSiteStateData));
    // The cast is valid because the seaweed record derives from the grass one and keeps its slot
    // price there. 260 is its only configured slot cost.
    EXPECT_EQ(static_cast<const GrassProductionSiteStateData&>(*seaweed).CurrentSlotUnlockState,
              (UnlockState{false, 260}));

    const auto chicken = data.LoadProductionSiteStateData(ItemType::ChickenMeat, ChickenID).second;
    ASSERT_NE(chicken, nullptr);
    ASSERT_EQ(typeid(*chicken), typeid(ChickenProductionSiteStateData));
    // A fresh state is at level 0 and carries the price of the next entry. The track runs 0, 700,
    // 900, so that price is 700.
    EXPECT_EQ(
        static_cast<const ChickenProductionSiteStateData&>(*chicken).ProductionIntervalUpgradeState,
        (UpgradeState{0, 700}));
    EXPECT_EQ(chicken->SiteUnlockState, (UnlockState{false, 120}));
}

TEST_F(GameplayRecords, RecordsOfTheOtherSiteKindsStartLockedAtTheirCost) {
    Start();
    EXPECT_EQ(data.LoadStorageSiteStateData(ItemType::Grass, StorageID).second->SiteUnlockState,
              (UnlockState{false, 50}));
    EXPECT_EQ(data.LoadTransformationSiteStateData(TransformationID).second->SiteUnlockState,
              (UnlockState{false, 130}));
    // The wrapper configuration is a single entry without an ID, so 77 only serves as the key of
    // the record.
    EXPECT_EQ(data.LoadUnlockableWrapperSiteStateData(77).second->SiteUnlockState,
              (UnlockState{false, 75}));
    // A fishing site's configuration is passed in by the caller instead of being looked up in
    // config. The second load with the same ID must still return the first record.
    FishingSiteConfig fishing;
    fishing.UnlockCost = 65;
    const auto spot = data.LoadFishingSiteStateData(88, fishing);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->SiteUnlockState, (UnlockState{false, 65}));
    EXPECT_EQ(data.LoadFishingSiteStateData(88, fishing), spot);
}

// Results are compared by pointer with those of the specific Load methods. Whichever of the two
// calls runs first makes the record and the other finds it, so the order in which the arguments
// are evaluated does not matter.
TEST_F(GameplayRecords, SiteLoadDispatchesOnTheSiteKind) {
    Start();
    const auto zoo = data.LoadSiteStateData({SiteType::Zoo, ZooID});
    EXPECT_EQ(zoo.second, data.LoadZooSiteStateData(ZooID).second);
    EXPECT_EQ(zoo.first, config->Site.GetZooSiteConfig(ZooID));

    const auto chicken =
        data.LoadSiteStateData({SiteType::FoodProduction, ChickenID, ItemType::ChickenMeat});
    EXPECT_NE(dynamic_cast<ChickenProductionSiteStateData*>(chicken.second.get()), nullptr);
    EXPECT_EQ(data.LoadSiteStateData({SiteType::FoodStorage, StorageID, ItemType::Grass}).second,
              data.LoadStorageSiteStateData(ItemType::Grass, StorageID).second);
    EXPECT_EQ(data.LoadSiteStateData({SiteType::FoodTransform, TransformationID}).second,
              data.LoadTransformationSiteStateData(TransformationID).second);
    EXPECT_EQ(data.LoadSiteStateData({SiteType::Staff, StaffRoomID, ItemType::Any, StaffType::Feed})
                  .second,
              data.LoadStaffSiteStateData(StaffType::Feed, StaffRoomID).second);

    // These kinds give an empty pair through the general load. Wrapper and fishing records are
    // reached through their own Load methods instead.
    for (SiteType other :
         {SiteType::TrashBin, SiteType::Checkout, SiteType::UnlockableWrapper, SiteType::Fishing}) {
        const auto empty = data.LoadSiteStateData({other, 5});
        EXPECT_EQ(empty.first, nullptr);
        EXPECT_EQ(empty.second, nullptr);
    }
}

TEST_F(GameplayRecords, SiteWithoutConfigurationGetsNoRecord) {
    Start();
    Log::Capture capture;
    const auto missing = data.LoadZooSiteStateData(404);
    EXPECT_EQ(missing.first, nullptr);
    EXPECT_EQ(missing.second, nullptr);
    // GrassID does exist, but as a grass site. The food type has to match as well as the ID.
    EXPECT_EQ(data.LoadProductionSiteStateData(ItemType::SeaWeed, GrassID).second, nullptr);
    // A failed load must not leave an empty record behind. Each of the two failures logs one line.
    EXPECT_EQ(data.GetZooSiteCount(), 0);
    EXPECT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("404"));
}

TEST_F(GameplayRecords, PlayerAndStaffLoadsPairTheirConfigurationWithTheirGroup) {
    Start();
    const auto [playerConfig, player] = data.LoadPlayerStateData();
    EXPECT_EQ(playerConfig, &config->Player);
    EXPECT_EQ(player, data.PlayerData());

    const auto [staffConfig, staff] = data.LoadStaffStateData(StaffType::Feed, 2);
    EXPECT_EQ(staffConfig, config->Staff.GetItem(StaffType::Feed));
    // The staff state is chosen by the zone passed in, here 2, although the current zone is 0.
    EXPECT_EQ(staff, data.GetStaffStateForZone(2));
    // The configuration registers staff of the Feed type alone, so there is no entry to pair for a
    // cashier.
    EXPECT_EQ(data.LoadStaffStateData(StaffType::Cashier, 0).first, nullptr);
}

struct TrackCase {
    const char* name;
    // Each entry is a value followed by the price of reaching it.
    std::vector<IntUpgradeEntry> entries;
    // The state after each successful step, starting with the fresh one.
    std::vector<UpgradeState> steps;
};

class UpgradeTrack : public ::testing::TestWithParam<TrackCase> {};

// With prices 0, 100 and 250 the state goes from level 0 at 100 to level 1 at 250, then to level 2
// at 0. A further step must be refused and leave the state as it was.
TEST_P(UpgradeTrack, StepsOneLevelAtATimeUpToTheLastEntry) {
    IntUpgradeConfig track(GetParam().entries);
    UpgradeState state = UpgradeStateExtensions::CreateDefaultFrom(track);
    const auto& steps = GetParam().steps;
    EXPECT_EQ(state, steps[0]);
    for (size_t i = 1; i < steps.size(); ++i) {
        ASSERT_TRUE(UpgradeStateExtensions::TryUgrade(state, track)) << "step " << i;
        EXPECT_EQ(state, steps[i]);
    }
    EXPECT_FALSE(UpgradeStateExtensions::TryUgrade(state, track));
    EXPECT_EQ(state, steps.back());
}

// A next price of 0 marks the end of these tracks. An empty track starts in the same state as a
// track with one entry, and neither can be stepped.
INSTANTIATE_TEST_SUITE_P(Cases, UpgradeTrack,
                         ::testing::Values(TrackCase{"ThreeEntries",
                                                     {{5, 0}, {6, 100}, {8, 250}},
                                                     {{0, 100}, {1, 250}, {2, 0}}},
                                           TrackCase{"OneEntry", {{5, 0}}, {{0, 0}}},
                                           TrackCase{"NoEntries", {}, {{0, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayRecords, PurchaseGroupDropsInfosThatCanNoLongerBeBought) {
    Start();
    IntUpgradeConfig shortTrack({{1, 0}, {2, 40}});
    // The infos follow this variable itself, not a copy, so changing it below changes what the
    // group offers.
    UpgradeState shortState = UpgradeStateExtensions::CreateDefaultFrom(shortTrack);
    IntUpgradeConfig longTrack({{1, 0}, {2, 60}, {3, 90}});
    UpgradeState longState = UpgradeStateExtensions::CreateDefaultFrom(longTrack);
    Purchase::PurchaseInfoGroup group(
        {std::make_shared<Purchase::UpgradeItemPurchaseInfo>(data, shortTrack, shortState),
         std::make_shared<Purchase::UpgradeItemPurchaseInfo>(data, longTrack, longState)});

    // 50 covers the short track's 40 but not the long track's 60.
    data.AddMoney(50);
    EXPECT_TRUE(group.IsObservable());
    EXPECT_TRUE(group.IsPurchasable());  // the short track's 40
    ASSERT_TRUE(UpgradeStateExtensions::TryUgrade(shortState, shortTrack));
    EXPECT_FALSE(group.IsPurchasable());  // only the long track's 60 is left
    EXPECT_EQ(group.Count(), 1u);

    // A dropped info stays dropped even if its state could be bought again.
    shortState = UpgradeStateExtensions::CreateDefaultFrom(shortTrack);
    // If the short track's info had come back, its price of 40 would be affordable and this would
    // be true.
    EXPECT_FALSE(group.IsPurchasable());
    // Two steps, priced 60 and 90, use up the long track.
    ASSERT_TRUE(UpgradeStateExtensions::TryUgrade(longState, longTrack));
    ASSERT_TRUE(UpgradeStateExtensions::TryUgrade(longState, longTrack));
    // The order of these three checks matters. IsObservable still counts the exhausted info,
    // IsPurchasable drops it, and only then does IsObservable turn false.
    EXPECT_TRUE(group.IsObservable());
    EXPECT_FALSE(group.IsPurchasable());
    EXPECT_FALSE(group.IsObservable());
}

// StaffCount selects the entry in the hire costs 400 and 800, so 500 pays for the first hire only.
// At 2 the room has reached its MaxStaffCount and nothing is left to offer.
TEST_F(GameplayRecords, StaffHireIsPricedByTheNumberAlreadyHired) {
    Start();
    const auto [roomConfig, room] = data.LoadStaffSiteStateData(StaffType::Feed, StaffRoomID);
    Purchase::StaffHireItemPurchaseInfo hire(data, *roomConfig, *room);
    data.AddMoney(500);
    EXPECT_TRUE(hire.IsObservable());
    EXPECT_TRUE(hire.IsPurchasable());  // 400 for the first
    room->StaffCount = 1;
    EXPECT_FALSE(hire.IsPurchasable());  // 800 for the second
    room->StaffCount = 2;
    EXPECT_FALSE(hire.IsObservable());
}

}  // namespace
