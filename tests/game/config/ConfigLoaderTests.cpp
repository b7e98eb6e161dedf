/*
 * Writes a small configuration folder to disk, loads it with ConfigLoader and checks the resulting
 * database or the exact error text. Tests start from file texts held in memory, change them there,
 * and only then have them written and read back, so an edit must come before the load that is
 * meant to see it. A table of single mistakes feeds one parameterized test, which expects one
 * message naming the place and nothing in the log. The remaining tests cover defaults, warnings,
 * comments in the JSON, missing folders, repeated zones and enclosures, and loading twice into one
 * database.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "game/config/ConfigLoader.h"

namespace fs = std::filesystem;

namespace {

// The smallest directory the loader accepts: one zone, one enclosure, every required record.
std::map<std::string, std::string> MinimalFiles() {
    // The records depend on each other: sites, progress entries and graphs use names from
    // identifiers.json, upgrade fields use table names from upgrades.json, and the two animal
    // prices match the enclosure's default of two animals. Tests also search these texts literally
    // and expect positions within them, so a change in spacing, wording or record order here can
    // break edits and messages further down.
    return {
        {"identifiers.json", R"({"Identifiers": [
            {"Name": "Zone.A", "Value": 1}, {"Name": "A.Zoo", "Value": 2},
            {"Name": "A.Zoo.Animal1", "Value": 3}, {"Name": "A.Shelf", "Value": 4}]})"},
        {"upgrades.json", R"({"UpgradeTables": [
            {"Name": "Hands", "kind": "IntUpgrade", "entries": [{"Value": 2}, {"Value": 3, "Price": 50}]},
            {"Name": "Speed", "kind": "FloatUpgrade", "entries": [{"Value": 4.5}, {"Value": 5, "Price": 80}]}]})"},
        {"game.json", R"({"MaxOfflineRemindMinute": 60})"},
        {"sound.json", R"({"ListSfx": [{"m_typeSound": "Pop", "m_audioClip": "pop"}]})"},
        {"gameplay.json", R"({
            "Item": {"itemConfigs": [{"Type": "Money", "Icon": "icons/money", "ObjectPrefab": "items/Money"},
                                     {"Type": "Poo"}, {"Type": "RedMeat"}]},
            "Animal": {"animalConfigs": [{"Type": "Lion", "FoodType": "RedMeat"}]},
            "Visitor": {"visitorConfigs": [{"Type": "Single", "SpawnProbability": 1}]},
            "Staff": {"staffConfigs": [{"kind": "FeedStaff"}]},
            "Player": {"HandCapacityUpgradeConfig": "Hands", "MovementSpeedUpgradeConfig": "Speed"}})"},
        {"icons.json", R"({"icons/money": "💵"})"},
        // Given to the loader as the templates folder.
        {"templates/items/Money.json", "{}"},
        {"buffs.json", R"({"BuffConfigs": [{"Type": "VisitorPeakHour"}, {"Type": "XIncome"},
                                           {"Type": "StaffSpeedup"}]})"},
        {"zones/a.json", R"({
            "Zone": 0,
            "ZoneConfig": {"ID": "Zone.A"},
            "StaffUpgrades": {"HandCapacityUpgradeConfig": "Hands",
                              "MovementSpeedUpgradeConfig": "Speed",
                              "BuffedMovementSpeedUpgradeConfig": "Speed"},
            "Sites": [
                {"kind": "ZooSite", "ZooID": "A.Zoo", "AnimalType": "Lion", "UnlockCost": 20,
                 "AnimalUnlockInfos": [{"Price": 10}, {"Price": 20}],
                 "AnimalProgressUnlockIDs": ["A.Zoo.Animal1"]},
                {"kind": "StorageSite", "ID": "A.Shelf", "ItemType": "RedMeat"},
                {"kind": "StaffSite", "StaffType": "Feed", "MaxStaffCount": 1, "StaffHireCosts": [100]}
            ]})"},
        {"progress.json", R"({"ProgressUnlockEntries": [
            {"ID": "A.Zoo", "RequiredProgressLevel": 1, "CanUpdateProgress": true},
            {"ID": "A.Zoo.Animal1", "RequiredProgressLevel": 2}],
            "GeneralGraph": {"unlockEntries": [{"ID": "A.Zoo.Animal1", "Prerequisites": ["A.Zoo"]}]}})"},
    };
}

// Holds the file texts, the folder they are written to and the database they are loaded into.
// Nothing reaches the disk until WriteFiles runs, directly or through Load, so a test is free to
// edit, add or erase entries of the map first.
class ConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps tests that run at the same time out of each other's folders. A
        // parameterized name contains a slash, as in
        // StopsWithOneMessageNamingFileRecordAndField/ZoneGap, so there the folder sits one level
        // deeper; WriteFiles creates the levels in between.
        dir = fs::path(::testing::TempDir()) /
              ("config-loader-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short never reached TearDown. Its files would still be here, and an
        // extra zone file among them could change what the loader reports.
        fs::remove_all(dir);
        files = MinimalFiles();
    }
    void TearDown() override { fs::remove_all(dir); }

    void WriteFiles() {
        // Existing files are overwritten, but none are deleted: an entry erased from the map after
        // a first write would still be on disk. Erase before the first write to test a missing
        // file.
        for (const auto& [name, text] : files) {
            fs::create_directories((dir / name).parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the loader opens it.
            std::ofstream(dir / name) << text;
        }
    }
    // Replaces the one occurrence of `from` in a file of the fixture.
    void Edit(const std::string& file, const std::string& from, const std::string& to) {
        auto& text = files.at(file);
        const auto at = text.find(from);
        // ASSERT_NE only leaves Edit, not the calling test. A text that isn't found marks the test
        // as failed, and its body then runs on with the file unchanged. Only the first match is
        // replaced, so `from` should be long enough to be unique.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    // Rewrites the whole folder on every call, so a test can load, edit and load again. The result
    // goes into the shared db, which still holds the earlier load's records when a second one
    // begins.
    bool Load(std::string& error) {
        WriteFiles();
        // The templates folder is passed along so that prefab names can be checked against it:
        // "items/Money" needs templates/items/Money.json.
        return ConfigLoader::LoadDirectory(dir, db, error, dir / "templates");
    }

    fs::path dir;
    std::map<std::string, std::string> files;
    ConfigDatabase db;
};

TEST_F(ConfigLoaderTest, MinimalDirectoryLoadsWithDefaultsForOmittedFields) {
    std::string error;
    // The capture has to exist before Load in order to see what the loader logs. A minimal folder
    // must load without a single warning.
    Log::Capture capture;
    ASSERT_TRUE(Load(error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_TRUE(capture.Lines().empty());

    EXPECT_EQ(db.Game.MaxOfflineRemindMinute, 60);
    // game.json gives only the reminder minutes, so this 30 is a default, as are the gift time and
    // the thief level below.
    EXPECT_EQ(db.Game.DefaultInterAdsShowInterval, 30);
    const GameplayConfig& gameplay = db.Gameplay;
    EXPECT_EQ(gameplay.GiftWaitTime, 600);
    EXPECT_EQ(gameplay.ThiefSpawnRequiredProgressLevel, 7);
    ASSERT_EQ(gameplay.ZoneConfigs.size(), 1u);
    EXPECT_EQ(gameplay.ZoneConfigs[0].ID.FriendlyName, "Zone.A");
    EXPECT_EQ(gameplay.ZoneConfigs[0].BaselinePrice, 1000);

    // Sites are looked up by the numeric value of their identifier, and identifiers.json gives
    // "A.Zoo" the value 2. In the same way the animal's 3 and the shelf's 4 below come from that
    // table.
    const ZooSiteConfig* zoo = gameplay.Site.GetZooSiteConfig(2);
    ASSERT_NE(zoo, nullptr);
    EXPECT_EQ(zoo->UnlockCost, 20);
    EXPECT_EQ(zoo->MaxVisitorCount, 4);
    EXPECT_EQ(zoo->AnimalCountRewardMultiplier.size(), 4u);
    EXPECT_EQ(zoo->AnimalProgressUnlockIDs.at(0).Value.value, 3);
    EXPECT_NE(gameplay.Site.GetStorageSiteConfig(ItemType::RedMeat, 4), nullptr);
    EXPECT_EQ(gameplay.Site.GetStaffSiteConfig(StaffType::Feed, 0)->StaffHireCosts,
              std::vector<int>{100});
    // Upgrade levels count from 0, so level 1 is the second entry of "Hands", with its price of
    // 50. The speed check below reads level 0 of "Speed", the first entry, 4.5.
    EXPECT_EQ(gameplay.Staff.UpgradeConfigsByZone.at(0).HandCapacityUpgradeConfig.PriceAtLevel(1),
              50);
    EXPECT_FLOAT_EQ(gameplay.Player.MovementSpeedUpgradeConfig.FloatValueAtLevel(0), 4.5f);

    // Loading initializes the derived lookups.
    EXPECT_NE(gameplay.Item.GetItem(ItemType::Money), nullptr);
    // The only visitor kind has probability 1, so the normalized list is that single 1.
    EXPECT_EQ(gameplay.Visitor.NormalizedVisitorSpawnPercent(), std::vector<float>{1.0f});
    EXPECT_EQ(gameplay.ProgressUnlockConfig.GetProgressUnlockInfo(2),
              (ProgressUnlockInfo{1, true}));
    // The graph's one entry is for the animal, and the enclosure appears there only as its
    // prerequisite. ContainsID has to find such names too.
    EXPECT_TRUE(gameplay.ProgressUnlockConfig.GeneralGraph.ContainsID(zoo->ZooID));
}

TEST_F(ConfigLoaderTest, UnknownKeyIsAWarningNamingItsPlace) {
    // A misspelled key beside the correct one leaves the load successful, but it must be reported
    // with its file and its path inside it. Indexes in such paths count from 0, so the first site
    // is Sites[0].
    Edit("zones/a.json", R"("UnlockCost": 20,)", R"("UnlockCost": 20, "UnlockCots": 5,)");
    std::string error;
    Log::Capture capture;
    ASSERT_TRUE(Load(error)) << error;
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], "zones/a.json: Sites[0].UnlockCots: unknown field is ignored");
}

TEST_F(ConfigLoaderTest, CommentsAreAllowed) {
    // Covers both comment styles, the line comment and the block comment inside a value.
    Edit("game.json", R"({"MaxOfflineRemindMinute": 60})",
         "// reminder\n{\"MaxOfflineRemindMinute\": /* an hour */ 60}");
    std::string error;
    EXPECT_TRUE(Load(error)) << error;
}

