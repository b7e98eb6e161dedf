/*
 * Loads the real data under data/config and checks that its parts fit together: levels that can be
 * reached, references that resolve, and prices that leave nothing unobtainable. The RealConfigTest
 * suite loads one database up front, and its tests then read from it. Each of them asserts the
 * load result first, so a broken file shows the loader's message and not a chain of failed
 * lookups. The ConfigManager test does its own load through the manager. The icon tests bypass the
 * loader and search the raw JSON text for picture names.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/ui/UIResources.h"
#include "game/config/ConfigLoader.h"
#include "game/config/ConfigManager.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

fs::path ConfigDirectory() { return fs::path(SourceDir()) / "data/config"; }

// gtest creates a new fixture object for each test, so the database and the load result are static
// and are filled once for the suite. Tests must leave them unchanged, since later ones read the
// same data.
class RealConfigTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database = new ConfigDatabase();
        // Must exist before the load so that lines logged during it are caught; they are copied
        // into warnings before the capture ends with this function.
        Log::Capture capture;
        // The outcome is stored here and asserted by the tests, which then print the error text.
        loaded = ConfigLoader::LoadDirectory(ConfigDirectory(), *database, error);
        warnings = capture.Lines();
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }

    const GameplayConfig& Gameplay() const { return database->Gameplay; }
    // An unknown name records a failure and the test carries on with an empty identifier. That
    // fallback is static so the returned reference stays valid after the call. ASSERT_NE is no
    // option here, because it needs a function returning void.
    const UniqueGuidRef& IdNamed(const char* name) const {
        const UniqueGuidRef* id = database->Identifiers.Find(name);
        EXPECT_NE(id, nullptr) << name;
        static const UniqueGuidRef none;
        return id ? *id : none;
    }
    // An identifier without an entry reads as level 0 without the flag, so a missing entry shows
    // up as a mismatch in any test expecting a higher level.
    ProgressUnlockInfo Progress(const char* name) const {
        return Gameplay().ProgressUnlockConfig.GetProgressUnlockInfo(IdNamed(name));
    }

    static inline ConfigDatabase* database = nullptr;
    static inline bool loaded = false;
    static inline std::string error;
    static inline std::vector<std::string> warnings;
};

TEST_F(RealConfigTest, LoadsWithoutErrorsOrWarnings) {
    ASSERT_TRUE(loaded) << error;
    // Comparing with an empty list, and not just checking the size, makes gtest print the
    // unexpected lines.
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST_F(RealConfigTest, HasTheThreeZonesInOrder) {
    ASSERT_TRUE(loaded) << error;
    const auto& zones = Gameplay().ZoneConfigs;
    // The checks below index zones 0 to 2, so a wrong size has to end the test here.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0].ID.FriendlyName, "Zone.Carnivore");
    EXPECT_EQ(zones[1].ID.FriendlyName, "Zone.Herbivore");
    EXPECT_EQ(zones[2].ID.FriendlyName, "Zone.Marine");
    // The per-zone lists are indexed by the same zone number as ZoneConfigs and so need the same
    // length.
    EXPECT_EQ(Gameplay().Site.StaffSiteConfigsByZone.size(), 3u);
    EXPECT_EQ(Gameplay().Staff.UpgradeConfigsByZone.size(), 3u);
    // A new game unlocks zone 0 only, and later gates open later.
    EXPECT_EQ(
        Gameplay().ProgressUnlockConfig.GetProgressUnlockInfo(zones[0].ID).RequiredProgressLevel,
        0);
    const int herbivoreGate =
        Gameplay().ProgressUnlockConfig.GetProgressUnlockInfo(zones[1].ID).RequiredProgressLevel;
    const int marineGate =
        Gameplay().ProgressUnlockConfig.GetProgressUnlockInfo(zones[2].ID).RequiredProgressLevel;
    // A gate above 8 is still shut at level 8, the first level after the tutorial's, and the
    // marine gate must open strictly later than the herbivore one.
    EXPECT_GT(herbivoreGate, 8);
    EXPECT_GT(marineGate, herbivoreGate);
}

TEST_F(RealConfigTest, TutorialLevelsOfTheCarnivoreZone) {
    ASSERT_TRUE(loaded) << error;
    // Unlocking a flagged entry raises the level to its requirement plus one. Buying the enclosure
    // at 1 leads to 2, where its first animal opens, and buying that leads to 3. The shelf at 5
    // leads to 6 in the same way, the level the truck starts at.
    EXPECT_EQ(Progress("Carnivore.LionZoo"), (ProgressUnlockInfo{1, true}));
    EXPECT_EQ(Progress("Carnivore.LionZoo.Animal1"), (ProgressUnlockInfo{2, true}));
    EXPECT_EQ(Progress("Carnivore.MeatShelf"), (ProgressUnlockInfo{5, true}));

    // The tutorial's money buys the first enclosure and its first animal, nothing less.
    const ZooSiteConfig* lion =
        Gameplay().Site.GetZooSiteConfig(IdNamed("Carnivore.LionZoo").Key());
    ASSERT_NE(lion, nullptr);
    // The sum must match exactly: less money would block the tutorial and more would leave a
    // remainder. at(0) throws on an empty list, which gtest reports as a failure.
    EXPECT_EQ(lion->UnlockCost + lion->AnimalUnlockInfos.at(0).Price,
              Gameplay().TutorialInitialMoney);
    EXPECT_EQ(lion->AnimalProgressUnlockIDs.at(0).FriendlyName, "Carnivore.LionZoo.Animal1");

    // The tutorial drives levels 3, 4, 6 and 7 itself, so no purchase may move them.
    for (int level : {3, 4, 6, 7})
        for (const auto& id : Gameplay().ProgressUnlockConfig.GetIDsRequiringLevel(level))
            EXPECT_FALSE(
                Gameplay().ProgressUnlockConfig.GetProgressUnlockInfo(id).CanUpdateProgress)
                << id.FriendlyName;
    // The shelf at 5 must be stocked by the truck, which starts at 6 with the visitors.
    EXPECT_EQ(Gameplay().DeliveryTruckSpawnRequiredProgressLevel, 6);
    // The lookup needs item type and identifier to match, so a shelf stocking anything but red
    // meat would come back null.
    EXPECT_NE(Gameplay().Site.GetStorageSiteConfig(ItemType::RedMeat,
                                                   IdNamed("Carnivore.MeatShelf").Key()),
              nullptr);
    // Closes the chain: the food on the first shelf has to be what the first animal eats.
    EXPECT_EQ(Gameplay().Animal.GetItem(AnimalType::Lion)->FoodType, ItemType::RedMeat);
}

// A flagged purchase at level N raises the level to N + 1. A level without one would hold the
// player there and keep all higher entries shut.
TEST_F(RealConfigTest, EveryLevelAfterTheTutorialCanBeAdvancedByAPurchase) {
    ASSERT_TRUE(loaded) << error;
    const auto& progress = Gameplay().ProgressUnlockConfig;
    int highest = 0;
    for (const auto& entry : progress.ProgressUnlockEntries)
        highest = std::max(highest, entry.ProgressUnlockInfo.RequiredProgressLevel);
    // Starts after the levels covered by the tutorial test and stops short of the highest, above
    // which there is nothing left to open.
    for (int level = 8; level < highest; ++level) {
        const auto ids = progress.GetIDsRequiringLevel(level);
        // any_of is false for an empty range, so a level that no entry requires fails as well.
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(),
                                [&](const UniqueGuidRef& id) {
                                    return progress.GetProgressUnlockInfo(id).CanUpdateProgress;
                                }))
            << "nothing at level " << level << " moves the story on";
    }
}

// Follows the links between separately authored tables, where a wrong identifier or kind would
// otherwise surface as a null lookup during play. Most links are checked with EXPECT so that one
// run can report several broken ones.
TEST_F(RealConfigTest, CrossReferencesResolve) {
    ASSERT_TRUE(loaded) << error;
    const GameplayConfig& gameplay = Gameplay();
    const auto& progress = gameplay.ProgressUnlockConfig;
    for (const auto& zoo : gameplay.Site.zooSiteConfigs) {
        const AnimalConfig* animal = gameplay.Animal.GetItem(zoo.AnimalType);
        // Has to stop the test, because the next check reads FoodType through this pointer.
        ASSERT_NE(animal, nullptr) << zoo.ZooID.FriendlyName;
        EXPECT_NE(gameplay.Item.GetItem(animal->FoodType), nullptr) << zoo.ZooID.FriendlyName;
        EXPECT_TRUE(progress.HasEntry(zoo.ZooID.Key())) << zoo.ZooID.FriendlyName;
        // Each place for an animal needs its own unlock identifier, so the list is as long as the
        // enclosure's capacity.
        EXPECT_EQ(static_cast<int>(zoo.AnimalProgressUnlockIDs.size()), zoo.MaxAnimalCount)
            << zoo.ZooID.FriendlyName;
        // An animal never opens before its enclosure.
        for (const auto& animalID : zoo.AnimalProgressUnlockIDs) {
            // Checked separately because a missing entry reads as level 0, which would pass the
            // comparison below if the enclosure also required 0.
            EXPECT_TRUE(progress.HasEntry(animalID.Key())) << animalID.FriendlyName;
            EXPECT_GE(progress.GetProgressUnlockInfo(animalID).RequiredProgressLevel,
                      progress.GetProgressUnlockInfo(zoo.ZooID).RequiredProgressLevel)
                << animalID.FriendlyName;
        }
    }
    for (int zone = 0; zone < 3; ++zone) {
        for (const auto& staffSite :
             gameplay.Site.StaffSiteConfigsByZone[static_cast<size_t>(zone)].StaffSiteConfigs)
            EXPECT_NE(gameplay.Staff.GetItem(staffSite.StaffType), nullptr);
        const auto& upgrades = gameplay.Staff.UpgradeConfigsByZone[static_cast<size_t>(zone)];
        EXPECT_GE(upgrades.HandCapacityUpgradeConfig.EntryCount(), 2);
    }
    // Zone 2 is the marine zone, by the order checked in HasTheThreeZonesInOrder.
    EXPECT_NE(gameplay.Site.GetStaffSiteConfig(StaffType::Fisher, 2), nullptr);
    EXPECT_NE(database->FindFishingSiteConfig("Marine.FishingSpot"), nullptr);
    for (const auto& config : gameplay.Site.productionSiteConfigs)
        EXPECT_NE(gameplay.Item.GetItem(config->ItemType()), nullptr);
    // Walks the names of the enum and not the authored list, so a sound value added without a clip
    // record fails here. NONE is passed over and needs no record.
    for (const auto& sfx : EnumNames<TYPE_SOUND>::Entries) {
        if (sfx.Value == TYPE_SOUND::NONE) continue;
        EXPECT_TRUE(std::any_of(database->Audio.ListSfx.begin(), database->Audio.ListSfx.end(),
                                [&](const Sfx& s) { return s.m_typeSound == sfx.Value; }))
            << sfx.Name;
    }
    // Gathers the player's two tracks and two from each zone, eight with three zones, so a single
    // loop can check their unlock identifiers. The pointers refer to members of the shared
    // database, which outlives the test.
    std::vector<const UpgradeConfig*> tracks{&gameplay.Player.HandCapacityUpgradeConfig,
                                             &gameplay.Player.MovementSpeedUpgradeConfig};
    for (const auto& zone : gameplay.Staff.UpgradeConfigsByZone)
        tracks.insert(tracks.end(),
                      {&zone.HandCapacityUpgradeConfig, &zone.MovementSpeedUpgradeConfig});
    for (const UpgradeConfig* track : tracks)
        for (const auto& id : track->UpgradeUnlockIDs())
            EXPECT_TRUE(progress.HasEntry(id.Key())) << track->AnalyticFriendlyID();
}

TEST_F(RealConfigTest, OnlyTheTutorialGrantedGrassSlotIsFree) {
    ASSERT_TRUE(loaded) << error;
    // A slot priced below 1 gets no region to buy it; only a starter tutorial can grant it.
    const UniqueGuidRef& tutorialField = IdNamed("Herbivore.GrassField");
    // The slot costs are read from two concrete classes, so the casts find out which one a site
    // is. Sites of another class leave costs null and are skipped.
    for (const auto& config : Gameplay().Site.productionSiteConfigs) {
        const std::vector<int>* costs = nullptr;
        if (auto* grass = dynamic_cast<const GrassProductionSiteConfig*>(config.get()))
            costs = &grass->GrassSlotUnlockCosts;
        else if (auto* seaweed = dynamic_cast<const SeaweedProductionSiteConfig*>(config.get()))
            costs = &seaweed->GrassSlotUnlockCosts;
        if (!costs) continue;
        for (size_t slot = 0; slot < costs->size(); ++slot) {
            // Comparing against the expected answer checks both directions: a free slot elsewhere
            // fails, and so does a price of 1 or more on slot 0 of the tutorial's field.
            const bool granted = slot == 0 && config->ID.Key() == tutorialField.Key();
            EXPECT_EQ((*costs)[slot] < 1, granted) << config->ID.FriendlyName << " slot " << slot;
        }
    }
}

TEST_F(RealConfigTest, OnlyTheStarterTutorialsGrantFreeAnimals) {
    ASSERT_TRUE(loaded) << error;
    // An animal with no price and no reward offer gets no region; the herbivore and marine
    // starter tutorials hand over the first animal of their enclosure.
    const std::set<std::string> starters{"Herbivore.ZebraZoo", "Marine.PenguinZoo"};
    // An animal counts as free when it has neither a price nor a reward offer; a price of 0 with
    // UseAds set is still obtainable by the player. As with the grass slots, the check works both
    // ways, so a starter animal that gains a price fails too.
    for (const auto& zoo : Gameplay().Site.zooSiteConfigs)
        for (size_t n = 0; n < zoo.AnimalUnlockInfos.size(); ++n) {
            const auto& info = zoo.AnimalUnlockInfos[n];
            const bool granted = n == 0 && starters.contains(zoo.ZooID.FriendlyName);
            EXPECT_EQ(info.Price <= 0 && !info.UseAds, granted)
                << zoo.ZooID.FriendlyName << " animal " << n;
        }
}

// If a prerequisite required a higher level than the entry depending on it, the entry's level
// would be reached while the prerequisite was still shut. Equal levels are allowed, since both
// then open together.
TEST_F(RealConfigTest, GraphEdgesNeverLeadToAnEarlierLevel) {
    ASSERT_TRUE(loaded) << error;
    const auto& progress = Gameplay().ProgressUnlockConfig;
    // Loops over pointers so that the two graphs are not copied.
    for (const auto* graph : {&progress.GeneralGraph, &progress.ZoneUnlockDependencyGraph})
        for (const auto& entry : graph->unlockEntries)
            for (const auto& before : graph->GetInIDsTo(entry.ID))
                EXPECT_LE(progress.GetProgressUnlockInfo(before).RequiredProgressLevel,
                          progress.GetProgressUnlockInfo(entry.ID).RequiredProgressLevel)
                    << before.FriendlyName << " -> " << entry.ID.FriendlyName;
    EXPECT_TRUE(progress.ZoneUnlockDependencyGraph.ContainsID(IdNamed("Zone.Marine")));
    // at(0) throws if the edge is gone, so a lost prerequisite fails the test and does not read
    // past the end of the list.
    EXPECT_EQ(
        progress.ZoneUnlockDependencyGraph.GetInIDsTo(IdNamed("Zone.Marine")).at(0).FriendlyName,
        "Zone.Herbivore");
}

TEST(ConfigManagerTest, HoldsTheLoadedConfigurationForTheRun) {
    // Clears what an earlier test may have left in the static state. The reset at the end does not
    // make this one redundant: a failing ASSERT returns early and skips it.
    ConfigManager::ResetStaticState();
    Application app;
    ConfigManager* manager = ConfigManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The manager exists before any configuration does, so callers get null until a load has
    // succeeded.
    EXPECT_EQ(manager->Gameplay(), nullptr);

    std::string error;
    ASSERT_TRUE(manager->LoadFrom(ConfigDirectory(), error)) << error;
    EXPECT_EQ(manager->Game.MaxOfflineRemindMinute, 720);
    EXPECT_FALSE(manager->Audio.ListSfx.empty());
    ASSERT_NE(manager->Gameplay(), nullptr);
    EXPECT_EQ(manager->Gameplay()->ZoneConfigs.size(), 3u);
    EXPECT_NE(manager->Database()->Identifiers.Find("Zone.Marine"), nullptr);

    // A failed reload keeps what the run already has.
    GameplayConfig* before = manager->Gameplay();
    Log::Capture capture;
    // A failed load returns false, puts the path and the reason into error, and leaves Gameplay()
    // at the same address, so pointers taken earlier remain usable.
    EXPECT_FALSE(manager->LoadFrom(ConfigDirectory() / "no-such-dir", error));
    EXPECT_EQ(error, (ConfigDirectory() / "no-such-dir").string() +
                         ": the configuration folder is missing");
    EXPECT_EQ(manager->Gameplay(), before);
    ConfigManager::ResetStaticState();
}

}  // namespace

namespace {

// Every icon the configuration names is drawn by the interface from the icon table, which maps
// it to an emoji; an icon missing there would show as a plain block.
TEST(ShippedIconTable, HasAPictureForEveryIconTheConfigurationNames) {
    std::ifstream tableFile(ConfigDirectory() / "icons.json");
    ASSERT_TRUE(tableFile) << "data/config/icons.json";
    // With exceptions turned off, malformed text yields a discarded value. That is not an object,
    // so the next line catches broken JSON as well as a wrong top-level type.
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    ASSERT_TRUE(table.is_object());
    // Searching the text finds the field at any depth without knowing how each file is built. The
    // opening quote directly before Icon keeps longer keys ending in that word out, and the +
    // skips empty values.
    const std::regex iconField(R"re("Icon"\s*:\s*"([^"]+)")re");
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(ConfigDirectory())) {
        // The table itself is left out, since it supplies the pictures and does not ask for them.
        if (entry.path().extension() != ".json" || entry.path().filename() == "icons.json")
            continue;
        std::ifstream file(entry.path());
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function instead of a string.
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), iconField), end; it != end; ++it)
            named.insert((*it)[1].str());
    }
    // Guards against a scan that finds next to nothing, after a renamed field for example; the
    // loop below would then pass without checking anything.
    ASSERT_GT(named.size(), 20u);
    for (const std::string& icon : named) EXPECT_TRUE(table.contains(icon)) << icon;
}

}  // namespace

namespace {

// Templates name the pictures of their images; each must be a drawn shape, an emoji or an icon
// of the table, or the interface falls back to a plain block.
TEST(ShippedIconTable, EveryTemplateSpriteCanBeDrawn) {
    std::ifstream tableFile(ConfigDirectory() / "icons.json");
    const nlohmann::json table = nlohmann::json::parse(tableFile, nullptr, false);
    ASSERT_TRUE(table.is_object());
    // Unlike the icon pattern, this one uses * and so also matches an empty sprite name, which is
    // counted below and accepted as drawable.
    const std::regex spriteField(R"re("sprite"\s*:\s*"([^"]*)")re");
    int seen = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(SourceDir()) / "data/templates")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), spriteField), end; it != end; ++it) {
            const std::string name = (*it)[1].str();
            ++seen;
            // The checks run left to right and stop at the first that holds, so UISprites::Make is
            // asked just for names that are not empty, not an emoji and not in the table.
            const bool drawn = name.empty() || name.starts_with("emoji:") || table.contains(name) ||
                               UISprites::Make(name) != nullptr;
            EXPECT_TRUE(drawn) << entry.path().filename() << ": " << name;
        }
    }
    // Without this, a moved template folder with no sprites in it would let the test pass having
    // checked nothing.
    EXPECT_GT(seen, 0);
}

}  // namespace
