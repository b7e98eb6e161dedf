/*
 * Checks the lookups that turn a kind or an identifier into a configuration record, and the values
 * a default-constructed record starts with. Each test fills its records in memory and queries them
 * directly, without reading a file. A record lookup answers with a pointer into the group's own
 * data, or null when nothing matches, which is why some checks compare addresses. Where several
 * records share a key, the first in authored order wins. ItemConfigGroup needs Initialize before
 * it can answer; the other groups here are searched as soon as they are filled.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/config/GameplayConfig.h"

namespace {

// The tests below leave the name at its default, so a match they get can come from the number
// alone.
UniqueGuidRef Id(int32_t value, const char* name = "") {
    UniqueGuidRef id;
    id.Value = SmallGuid(value);
    id.FriendlyName = name;
    return id;
}

// Pins the values a record has before any data is read into it. The ranges are whole numbers,
// which a float holds exactly, so they can be compared with plain equality; the fractions go
// through EXPECT_FLOAT_EQ, which allows for rounding.
TEST(GameplayConfigDefaultsTest, FreshRecordStartsSchedulesAtTheirLevels) {
    const GameplayConfig config;
    EXPECT_EQ(config.VisitorSpawnRequiredProgressLevel, 6);
    EXPECT_EQ(config.DeliveryTruckSpawnRequiredProgressLevel, 6);
    EXPECT_EQ(config.ThiefSpawnRequiredProgressLevel, 7);
    EXPECT_EQ(config.PopupRatingFirstTimeShowRequiredProgressLevel, 9);
    EXPECT_EQ(config.GiftWaitTime, 600);
    EXPECT_EQ(config.VisitorSpawnDurationMinMax, glm::vec2(30.0f, 35.0f));
    EXPECT_EQ(config.Buff.VisitorSpawnDurationMinMax, glm::vec2(20.0f, 25.0f));
    EXPECT_FLOAT_EQ(config.Buff.IncomeMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(config.IdleIncome.staffCountPercentIncrease, 0.3f);
}

TEST(GameplayConfigDefaultsTest, FreshEnclosurePaysByAnimalCount) {
    const ZooSiteConfig zoo;
    // Stops the test here if the size is wrong, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(zoo.AnimalCountRewardMultiplier.size(), 4u);
    EXPECT_FLOAT_EQ(zoo.AnimalCountRewardMultiplier.front(), 1.0f);  // one animal
    EXPECT_FLOAT_EQ(zoo.AnimalCountRewardMultiplier.back(), 1.3f);   // four animals
    // The reward table reaches four animals although a default enclosure holds two, so the two
    // sizes do not have to agree.
    EXPECT_EQ(zoo.MaxAnimalCount, 2);
    EXPECT_EQ(zoo.Type(), SiteType::Zoo);
}

// Fills a group with records that collide on part of their key: two lion enclosures, two storages
// under identifier 20 and two production sites under identifier 30. A lookup that compares too
// little returns the wrong one of a pair.
class SiteConfigGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZooSiteConfig lion;
        lion.ZooID = Id(10);
        lion.AnimalType = AnimalType::Lion;
        ZooSiteConfig secondLion;
        secondLion.ZooID = Id(11);
        secondLion.AnimalType = AnimalType::Lion;
        group.zooSiteConfigs = {lion, secondLion};

        StorageSiteConfig meat;
        meat.ID = Id(20);
        meat.ItemType = ItemType::RedMeat;
        meat.UnlockCost = 1;
        // The copy carries identifier 20 along, which leaves the item type and the cost as the
        // differences between the two.
        StorageSiteConfig grass = meat;
        grass.ItemType = ItemType::Grass;
        grass.UnlockCost = 2;
        group.storageSiteConfigs = {meat, grass};

        // No item type is assigned to either site: ItemType() gets its answer from the concrete
        // class, which is why the group holds pointers.
        auto grassField = std::make_shared<GrassProductionSiteConfig>();
        grassField->ID = Id(30);
        auto seaweed = std::make_shared<SeaweedProductionSiteConfig>();
        seaweed->ID = Id(30);
        group.productionSiteConfigs = {grassField, seaweed};

        // Zones 0, 1 and 2 get a MaxStaffCount of 1, 2 and 3, so the count found by a lookup tells
        // which zone it read.
        for (int zone = 0; zone < 3; ++zone) {
            StaffSiteConfig cashier;
            cashier.StaffType = StaffType::Cashier;
            cashier.MaxStaffCount = zone + 1;
            group.StaffSiteConfigsByZone.push_back({{cashier}});
        }
    }
    SiteConfigGroup group;
};

// Both enclosures match Lion, and comparing addresses shows that the first element itself came
// back. The second one is reachable through its identifier, 11.
TEST_F(SiteConfigGroupTest, ZooLookupsTakeTheFirstMatch) {
    EXPECT_EQ(group.GetZooSiteConfig(AnimalType::Lion), &group.zooSiteConfigs[0]);
    EXPECT_EQ(group.GetZooSiteConfig(11), &group.zooSiteConfigs[1]);
    EXPECT_EQ(group.GetZooSiteConfig(AnimalType::Zebra), nullptr);
    EXPECT_EQ(group.GetZooSiteConfig(99), nullptr);
}

// Item type and identifier must both match: Fish with 20 gives null although 20 exists.
TEST_F(SiteConfigGroupTest, StorageWithOneIdentifierIsToldApartByItemType) {
    EXPECT_EQ(group.GetStorageSiteConfig(ItemType::RedMeat, 20)->UnlockCost, 1);
    EXPECT_EQ(group.GetStorageSiteConfig(ItemType::Grass, 20)->UnlockCost, 2);
    EXPECT_EQ(group.GetStorageSiteConfig(ItemType::Fish, 20), nullptr);
}

// The grass field stands first and has the same identifier, so getting the seaweed site for 30
// proves that the item type was compared too.
TEST_F(SiteConfigGroupTest, ProductionMatchesTheReportedItemType) {
    const ProductionSiteConfig* seaweed = group.GetProductionSiteConfig(ItemType::SeaWeed, 30);
    ASSERT_NE(seaweed, nullptr);
    EXPECT_EQ(seaweed->ItemType(), ItemType::SeaWeed);
    EXPECT_EQ(group.GetProductionSiteConfig(ItemType::Grass, 30)->ItemType(), ItemType::Grass);
    EXPECT_EQ(group.GetProductionSiteConfig(ItemType::ChickenMeat, 30), nullptr);
}

// The zone is an index into StaffSiteConfigsByZone. Feed in zone 2 is a valid zone without a
// match; zone 3 is past the three zones, and also gives null but leaves a log line naming the
// zone.
TEST_F(SiteConfigGroupTest, StaffSiteLookupReadsOnlyTheGivenZone) {
    EXPECT_EQ(group.GetStaffSiteConfig(StaffType::Cashier, 2)->MaxStaffCount, 3);
    EXPECT_EQ(group.GetStaffSiteConfig(StaffType::Feed, 2), nullptr);
    Log::Capture capture;
    EXPECT_EQ(group.GetStaffSiteConfig(StaffType::Cashier, 3), nullptr);
    EXPECT_TRUE(capture.Contains("zone 3"));
}

TEST(ItemConfigGroupTest, LookupNeedsInitializeAndKeepsTheFirstOfAKind) {
    ItemConfigGroup items;
    // Two records share Grass. The third string of each is the ObjectPrefab that the checks below
    // read.
    items.itemConfigs = {{ItemType::Grass, "a", "first"},
                         {ItemType::Grass, "b", "second"},
                         {ItemType::Fish, "c", "fish"}};
    Log::Capture capture;
    EXPECT_EQ(items.GetItem(ItemType::Grass), nullptr);  // not initialized yet
    items.Initialize();
    EXPECT_TRUE(capture.Contains("second record of item type Grass"));
    EXPECT_EQ(items.GetItem(ItemType::Grass)->ObjectPrefab, "first");
    EXPECT_EQ(items.GetItem(ItemType::Money), nullptr);

    // The lookup holds positions, so a copy answers from its own records.
    ItemConfigGroup copy = items;
    // Emptying the source exposes a lookup still tied to it; Fish must be found at position 2 of
    // the copy's own records.
    items.itemConfigs.clear();
    EXPECT_EQ(copy.GetItem(ItemType::Fish)->ObjectPrefab, "fish");
}

// The zebra between the two lions must be skipped while they keep their order. GetItem returns the
// same address as the first element of GetItems, so both point at the group's records.
TEST(AnimalConfigGroupTest, GetItemsKeepsAuthoredOrder) {
    AnimalConfigGroup animals;
    animals.animalConfigs.resize(3);
    animals.animalConfigs[0].Type = AnimalType::Lion;
    animals.animalConfigs[0].ObjectPrefab = "lion";
    animals.animalConfigs[1].Type = AnimalType::Zebra;
    animals.animalConfigs[2].Type = AnimalType::Lion;
    animals.animalConfigs[2].ObjectPrefab = "lioness";
    const auto lions = animals.GetItems(AnimalType::Lion);
    ASSERT_EQ(lions.size(), 2u);
    EXPECT_EQ(lions[0]->ObjectPrefab, "lion");
    EXPECT_EQ(lions[1]->ObjectPrefab, "lioness");
    EXPECT_EQ(animals.GetItem(AnimalType::Lion), lions[0]);
    EXPECT_TRUE(animals.GetItems(AnimalType::Wolf).empty());
    EXPECT_EQ(animals.GetItem(AnimalType::Wolf), nullptr);
}

TEST(StaffConfigGroupTest, GetItemFindsTheKindsRecord) {
    StaffConfigGroup staff;
    auto cashier = std::make_shared<CashierStaffConfig>();
    cashier->CollectionMoneyInterval = 12.0f;
    staff.staffConfigs = {std::make_shared<FeedStaffConfig>(), cashier};
    EXPECT_EQ(staff.GetItem(StaffType::Cashier), cashier.get());
    EXPECT_FLOAT_EQ(
        staff.GetItemAs<CashierStaffConfig>(StaffType::Cashier)->CollectionMoneyInterval, 12.0f);
    // Asking for a kind as the wrong class gives null, not a miscast pointer.
    EXPECT_EQ(staff.GetItemAs<FeedStaffConfig>(StaffType::Cashier), nullptr);
    EXPECT_EQ(staff.GetItem(StaffType::Fisher), nullptr);
    EXPECT_FLOAT_EQ(staff.GetItem(StaffType::Feed)->IdlePointStayDuration, 45.0f);
}

TEST(BuffConfigGroupTest, GetItemFindsTheFirstOfAType) {
    BuffConfigGroup buffs;
    buffs.BuffConfigs = {{BuffType::XIncome, "x", 3, 1.0f}, {BuffType::XIncome, "y", 4, 1.0f}};
    EXPECT_EQ(buffs.GetItem(BuffType::XIncome)->Icon, "x");
    EXPECT_EQ(buffs.GetItem(BuffType::StaffSpeedup), nullptr);
    // The braces above give neither duration, so 60 and 30 are the member defaults.
    EXPECT_FLOAT_EQ(buffs.BuffConfigs[0].ExpireDuration, 60.0f);
    EXPECT_FLOAT_EQ(buffs.BuffConfigs[0].Duration, 30.0f);
}

// Boots and gloves are lists of material names picked by index, while bags and hats are item
// records drawn at random. The unequal list sizes make clamping and draw shares visible.
class AccessoriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        accessories.bootsMaterials = {"boots0", "boots1", "boots2"};
        accessories.glovesMaterials = {"gloves0"};
        accessories.bagItemConfigs = {{AccessoriesType::Bag, "", "bag0", ""}};
        accessories.hatItemConfigs = {{AccessoriesType::Hat, "", "hat0", ""},
                                      {AccessoriesType::Hat, "", "hat1", ""}};
    }
    CharacterAccessoriesConfigGroup accessories;
};

// An index past the end falls back to the last material: 7 of three boots gives "boots2". Hat has
// no material to give here, and an emptied list has no last element, so both yield an empty
// string.
TEST_F(AccessoriesTest, MaterialIndexStopsAtTheLastMaterial) {
    EXPECT_EQ(accessories.GetMaterialByTypeAndIndex(AccessoriesType::Boots, 7), "boots2");
    EXPECT_EQ(accessories.GetMaterialByTypeAndIndex(AccessoriesType::Boots, 1), "boots1");
    EXPECT_EQ(accessories.GetMaterialByTypeAndIndex(AccessoriesType::Gloves, 3), "gloves0");
    EXPECT_EQ(accessories.GetMaterialByTypeAndIndex(AccessoriesType::Hat, 0), "");
    accessories.bootsMaterials.clear();
    EXPECT_EQ(accessories.GetMaterialByTypeAndIndex(AccessoriesType::Boots, 0), "");
}

// The category is drawn first, with equal chances, and then an element inside it. Each hat
// therefore gets 1/3 * 1/2 = 1/6; a draw from one flat list of the three items would give each 1/3
// and never "none".
TEST_F(AccessoriesTest, RandomItemDrawsACategoryThenAnElement) {
    // Glasses are empty, so about a third of the draws come back empty.
    RandomGenerator random(7);
    std::map<std::string, int> counts;
    // At 30000 draws the standard deviation of a 1/3 share is about 0.003, so the tolerance of
    // 0.02 leaves ample room for chance.
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const CharacterAccessoriesConfig* item = accessories.GetRandomItem(random);
        ++counts[item ? item->ObjectPrefab : "none"];
    }
    EXPECT_NEAR(counts["none"] / double(draws), 1.0 / 3, 0.02);
    EXPECT_NEAR(counts["bag0"] / double(draws), 1.0 / 3, 0.02);
    EXPECT_NEAR(counts["hat0"] / double(draws), 1.0 / 6, 0.02);
    EXPECT_NEAR(counts["hat1"] / double(draws), 1.0 / 6, 0.02);
}

}  // namespace