// One way to spoil the minimal files: in `file` the text `from` becomes `to`, and the load must
// fail with exactly `message`. An empty `from` means that the file is left out altogether. A
// "{dir}" in the message is filled in with the test's folder, whose path is known only at run
// time.
struct BrokenCase {
    const char* name;
    const char* file;
    const char* from;
    const char* to;
    const char* message;
};

// ConfigLoaderTest is already a gtest fixture, so only the parameter interface is added. The cases
// thereby reuse its folder, texts, Edit and Load.
class BrokenConfigTest : public ConfigLoaderTest,
                         public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenConfigTest, StopsWithOneMessageNamingFileRecordAndField) {
    const BrokenCase& c = GetParam();
    if (*c.from)
        Edit(c.file, c.from, c.to);
    else
        files.erase(c.file);
    std::string expected = c.message;
    // The 5 is the length of "{dir}". Messages without the placeholder are compared as they stand.
    if (const auto at = expected.find("{dir}"); at != std::string::npos)
        expected.replace(at, 5, dir.string());
    std::string error;
    Log::Capture capture;
    EXPECT_FALSE(Load(error));
    EXPECT_EQ(error, expected);
    // Nothing is logged: the caller prints the message, once.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Lines().front();
}

// Each case makes one change to an otherwise valid folder, so its message can only come from that
// change. Places are counted in the minimal files: turning the third item record into a second
// "Poo" is reported at itemConfigs[2], with itemConfigs[1] as the first. In SyntaxError the
// closing brace goes, 29 characters remain, and the end is met at column 30. The function at the
// end turns the case name into the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenConfigTest,
    ::testing::Values(
        BrokenCase{"UnknownSiteKind", "zones/a.json", R"("kind": "StorageSite")",
                   R"("kind": "StorageShelf")",
                   "zones/a.json: Sites[1].kind: unknown record kind 'StorageShelf' (one of "
                   "ZooSite, StorageSite, TransformationSite, GrassProductionSite, "
                   "SeaweedProductionSite, ChickenProductionSite, StaffSite, FishingSite)"},
        BrokenCase{"MissingRequiredField", "zones/a.json", R"("ZooID": "A.Zoo", )", "",
                   "zones/a.json: Sites[0].ZooID: required field is missing"},
        BrokenCase{"WrongType", "zones/a.json", R"("UnlockCost": 20)", R"("UnlockCost": "20")",
                   "zones/a.json: Sites[0].UnlockCost: expected an integer, got a string"},
        BrokenCase{"FractionWhereAnIntegerBelongs", "zones/a.json", R"("UnlockCost": 20)",
                   R"("UnlockCost": 20.5)",
                   "zones/a.json: Sites[0].UnlockCost: expected an integer, got a number with a "
                   "fraction"},
        BrokenCase{"UnknownEnumName", "gameplay.json", R"("FoodType": "RedMeat")",
                   R"("FoodType": "Steak")",
                   "gameplay.json: Animal.animalConfigs[0].FoodType: unknown ItemType 'Steak' (one "
                   "of Any, Money, Poo, Grass, GrassTuft, RedMeat, ChickenMeat, AnimalAsItem, "
                   "CookedMeat, CookedChicken, SeaWeed, Fish, Sushi)"},
        BrokenCase{"DuplicateProgressEntry", "progress.json",
                   R"({"ID": "A.Zoo.Animal1", "RequiredProgressLevel": 2})",
                   R"({"ID": "A.Zoo", "RequiredProgressLevel": 2})",
                   "progress.json: ProgressUnlockEntries[1].ID: a second entry for identifier "
                   "'A.Zoo' (the first is ProgressUnlockEntries[0])"},
        BrokenCase{"DuplicateItemKind", "gameplay.json", R"({"Type": "RedMeat"})",
                   R"({"Type": "Poo"})",
                   "gameplay.json: Item.itemConfigs[2].Type: a second record of item type Poo "
                   "(the first is Item.itemConfigs[1])"},
        BrokenCase{"UnknownIdentifier", "zones/a.json", R"(["A.Zoo.Animal1"])",
                   R"(["A.Zoo.Animal9"])",
                   "zones/a.json: Sites[0].AnimalProgressUnlockIDs[0]: unknown identifier "
                   "'A.Zoo.Animal9' (not in identifiers.json)"},
        BrokenCase{"UnknownUpgradeTable", "gameplay.json",
                   R"("MovementSpeedUpgradeConfig": "Speed")",
                   R"("MovementSpeedUpgradeConfig": "Sped")",
                   "gameplay.json: Player.MovementSpeedUpgradeConfig: unknown upgrade table 'Sped' "
                   "(not in upgrades.json)"},
        BrokenCase{"UpgradeTableOfTheWrongKind", "gameplay.json",
                   R"("HandCapacityUpgradeConfig": "Hands")",
                   R"("HandCapacityUpgradeConfig": "Speed")",
                   "gameplay.json: Player.HandCapacityUpgradeConfig: upgrade table 'Speed' has the "
                   "wrong kind (IntUpgrade needed)"},
        BrokenCase{"AnimalWithoutRecord", "zones/a.json", R"("AnimalType": "Lion")",
                   R"("AnimalType": "Tiger")",
                   "zones/a.json: Sites[0].AnimalType: no animal record of type Tiger in "
                   "gameplay.json Animal.animalConfigs"},
        BrokenCase{"TooFewAnimalPrices", "zones/a.json", R"([{"Price": 10}, {"Price": 20}])",
                   R"([{"Price": 10}])",
                   "zones/a.json: Sites[0].AnimalUnlockInfos: needs an entry per animal "
                   "(MaxAnimalCount 2), has 1"},
        BrokenCase{
            "DuplicateIdentifierValue", "identifiers.json", R"({"Name": "A.Shelf", "Value": 4})",
            R"({"Name": "A.Shelf", "Value": 2})",
            "identifiers.json: Identifiers[3].Value: the value 2 is already taken by 'A.Zoo'"},
        BrokenCase{"MissingBuffKind", "buffs.json", R"(, {"Type": "XIncome"})", "",
                   "buffs.json: BuffConfigs: no record of buff type XIncome"},
        BrokenCase{"SyntaxError", "game.json", R"(60})", R"(60)",
                   "game.json: line 1, column 30: syntax error while parsing object - unexpected "
                   "end of input; "
                   "expected '}'"},
        BrokenCase{"NumberTooBigForADouble", "zones/a.json", R"("UnlockCost": 20)",
                   R"("UnlockCost": 1e999)",
                   "zones/a.json: Sites[0].UnlockCost: the number 1e999 is too large"},
        BrokenCase{"NumberTooBigInAList", "zones/a.json", R"("StaffHireCosts": [100])",
                   R"("StaffHireCosts": [100, -2e400])",
                   "zones/a.json: Sites[2].StaffHireCosts[1]: the number -2e400 is too large"},
        BrokenCase{"NumberTooBigAtTheTop", "game.json", R"({"MaxOfflineRemindMinute": 60})",
                   "1e999", "game.json: the number 1e999 is too large"},
        BrokenCase{"CycleInTheUnlockOrder", "progress.json",
                   R"({"ID": "A.Zoo.Animal1", "Prerequisites": ["A.Zoo"]})",
                   R"({"ID": "A.Zoo.Animal1", "Prerequisites": ["A.Zoo"]},
                      {"ID": "A.Zoo", "Prerequisites": ["A.Zoo.Animal1"]})",
                   "progress.json: GeneralGraph.unlockEntries[0].Prerequisites: a cycle in the "
                   "unlock order: 'A.Zoo.Animal1' needs 'A.Zoo' needs 'A.Zoo.Animal1'"},
        BrokenCase{"ZeroRepeatingInterval", "gameplay.json", R"("Player": {)",
                   R"("FoodDeliveryInterval": 0, "Player": {)",
                   "gameplay.json: FoodDeliveryInterval: must be more than 0 (it repeats), is 0"},
        BrokenCase{"ZeroRepeatingPair", "buffs.json", R"("BuffConfigs": [)",
                   R"("VisitorSpawnDurationMinMax": [0, 5], "BuffConfigs": [)",
                   "buffs.json: VisitorSpawnDurationMinMax: the minimum must be more than 0 (it "
                   "repeats), is 0"},
        BrokenCase{
            "NegativeDurationPair", "gameplay.json", R"({"Type": "Lion", "FoodType": "RedMeat"})",
            R"({"Type": "Lion", "FoodType": "RedMeat", "PooReleaseDurationMinMax": [-2.5, 3]})",
            "gameplay.json: Animal.animalConfigs[0].PooReleaseDurationMinMax: the minimum "
            "must not be negative, is -2.5"},
        BrokenCase{"NegativeWholeNumberPair", "gameplay.json", R"("Player": {)",
                   R"("IdleIncome": {"IdleTimeMinMax": [-60, 600]}, "Player": {)",
                   "gameplay.json: IdleIncome.IdleTimeMinMax: the minimum must not be negative, "
                   "is -60"},
        BrokenCase{"ZoneInTheUnlockOrderWithoutAFile", "progress.json", R"("GeneralGraph")",
                   R"("ZoneUnlockDependencyGraph": {"unlockEntries": [
                        {"ID": "A.Shelf", "Prerequisites": ["Zone.A"]}]}, "GeneralGraph")",
                   "progress.json: ZoneUnlockDependencyGraph.unlockEntries[0].ID: no file in "
                   "zones/ gives the zone 'A.Shelf'"},
        BrokenCase{"TemplateThatNamesNothing", "gameplay.json", R"("items/Money")",
                   R"("items/Cash")",
                   "gameplay.json: Item.itemConfigs[0].ObjectPrefab: no template 'items/Cash' "
                   "(templates/items/Cash.json does not exist)"},
        BrokenCase{"IconThatNamesNothing", "gameplay.json", R"("icons/money")", R"("icons/cash")",
                   "gameplay.json: Item.itemConfigs[0].Icon: no icon 'icons/cash' in icons.json"},
        BrokenCase{"IconTableOfTheWrongShape", "icons.json", R"({"icons/money": "💵"})",
                   R"(["icons/money"])",
                   "icons.json: expected an object of icon names and their glyphs, got an array"},
        BrokenCase{"IconWithoutAGlyph", "icons.json", R"("💵")", "5",
                   "icons.json: icons/money: expected a string, got an integer"},
        BrokenCase{"MissingFile", "sound.json", "", "", "sound.json: missing from {dir}"},
        BrokenCase{"ZoneGap", "zones/a.json", R"("Zone": 0)", R"("Zone": 1)",
                   "zones/a.json: Zone: zone 1 given, but no file gives zone 0 (zones are "
                   "numbered 0, 1, 2, ... without gaps)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigLoaderTest, FolderOrMissingDirectoryIsNamedForWhatItIs) {
    // The entry leaves the map so that WriteFiles makes no such file and the name is free for a
    // folder. The path then exists, and the loader must still tell a folder from a file.
    files.erase("game.json");
    WriteFiles();
    fs::create_directories(dir / "game.json");
    std::string error;
    EXPECT_FALSE(ConfigLoader::LoadDirectory(dir, db, error));
    EXPECT_EQ(error, "game.json: is a folder, not a file");

    // Here no single file is to blame, so the message starts with the folder's full path. It also
    // has to replace the earlier error, as both loads use the same string.
    EXPECT_FALSE(ConfigLoader::LoadDirectory(dir / "nowhere", db, error));
    EXPECT_EQ(error, (dir / "nowhere").string() + ": the configuration folder is missing");
}

