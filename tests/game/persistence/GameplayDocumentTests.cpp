/*
 * Checks how the gameplay document is read, repaired and saved through Database, with the text
 * under the "GameplayData" key as input and the saved text, the loaded object and the log lines as
 * results. Tests put a text into a store, load it, in many cases initialize the object from a
 * small config, then save or write it and compare. Database and Clock are process-wide, so
 * whatever a test or fixture installs there has to be uninstalled before the next test. The
 * in-memory store serves the document tests, while the last fixture repeats a first start and a
 * restart on a real SQLite file, read back over a second connection.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"

using namespace Faunel::Data;
using namespace PersistenceTest;
namespace fs = std::filesystem;

namespace {

// A document as an earlier version of the game left it: version 1, two staff groups, two idle
// times while three zones are configured, and one record of each interesting shape.
constexpr const char* StoredDocument = R"({
    "_version": 1,
    "Money": 1234,
    "zooSiteDataLookup": {
        "11": {"ProgressUnlockAnimationShowed": true,
               "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0},
               "AnimalCount": 1, "AllAnimalUnlockedOnce": false,
               "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 90},
               "FoodContainerSlotCount": 2}},
    "staffSiteDataLookup": {},
    "storageSiteDataLookup": {"21": {"SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}},
    "productionSiteDataLookup": {
        "31": {"_JType": "Grass", "SlotCount": 1,
               "CurrentSlotUnlockState": {"Unlocked": false, "UnlockPrice": 250},
               "ProgressUnlockAnimationShowed": true,
               "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
        "33": {"_JType": "Chicken",
               "ProductionIntervalUpgradeState": {"CurrentUpgradeLevel": 1, "NextUpgradePrice": 900},
               "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
        "34": {"SiteUnlockState": {"Unlocked": false, "UnlockPrice": 35}}},
    "transformationSiteDataLookup": {},
    "fishingSiteDataLookup": {},
    "unlockableWrapperSiteDataLookup": {},
    "playerData": {"HandCapacityUpgradeState": {"CurrentUpgradeLevel": 1, "NextUpgradePrice": 250},
                   "MovementSpeedUpgradeState": {"CurrentUpgradeLevel": 0, "NextUpgradePrice": 120}},
    "staffGroupDataList": [
        {"HandCapacityUpgradeState": {"CurrentUpgradeLevel": 1, "NextUpgradePrice": 0},
         "MovementSpeedUpgradeState": {"CurrentUpgradeLevel": 0, "NextUpgradePrice": 2000}},
        {"HandCapacityUpgradeState": {"CurrentUpgradeLevel": 0, "NextUpgradePrice": 1001},
         "MovementSpeedUpgradeState": {"CurrentUpgradeLevel": 1, "NextUpgradePrice": 0}}],
    "UnlockProgressLevel": 30,
    "zoneUnlockStateBitSet": {"set": 3},
    "zoneIdleTimes": [0, 86.5],
    "TutorialFinished": true,
    "GiftCountdownTimer": 42,
    "GiftClaimedCount": 4,
    "BuffFreeOfferUsed": true,
    "HandTutorialShowed": true,
    "SomethingFromTheFuture": {"ignored": true}
})";

// Gives each test an empty in-memory store installed in Database. Members are destroyed in reverse
// order after TearDown, so the config and the store go before the application, and the store is
// already uninstalled by then.
class GameplayDocument : public ::testing::Test {
protected:
    // Only the address is handed over and the fixture keeps ownership, so TearDown must uninstall
    // the store while it still exists.
    void SetUp() override { Database::Install(&store); }
    void TearDown() override { Database::Install(nullptr); }

    Application app;
    MemoryKeyValueStore store;
    std::unique_ptr<GameplayConfig> config = MakeGameplayConfig();
};

TEST_F(GameplayDocument, StoredDocumentReadsBackRight) {
    store.SetString("GameplayData", StoredDocument);
    auto data = Database::LoadGameplayData();
    // Two staff groups and two idle times are stored for three configured zones, so the object
    // checked below holds stored values plus what had to be added for zone 2.
    data->Initialize(*config, 0);

    EXPECT_EQ(data->Version(), 1);
    EXPECT_EQ(data->Money, 1234);
    EXPECT_EQ(data->UnlockProgressLevel, 30);
    EXPECT_TRUE(data->TutorialFinished);
    EXPECT_EQ(data->GiftCountdownTimer, 42);
    EXPECT_EQ(data->GiftClaimedCount, 4);
    // The stored text has no GiftClaimed key, so this value can only be the default of a new
    // object.
    EXPECT_FALSE(data->GiftClaimed);
    EXPECT_TRUE(data->BuffFreeOfferUsed);
    EXPECT_TRUE(data->HandTutorialShowed);
    // Version 1: level 30 would unlock zone 2 as well, but the stored bits stand.
    EXPECT_EQ(data->ZoneUnlockStateBitSet().Value(), 0b011);
    // The stored [0, 86.5] is one entry short of the three zones; the existing values keep their
    // positions and zone 2 gets 0 at the end.
    EXPECT_EQ(data->ZoneIdleTimes(), (std::vector<float>{0, 86.5f, 0}));

    // The load call returns a pair; its second part is the record, here the one stored under "11".
    const auto zoo = data->LoadZooSiteStateData(ZooID).second;
    EXPECT_TRUE(zoo->ProgressUnlockAnimationShowed);
    EXPECT_EQ(zoo->SiteUnlockState, (UnlockState{true, 0}));
    EXPECT_EQ(zoo->AnimalCount, 1);
    EXPECT_EQ(zoo->CurrentAnimalUnlockState, (UnlockState{false, 90}));
    EXPECT_EQ(zoo->FoodContainerSlotCount, 2);

    const auto grass = data->LoadProductionSiteStateData(ItemType::Grass, GrassID).second;
    // The "_JType" tag decides which class is created. This has to be an ASSERT, because the
    // static_cast on the next line is undefined behaviour if the record is of another class.
    ASSERT_EQ(typeid(*grass), typeid(GrassProductionSiteStateData));
    EXPECT_EQ(static_cast<GrassProductionSiteStateData&>(*grass).SlotCount, 1);
    const auto chicken = data->LoadProductionSiteStateData(ItemType::ChickenMeat, ChickenID).second;
    ASSERT_EQ(typeid(*chicken), typeid(ChickenProductionSiteStateData));
    EXPECT_EQ(static_cast<ChickenProductionSiteStateData&>(*chicken).ProductionIntervalUpgradeState,
              (UpgradeState{1, 900}));
    // Record 34 has no "_JType", so it is read as the plain base record. It is taken straight from
    // the lookup, which needs no item type.
    const auto& plain = data->ProductionSiteDataLookup().at(34);
    ASSERT_EQ(typeid(*plain), typeid(ProductionSiteStateData));
    EXPECT_EQ(plain->SiteUnlockState, (UnlockState{false, 35}));

    EXPECT_EQ(data->PlayerData()->HandCapacityUpgradeState, (UpgradeState{1, 250}));
    ASSERT_EQ(data->StaffGroupDataList().size(), 3u);
    EXPECT_EQ(data->GetStaffStateData(0)->HandCapacityUpgradeState, (UpgradeState{1, 0}));
    EXPECT_EQ(data->GetStaffStateData(1)->MovementSpeedUpgradeState, (UpgradeState{1, 0}));
    // Group 2 was not stored and is made from zone 2's tracks. In this config the first hand
    // capacity price is 1000 plus the zone index, so 1002 shows that the group came from the right
    // zone.
    EXPECT_EQ(data->GetStaffStateData(2)->HandCapacityUpgradeState, (UpgradeState{0, 1002}));
}

// Changes a loaded document in several places, then checks the written text for key order, for the
// changes and for a second read that loses nothing.
TEST_F(GameplayDocument, WrittenDocumentHasTheSavedKeysThenTheUnknownOnesAndReadsBackTheSame) {
    store.SetString("GameplayData", StoredDocument);
    auto data = Database::LoadGameplayData();
    data->Initialize(*config, 0);
    // The stored document has no records for the sites asked for here and in the next calls.
    // Asking for the staff room's is enough to add one, which is why "51" is expected in the
    // written staff lookup.
    data->LoadStaffSiteStateData(StaffType::Feed, StaffRoomID);
    data->LoadTransformationSiteStateData(TransformationID);
    data->LoadUnlockableWrapperSiteStateData(77);
    FishingSiteConfig fishing;
    data->LoadFishingSiteStateData(88, fishing);
    // Claiming raises the stored count from 4 to 5, the value expected in the written text.
    data->ClaimGift();

    const std::string text = Json::Write(*data);
    // Json::Value hands keys back in the order of the text, whereas a plain nlohmann::json sorts
    // them by name. The key list below depends on that, since "_version" and "Money" would not
    // come out in this order when sorted.
    const Json::Value written = Json::Value::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"_version",
                                              "Money",
                                              "zooSiteDataLookup",
                                              "staffSiteDataLookup",
                                              "storageSiteDataLookup",
                                              "productionSiteDataLookup",
                                              "transformationSiteDataLookup",
                                              "fishingSiteDataLookup",
                                              "unlockableWrapperSiteDataLookup",
                                              "playerData",
                                              "staffGroupDataList",
                                              "UnlockProgressLevel",
                                              "zoneUnlockStateBitSet",
                                              "zoneIdleTimes",
                                              "TutorialFinished",
                                              "GiftCountdownTimer",
                                              "GiftClaimedCount",
                                              "BuffFreeOfferUsed",
                                              "HandTutorialShowed",
                                              "SomethingFromTheFuture"}));
    // A key this version does not know comes after the known ones with its content untouched, so
    // it is not lost when an older game saves over it.
    EXPECT_EQ(written.at("SomethingFromTheFuture"), Json::Value::parse(R"({"ignored": true})"));
    EXPECT_EQ(written.at("zoneUnlockStateBitSet"), Json::Value::parse(R"({"set": 3})"));
    EXPECT_EQ(written.at("GiftClaimedCount"), 5);
    EXPECT_EQ(written.at("staffGroupDataList").size(), 3u);
    EXPECT_EQ(written.at("productionSiteDataLookup").at("33").at("_JType"), "Chicken");
    EXPECT_TRUE(written.at("staffSiteDataLookup").contains("51"));

    // Reads into a bare object without Database or Initialize, so nothing is repaired or filled in
    // between. Writing it again must give the same text byte for byte.
    GameplayData back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_EQ(Json::Write(back), text);
}

TEST_F(GameplayDocument, MissingDocumentGivesAFreshObjectAndSavingFlushes) {
    auto data = Database::LoadGameplayData();
    ASSERT_NE(data, nullptr);
    // The version is 0 until Initialize has run; the tests that initialize a document see version
    // 1 after a save.
    EXPECT_EQ(data->Version(), 0);
    EXPECT_EQ(data->StaffGroupDataList().size(), 3u);
    // The player record does not exist before Initialize, unlike the staff group list, which
    // already has three entries. Code that loads without initializing has to expect null here.
    EXPECT_EQ(data->PlayerData(), nullptr);
    data->Money = 77;
    ASSERT_TRUE(Database::SaveGameplayData(*data));
    // One save makes exactly one flush, and the load before it makes none, although it found
    // nothing stored.
    EXPECT_EQ(store.FlushCount(), 1);
    EXPECT_EQ(Database::LoadGameplayData()->Money, 77);
}

// One field of the stored document replaced by something the reader cannot use; `patch` turns
// what the intact document writes back into what this one must write back.
struct BadFieldCase {
    // Also used as the test's name suffix, so it has to be unique within its suite and may hold
    // only letters, digits and underscores, as googletest demands.
    const char* name;
    // A JSON pointer to the place to overwrite. If the last key does not exist yet, it is added,
    // which the "eleven" case relies on.
    const char* pointer;
    // JSON text, not a bare value: a string needs its own quotes inside the literal, as in
    // R"("lots")", or parsing it fails.
    const char* stored;
    // The complete log line, compared for equality, so changing the wording of a message means
    // changing it here too.
    const char* line;
    // A JSON Patch applied to the intact result. An empty list "[]" means that the bad input
    // leaves no trace in what is written.
    const char* patch;
    // googletest finds this by argument-dependent lookup and prints the case name when a test
    // fails, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const BadFieldCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class BadGameplayField : public GameplayDocument,
                         public ::testing::WithParamInterface<BadFieldCase> {
protected:
    // What a load of `text` writes back, before any initialization changes it.
    nlohmann::json LoadedAndWritten(const std::string& text) {
        // Loads and writes without calling Initialize, so the difference between two results comes
        // from the reader alone and not from records filled in later.
        store.SetString("GameplayData", text);
        return nlohmann::json::parse(Json::Write(*Database::LoadGameplayData()));
    }

    void ExpectWrittenBackWithTheCaseLine() {
        // The intact document is loaded before the capture starts, so that nothing logged for it
        // could count towards the one line expected of the damaged one.
        const nlohmann::json intact = LoadedAndWritten(StoredDocument);
        nlohmann::json document = nlohmann::json::parse(StoredDocument);
        // For NegativeMoney this turns "Money": 1234 into -500. The reader is then expected to log
        // one line and use 0, and the patch makes the same change to the intact result.
        document[nlohmann::json::json_pointer(GetParam().pointer)] =
            nlohmann::json::parse(GetParam().stored);

        Log::Capture capture;
        const nlohmann::json written = LoadedAndWritten(document.dump());

        // Comparing the whole list proves that there is exactly one line, so a repair that sets
        // off a second complaint elsewhere fails as well.
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{GetParam().line});
        EXPECT_EQ(written, intact.patch(nlohmann::json::parse(GetParam().patch)))
            << written.dump(2);
        // Loading must leave the stored text as it was, bad value included; the repaired form
        // reaches the store only through a save.
        EXPECT_EQ(store.GetString("GameplayData"), document.dump());
    }
};

TEST_P(BadGameplayField, TakesItsDefaultWithALineAndTheRestIsKept) {
    ExpectWrittenBackWithTheCaseLine();
}

// Values of the right type that the game can never have.
class ImpossibleGameplayField : public BadGameplayField {};

// A TEST_P belongs to the fixture it names, so the derived class does not run its base's test and
// needs this body of its own, with its own set of cases.
TEST_P(ImpossibleGameplayField, IsBroughtIntoRangeWithALineAndTheRestIsKept) {
    ExpectWrittenBackWithTheCaseLine();
}

// These values pass the type check and fail only the range check, so the messages name the value
// and the bound instead of the type found. LowestMoney is the smallest 32-bit integer, whose
// negation does not fit in 32 bits. For NegativeIdleTime only entry 1 changes, so the list keeps
// its length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossibleGameplayField,
    ::testing::Values(
        BadFieldCase{"NegativeMoney", "/Money", "-500",
                     "GameplayData: Money: -500 is below 0; using 0",
                     R"([{"op": "replace", "path": "/Money", "value": 0}])"},
        BadFieldCase{"LowestMoney", "/Money", "-2147483648",
                     "GameplayData: Money: -2147483648 is below 0; using 0",
                     R"([{"op": "replace", "path": "/Money", "value": 0}])"},
        BadFieldCase{"NegativeProgress", "/UnlockProgressLevel", "-3",
                     "GameplayData: UnlockProgressLevel: -3 is below 0; using 0",
                     R"([{"op": "replace", "path": "/UnlockProgressLevel", "value": 0}])"},
        BadFieldCase{"NegativeGiftTimer", "/GiftCountdownTimer", "-60",
                     "GameplayData: GiftCountdownTimer: -60 is below 0; using 0",
                     R"([{"op": "replace", "path": "/GiftCountdownTimer", "value": 0}])"},
        BadFieldCase{"NegativeGiftCount", "/GiftClaimedCount", "-1",
                     "GameplayData: GiftClaimedCount: -1 is below 0; using 0",
                     R"([{"op": "replace", "path": "/GiftClaimedCount", "value": 0}])"},
        BadFieldCase{"NegativeIdleTime", "/zoneIdleTimes/1", "-7.5",
                     "GameplayData: zoneIdleTimes[1]: -7.5 is below 0; using 0",
                     R"([{"op": "replace", "path": "/zoneIdleTimes/1", "value": 0.0}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// What replaces a bad value depends on where it sits. A plain field takes its default, a bad entry
// of an int-keyed map is dropped, and a bad list element becomes null, because the position in the
// staff list is the zone and removing it would shift the later groups. A bad nested record resets
// only itself: site 11 keeps its animal count when its unlock state is 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadGameplayField,
    ::testing::Values(
        BadFieldCase{"TextForMoney", "/Money", R"("lots")",
                     "GameplayData: Money: expected an integer, found a string; using 0",
                     R"([{"op": "replace", "path": "/Money", "value": 0}])"},
        BadFieldCase{"NullForAFlag", "/TutorialFinished", "null",
                     "GameplayData: TutorialFinished: expected a boolean, found null; using false",
                     R"([{"op": "replace", "path": "/TutorialFinished", "value": false}])"},
        BadFieldCase{"UnknownKeyInAnIntKeyedMap", "/zooSiteDataLookup/eleven", "{}",
                     "GameplayData: zooSiteDataLookup.eleven: expected an integer key, found "
                     "'eleven'; dropped",
                     "[]"},
        BadFieldCase{"BadRecordInAnIntKeyedMap", "/storageSiteDataLookup/21", "[]",
                     "GameplayData: storageSiteDataLookup.21: expected an object, found an "
                     "array; dropped",
                     R"([{"op": "remove", "path": "/storageSiteDataLookup/21"}])"},
        // What the writer of earlier versions left for a NaN idle time.
        BadFieldCase{"NonFiniteFloatWrittenAsNull", "/zoneIdleTimes/1", "null",
                     "GameplayData: zoneIdleTimes[1]: expected a number, found null; using 0.0",
                     R"([{"op": "replace", "path": "/zoneIdleTimes/1", "value": 0.0}])"},
        BadFieldCase{"WrongTypeOfNestedRecord", "/zooSiteDataLookup/11/SiteUnlockState", "5",
                     "GameplayData: zooSiteDataLookup.11.SiteUnlockState: expected an object, "
                     R"(found an integer; using {"Unlocked":false,"UnlockPrice":0})",
                     R"([{"op": "replace", "path": "/zooSiteDataLookup/11/SiteUnlockState",
                          "value": {"Unlocked": false, "UnlockPrice": 0}}])"},
        BadFieldCase{"WrongTypeOfTheBitSet", "/zoneUnlockStateBitSet", R"("3")",
                     "GameplayData: zoneUnlockStateBitSet: expected an object, found a string; "
                     R"(using {"set":0})",
                     R"([{"op": "replace", "path": "/zoneUnlockStateBitSet/set", "value": 0}])"},
        BadFieldCase{"BadElementInAList", "/staffGroupDataList/0", R"("x")",
                     "GameplayData: staffGroupDataList[0]: expected an object, found a string; "
                     "using null",
                     R"([{"op": "replace", "path": "/staffGroupDataList/0", "value": null}])"},
        BadFieldCase{"FieldOfATaggedRecord", "/productionSiteDataLookup/31/SlotCount", R"("one")",
                     "GameplayData: productionSiteDataLookup.31.SlotCount: expected an integer, "
                     "found a string; using 0",
                     R"([{"op": "replace", "path": "/productionSiteDataLookup/31/SlotCount",
                          "value": 0}])"},
        BadFieldCase{
            "UnknownProductionKind", "/productionSiteDataLookup/33/_JType", R"("Cow")",
            "GameplayData: productionSiteDataLookup.33._JType: unknown type tag 'Cow'; "
            "read as the base record",
            // Saved back as the kind it was, with its fields, for the version that knows it.
            R"([{"op": "replace", "path": "/productionSiteDataLookup/33/_JType",
                          "value": "Cow"}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// A list much longer than the zones must be cut before empty entries are replaced, or a record
// would be made for each of them first.
TEST_F(GameplayDocument, StaffGroupsPastTheZonesAreDroppedBeforeAnyIsMadeAfresh) {
    nlohmann::json document = nlohmann::json::parse(StoredDocument);
    // Two stored groups plus 100000 nulls give the 100002 in the expected line. The nulls
    // themselves are not complained about.
    for (int extra = 0; extra < 100000; ++extra) document["staffGroupDataList"].push_back(nullptr);
    store.SetString("GameplayData", document.dump());

    Log::Capture capture(LogLevel::Warning);
    auto data = Database::LoadGameplayData();
    data->Initialize(*config, 0);
    ASSERT_TRUE(Database::SaveGameplayData(*data));

    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{"GameplayData: staffGroupDataList: 100002 groups for 3 "
                                       "zones; kept the first 3"});
    const nlohmann::json saved = nlohmann::json::parse(*store.GetString("GameplayData"));
    ASSERT_EQ(saved["staffGroupDataList"].size(), 3u);
    // Group 1 lies within the first three and is kept exactly as stored.
    EXPECT_EQ(saved["staffGroupDataList"][1], document["staffGroupDataList"][1]);
    // Entry 2 was one of the added nulls. It survives the cut to three and is then made afresh, so
    // it must not be null in the saved text.
    EXPECT_NE(saved["staffGroupDataList"][2], nullptr);
}

TEST_F(GameplayDocument, LaterVersionIsKeptAsideOnceAndItsUnknownFieldsAreSavedBack) {
    LocalDateTime now;
    // The time has an offset and a fraction on purpose: the key of the copy is in UTC with whole
    // seconds, so 20:40:00.25+01:00 becomes 19:40:00Z.
    ASSERT_TRUE(LocalDateTime::TryParseIso8601("2026-12-24T20:40:00.25+01:00", now));
    ManualClock clock(now);
    Clock::Install(&clock);
    nlohmann::json document = nlohmann::json::parse(StoredDocument);
    document["_version"] = 999;
    // 4 << 20 is 4194304 characters, so an unknown field of 4 MiB has to pass through unshortened,
    // both in the copy and in the saved document.
    document["Aquarium"] = {{"tanks", std::string(4 << 20, 'w')}, {"open", true}};
    const std::string stored = document.dump();
    store.SetString("GameplayData", stored);

    Log::Capture capture(LogLevel::Warning);
    auto data = Database::LoadGameplayData();
    data->Initialize(*config, 0);
    ASSERT_TRUE(Database::SaveGameplayData(*data));
    // This second load finds the document just saved as version 1, so it must make no further
    // copy. The check for a key ending in ".2" below depends on this call.
    Database::LoadGameplayData();
    // The clock is a local of this test, so it is uninstalled before it goes out of scope.
    Clock::Install(nullptr);

    const std::string asideKey = "GameplayData.newer.2026-12-24T19:40:00Z";
    // The copy is looked up among the flushed strings and must equal the original text, so the
    // later version's data is on record even though the main key has been overwritten.
    EXPECT_EQ(store.FlushedString(asideKey), stored);
    EXPECT_FALSE(store.HasKey(asideKey + ".2"));  // what was saved is this version's
    EXPECT_EQ(capture.Lines(),
              std::vector<std::string>{
                  "Database: stored \"GameplayData\" is of version 999, later than this "
                  "game's 1; kept it as \"" +
                  asideKey + "\" and went on with what this version knows of it"});
    const nlohmann::json saved = nlohmann::json::parse(*store.FlushedString("GameplayData"));
    // The saved document carries this game's version and no longer 999, while the unknown
    // "Aquarium" field is still in it.
    EXPECT_EQ(saved["_version"], 1);
    EXPECT_EQ(saved["Money"], 1234);
    EXPECT_EQ(saved["Aquarium"], document["Aquarium"]);
    EXPECT_EQ(saved["SomethingFromTheFuture"], document["SomethingFromTheFuture"]);
}

// A later version's fields inside records (a site, a plot of a known kind, a nested unlock
// state, the player, a staff group) pass through this version as they were.
TEST_F(GameplayDocument, UnknownFieldsInsideRecordsAreSavedBack) {
    nlohmann::json document = nlohmann::json::parse(StoredDocument);
    // In this initializer a list of pairs that each start with a string becomes an object, while
    // {1, 2, 3} becomes an array, so both a text and a list are carried through.
    const nlohmann::json extra = {{"keeper", "Ada"}, {"trophies", {1, 2, 3}}};
    nlohmann::json::json_pointer places[] = {
        "/zooSiteDataLookup/11"_json_pointer,
        "/zooSiteDataLookup/11/CurrentAnimalUnlockState"_json_pointer,
        "/storageSiteDataLookup/21"_json_pointer,
        "/productionSiteDataLookup/31"_json_pointer,
        "/productionSiteDataLookup/33/ProductionIntervalUpgradeState"_json_pointer,
        "/playerData"_json_pointer,
        "/staffGroupDataList/1"_json_pointer,
    };
    for (const auto& place : places) document[place]["future"] = extra;
    store.SetString("GameplayData", document.dump());

    auto data = Database::LoadGameplayData();
    data->Initialize(*config, 0);
    ASSERT_TRUE(Database::SaveGameplayData(*data));

    const nlohmann::json saved = nlohmann::json::parse(*store.FlushedString("GameplayData"));
    for (const auto& place : places) {
        // Has to come before the lookup below, since operator[] on a const document cannot add a
        // missing place the way the non-const one does.
        ASSERT_TRUE(saved.contains(place)) << place.to_string();
        // With a null default, a lost field shows up as a failed comparison that names the place,
        // not as an exception that ends the loop.
        EXPECT_EQ(saved[place].value("future", nlohmann::json()), extra) << place.to_string();
    }
    // Known fields beside them are read as usual.
    EXPECT_EQ(saved["zooSiteDataLookup"]["11"]["AnimalCount"], 1);
    EXPECT_EQ(saved["productionSiteDataLookup"]["31"]["_JType"], "Grass");
}

TEST_F(GameplayDocument, UnreadableRecordsAreMadeAfreshWhereTheyBelong) {
    nlohmann::json document = nlohmann::json::parse(StoredDocument);
    // Neither 5 nor a string can be read as a record, so both come out of the load as null, with
    // one line each, and Initialize then makes new ones.
    document["staffGroupDataList"][0] = 5;
    document["playerData"] = "upgraded";
    store.SetString("GameplayData", document.dump());
    Log::Capture capture;
    auto data = Database::LoadGameplayData();
    data->Initialize(*config, 0);

    EXPECT_EQ(capture.Lines().size(), 2u);
    // Zone 0's group starts over from zone 0's tracks; zone 1's keeps what it had bought.
    EXPECT_EQ(data->GetStaffStateData(0)->HandCapacityUpgradeState, (UpgradeState{0, 1000}));
    // Had the bad entry been removed instead of left as null, this group would have moved to zone
    // 0 and its bought movement speed level with it.
    EXPECT_EQ(data->GetStaffStateData(1)->HandCapacityUpgradeState, (UpgradeState{0, 1001}));
    EXPECT_EQ(data->GetStaffStateData(1)->MovementSpeedUpgradeState, (UpgradeState{1, 0}));
    // 100 is the first price of the player's track; the stored record said level 1 and 250, so
    // this one was made new.
    EXPECT_EQ(data->PlayerData()->HandCapacityUpgradeState, (UpgradeState{0, 100}));
    EXPECT_EQ(data->Money, 1234);
}

TEST_F(GameplayDocument, TextThatIsNoDocumentIsKeptAsideEachTimeAndTheGameStartsFresh) {
    LocalDateTime now;
    ASSERT_TRUE(LocalDateTime::TryParseIso8601("2026-12-24T20:40:00.25+01:00", now));
    ManualClock clock(now);
    Clock::Install(&clock);
    Log::Capture capture(LogLevel::Warning);

    // The text breaks off inside an object and cannot be parsed at all, so even its readable
    // "Money" of 500 is not used and the game starts with 0.
    store.SetString("GameplayData", R"({"Money": 500, "zooSiteDataLookup": {)");
    auto data = Database::LoadGameplayData();
    EXPECT_EQ(data->Money, 0);
    data->Initialize(*config, 0);
    ASSERT_TRUE(Database::SaveGameplayData(*data));

    // This one is valid JSON but an array at the top, which must be treated the same way as text
    // that does not parse.
    store.SetString("GameplayData", "[500]");
    EXPECT_EQ(Database::LoadGameplayData()->Money, 0);
    // Saves the object from the first load again, which puts a good document back under the main
    // key. That is why the last load of this test finds version 1.
    ASSERT_TRUE(Database::SaveGameplayData(*data));
    Clock::Install(nullptr);

    EXPECT_EQ(store.FlushedString("GameplayData.unreadable.2026-12-24T19:40:00Z"),
              R"({"Money": 500, "zooSiteDataLookup": {)");
    // The manual clock has not moved, so both copies get the same time. The second takes the
    // suffix ".2" and does not overwrite the first.
    EXPECT_EQ(store.FlushedString("GameplayData.unreadable.2026-12-24T19:40:00Z.2"), "[500]");
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("\"GameplayData.unreadable.2026-12-24T19:40:00Z.2\""))
        << capture.Lines()[1];
    EXPECT_EQ(Database::LoadGameplayData()->Version(), 1);
}

TEST_F(GameplayDocument, NonFiniteIdleTimesAreSavedAsZeroAndTheDocumentReadsBack) {
    // A check for values below 0 catches neither of these: every comparison with NaN is false and
    // infinity is above 0. JSON has no number for either of them.
    for (const float played : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        store.SetString("GameplayData", StoredDocument);
        auto data = Database::LoadGameplayData();
        data->Initialize(*config, 0);
        data->LogIdleTime(0, played);  // zone 1 is unlocked and not the one being played
        // Started after the load and the bad idle time, so the single line expected below comes
        // from the save.
        Log::Capture capture(LogLevel::Warning);
        ASSERT_TRUE(Database::SaveGameplayData(*data));

        ASSERT_EQ(capture.Lines().size(), 1u) << played;
        EXPECT_TRUE(capture.Contains("GameplayData: zoneIdleTimes[1]: ")) << capture.Lines()[0];
        const std::string text = *store.FlushedString("GameplayData");
        EXPECT_EQ(Json::Value::parse(text).at("zoneIdleTimes"),
                  Json::Value::parse("[0.0, 0.0, 0.0]"));
        // Json::Read gets the saved text directly. A null in place of the number would not do, as
        // the reader complains about one in this list.
        GameplayData strict;
        std::string error;
        ASSERT_TRUE(Json::Read(text, strict, error)) << error;
        EXPECT_EQ(Json::Write(*Database::LoadGameplayData()), text);
    }
}

// Runs one query on a connection of its own, the way another program looking at the file would.
std::string QueryValue(const fs::path& path, const char* key) {
    // SQLite may hand back a connection even when opening fails, so it is closed on every path.
    // Closing or finalizing a null pointer does nothing.
    sqlite3* db = nullptr;
    // Returned for any failure. It is not valid JSON, so a caller that parses the result fails at
    // once and does not go on with an empty document.
    std::string result = "<no row>";
    // Read-only mode does not create a missing file, so a store that was never written cannot pass
    // for an empty one.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The text has been copied into the result by now, which matters because SQLite's pointer
        // ends with the statement. The statement must also go before the connection, or
        // sqlite3_close refuses with SQLITE_BUSY.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Gives the test a directory of its own on disk and removes it afterwards, together with any files
// SQLite leaves beside the database.
class FirstStartOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/menagerie-persist-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    // Runs even if an ASSERT ended the test early, so the process-wide store and clock are cleared
    // in that case too.
    void TearDown() override {
        Database::Install(nullptr);
        Clock::Install(nullptr);
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up does not turn a
        // passed test into a failed one.
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(FirstStartOnDisk, WritesBothFreshDocumentsThatAnotherReaderSees) {
    LocalDateTime startedAt;
    // Seven decimal places and a +02:00 offset: the stored text and the value read after the
    // restart must keep both exactly, without rounding or conversion to UTC.
    ASSERT_TRUE(LocalDateTime::TryParseIso8601("2024-07-01T09:30:00.5000001+02:00", startedAt));
    ManualClock clock(startedAt);
    Application app(Application::Options{.clock = &clock});
    const auto config = MakeGameplayConfig();
    const fs::path path = dir / "store.sqlite";

    std::string error;
    auto store = SqliteKeyValueStore::Open(path, error);
    ASSERT_NE(store, nullptr) << error;
    Database::Install(store.get());

    // What start-up and the first gameplay scene do with an empty store.
    ASSERT_FALSE(Database::LoadData().has_value());
    ASSERT_TRUE(Database::SaveData(GameData{}));
    auto gameplay = Database::LoadGameplayData();
    gameplay->Initialize(*config, 0);
    ASSERT_TRUE(Database::SaveGameplayData(*gameplay));

    // Read while the game still holds the store open: what was flushed is on disk.
    const Json::Value user = Json::Value::parse(QueryValue(path, "GameData"));
    EXPECT_EQ(user.at("User").at("CurrentGameplaySceneIndex"), 0);
    EXPECT_EQ(user.at("User").at("LastTimeLogOut"), "2024-07-01T09:30:00.5000001+02:00");
    EXPECT_EQ(user.at("Setting").at("MusicVolume"), 0.5);
    // Compared as a double, so the text must read as exactly 0.7 and not as the 0.699999988 that a
    // float widened to double would give.
    EXPECT_EQ(user.at("Setting").at("SoundVolume"), 0.7);
    EXPECT_EQ(user.at("Setting").at("Haptic"), true);
    EXPECT_EQ(user.at("Setting").at("HighPerformance"), true);
    EXPECT_EQ(user.at("Setting").at("EnablePN"), false);
    EXPECT_EQ(user.at("Setting").at("RequestedPN"), false);
    EXPECT_EQ(user.at("Setting").at("AndroidPNIndexes"), Json::Value::object());

    const Json::Value play = Json::Value::parse(QueryValue(path, "GameplayData"));
    EXPECT_EQ(play.at("_version"), 1);
    EXPECT_EQ(play.at("Money"), 0);
    EXPECT_EQ(play.at("UnlockProgressLevel"), 0);
    EXPECT_EQ(play.at("GiftCountdownTimer"), config->GiftWaitTime);
    // Only bit 0 is set: a new game at level 0 has the first zone unlocked and the other two
    // locked.
    EXPECT_EQ(play.at("zoneUnlockStateBitSet").at("set"), 1);
    EXPECT_EQ(play.at("zoneIdleTimes"), Json::Value::parse("[0.0, 0.0, 0.0]"));
    ASSERT_EQ(play.at("staffGroupDataList").size(), 3u);
    for (const auto& staff : play.at("staffGroupDataList"))
        EXPECT_TRUE(staff.at("HandCapacityUpgradeState").is_object()) << staff.dump();
    EXPECT_EQ(play.at("playerData").at("HandCapacityUpgradeState").at("NextUpgradePrice"), 100);

    // And a restart reads back what was written.
    gameplay.reset();
    // Database must let go of the store before the next line destroys it.
    Database::Install(nullptr);
    // Needed although the next line assigns a new store: the assignment would open the file first
    // and close the old connection only afterwards, which is not what a restart does.
    store.reset();
    store = SqliteKeyValueStore::Open(path, error);
    ASSERT_NE(store, nullptr) << error;
    Database::Install(store.get());
    const auto user2 = Database::LoadData();
    ASSERT_TRUE(user2.has_value());
    // Compares the time itself and not its text, so the fraction of 0.5000001 seconds has to
    // survive writing and reading.
    EXPECT_EQ(user2->User.LastTimeLogOut, startedAt);
    EXPECT_EQ(Database::LoadGameplayData()->Version(), 1);
}

}  // namespace