TEST_F(ConfigLoaderTest, SameZoneInTwoFilesNamesTheFirst) {
    // Both files say zone 0. The message must blame b.json and name a.json as the first, which
    // holds only if the zone files are taken in name order and not as the file system happens to
    // list them.
    files["zones/b.json"] = files["zones/a.json"];
    std::string error;
    EXPECT_FALSE(Load(error));
    EXPECT_EQ(error, "zones/b.json: Zone: zone 0 is already given by zones/a.json");
}

TEST_F(ConfigLoaderTest, EnclosureRepeatedInAnotherZoneNamesWhereItFirstWas) {
    files["zones/b.json"] = files["zones/a.json"];
    // The copy gets its own zone number, as it would otherwise be stopped for repeating zone 0
    // before its sites matter. What remains is "A.Zoo" in two zones: an enclosure may occur once
    // in the whole configuration, not once per zone.
    Edit("zones/b.json", R"("Zone": 0)", R"("Zone": 1)");
    std::string error;
    EXPECT_FALSE(Load(error));
    EXPECT_EQ(error,
              "zones/b.json: Sites[0].ZooID: a second enclosure 'A.Zoo' (the first is "
              "zones/a.json Sites[0])");
}

TEST_F(ConfigLoaderTest, ReloadStartsFromAnEmptyDatabase) {
    std::string error;
    ASSERT_TRUE(Load(error));
    // The second load fails only in progress.json, after the identifiers and the zone have been
    // read again. The smallest level accepted is 0.
    Edit("progress.json", R"("RequiredProgressLevel": 1)", R"("RequiredProgressLevel": -1)");
    Log::Capture capture;
    EXPECT_FALSE(Load(error));
    EXPECT_EQ(error,
              "progress.json: ProgressUnlockEntries[0].RequiredProgressLevel: must be at least 0, "
              "is -1");
    // Nothing is appended to the first load's records.
    EXPECT_EQ(db.Gameplay.ZoneConfigs.size(), 1u);
    EXPECT_EQ(db.Identifiers.Count(), 4u);
    // The two entries from the first load are gone, although this load failed. A failed load
    // doesn't bring back the earlier contents, so a caller that wants to keep a working
    // configuration must load into a separate database.
    EXPECT_TRUE(db.Gameplay.ProgressUnlockConfig.ProgressUnlockEntries.empty());
}

}  // namespace
