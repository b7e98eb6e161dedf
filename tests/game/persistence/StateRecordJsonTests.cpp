/*
 * Checks the JSON form of the site and agent records, and the two notification streams of a site
 * record. Records are written and compared as parsed values, or read from text and checked field
 * by field. Production records are held through a base pointer, so their entries carry a _JType
 * tag from which the reader picks the class to create. The tests cover known, absent, unknown and
 * malformed tags, which end in different ways.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/ProductionSiteStateData.h"
#include "game/persistence/SiteStateData.h"

using namespace Faunel::Data;

namespace {

using ProductionMap = std::map<int, std::shared_ptr<ProductionSiteStateData>>;

// Comparing parsed values instead of text leaves spacing and line breaks out of the result. It
// uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
Json::Value Parsed(const std::string& text) {
    Json::Value value;
    std::string error;
    EXPECT_TRUE(Json::Parse(text, value, error)) << error;
    return value;
}

TEST(SiteRecordJson, ZooRecordKeepsItsAnimalAndFoodSlotState) {
    ZooSiteStateData zoo;
    // Without a configuration a record starts with one food slot. The test saves 3, so a field the
    // reader skipped would show up as 1 in the record read back.
    EXPECT_EQ(zoo.FoodContainerSlotCount, 1);
    zoo.ProgressUnlockAnimationShowed = true;
    zoo.SiteUnlockState = {true, 0};
    zoo.AnimalCount = 2;
    zoo.AllAnimalUnlockedOnce = true;
    zoo.CurrentAnimalUnlockState = {false, 375};
    zoo.FoodContainerSlotCount = 3;

    const std::string text = Json::Write(zoo);
    EXPECT_EQ(Parsed(text), Json::Value::parse(R"({
        "ProgressUnlockAnimationShowed": true,
        "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0},
        "AnimalCount": 2, "AllAnimalUnlockedOnce": true,
        "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 375},
        "FoodContainerSlotCount": 3})"));

    // Reading into a new record makes sure that the values come from the text and not from the
    // object that was written.
    ZooSiteStateData back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_TRUE(back.ProgressUnlockAnimationShowed);
    EXPECT_EQ(back.SiteUnlockState, (UnlockState{true, 0}));
    EXPECT_EQ(back.AnimalCount, 2);
    EXPECT_TRUE(back.AllAnimalUnlockedOnce);
    EXPECT_EQ(back.CurrentAnimalUnlockState, (UnlockState{false, 375}));
    EXPECT_EQ(back.FoodContainerSlotCount, 3);
}

// The whole object is compared, so an extra key would fail the test just as a missing one would.
// This is what shows that the stream is not saved.
TEST(SiteRecordJson, StaffSiteRecordSavesItsHiresButNotItsStream) {
    StaffSiteStateData staffSite;
    staffSite.StaffCount = 2;
    staffSite.CurrentAdsWatchCountToHire = 1;
    EXPECT_EQ(Parsed(Json::Write(staffSite)), Json::Value::parse(R"({
        "ProgressUnlockAnimationShowed": false,
        "SiteUnlockState": {"Unlocked": false, "UnlockPrice": 0},
        "StaffCount": 2, "CurrentAdsWatchCountToHire": 1})"));
}

// Again the full object is compared: the two upgrade states, each with its level and next price,
// must be the only keys.
TEST(SiteRecordJson, AgentRecordsSaveOnlyTheirUpgradeStates) {
    PlayerStateData player;
    player.HandCapacityUpgradeState = {2, 450};
    player.MovementSpeedUpgradeState = {4, 0};
    EXPECT_EQ(Parsed(Json::Write(player)), Json::Value::parse(R"({
        "HandCapacityUpgradeState": {"CurrentUpgradeLevel": 2, "NextUpgradePrice": 450},
        "MovementSpeedUpgradeState": {"CurrentUpgradeLevel": 4, "NextUpgradePrice": 0}})"));
}

// Entries the way a stored document holds them, keys in any order, the tag anywhere.
constexpr const char* StoredProductionMap = R"({
    "1234": {"_JType": "Grass", "SlotCount": 1,
             "CurrentSlotUnlockState": {"Unlocked": false, "UnlockPrice": 250},
             "ProgressUnlockAnimationShowed": true,
             "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
    "-77": {"SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0},
            "ProductionIntervalUpgradeState": {"CurrentUpgradeLevel": 3, "NextUpgradePrice": 900},
            "_JType": "Chicken"},
    "5": {"_JType": "Seaweed", "SlotCount": 2,
          "CurrentSlotUnlockState": {"Unlocked": false, "UnlockPrice": 80}},
    "6": {"SiteUnlockState": {"Unlocked": false, "UnlockPrice": 60}}
})";

// Each of the four entries covers another case: a leading tag, a trailing tag under a negative
// key, a kind derived from another, and no tag at all. The exact class is checked before each
// static_cast, which would not detect a wrong one itself.
TEST(ProductionRecordJson, TaggedEntriesReadBackAsTheirKindAndUntaggedAsPlain) {
    ProductionMap records;
    std::string error;
    ASSERT_TRUE(Json::Read(StoredProductionMap, records, error)) << error;
    ASSERT_EQ(records.size(), 4u);

    ASSERT_EQ(typeid(*records.at(1234)), typeid(GrassProductionSiteStateData));
    const auto& grass = static_cast<const GrassProductionSiteStateData&>(*records.at(1234));
    EXPECT_EQ(grass.SlotCount, 1);
    EXPECT_EQ(grass.CurrentSlotUnlockState, (UnlockState{false, 250}));
    EXPECT_TRUE(grass.ProgressUnlockAnimationShowed);
    EXPECT_EQ(grass.SiteUnlockState, (UnlockState{true, 0}));

    // The tag is the last key of this entry, so the reader cannot rely on meeting the kind before
    // the fields that belong to it.
    ASSERT_EQ(typeid(*records.at(-77)), typeid(ChickenProductionSiteStateData));
    const auto& chicken = static_cast<const ChickenProductionSiteStateData&>(*records.at(-77));
    EXPECT_EQ(chicken.ProductionIntervalUpgradeState, (UpgradeState{3, 900}));
    EXPECT_EQ(chicken.SiteUnlockState, (UnlockState{true, 0}));
    // The entry does not have this key, and the field keeps its default instead of causing an
    // error.
    EXPECT_FALSE(chicken.ProgressUnlockAnimationShowed);

    ASSERT_EQ(typeid(*records.at(5)), typeid(SeaweedProductionSiteStateData));
    const auto* seaweed = dynamic_cast<const GrassProductionSiteStateData*>(records.at(5).get());
    ASSERT_NE(seaweed, nullptr);  // slot code handles seaweed plots as grass plots
    EXPECT_EQ(seaweed->SlotCount, 2);

    // An untagged entry becomes the base class itself, not one of the derived kinds.
    ASSERT_EQ(typeid(*records.at(6)), typeid(ProductionSiteStateData));
    EXPECT_EQ(records.at(6)->SiteUnlockState, (UnlockState{false, 60}));
}

TEST(ProductionRecordJson, EachKindIsWrittenWithItsOwnTagAndThePlainRecordWithNone) {
    ProductionMap records;
    std::string error;
    ASSERT_TRUE(Json::Read(StoredProductionMap, records, error)) << error;

    const Json::Value written = Parsed(Json::Write(records));
    EXPECT_EQ(written.at("1234").at("_JType"), "Grass");
    EXPECT_EQ(written.at("-77").at("_JType"), "Chicken");
    EXPECT_EQ(written.at("5").at("_JType"), "Seaweed");
    // Writing a tag here would turn the plain record into something else on the next read, so it
    // has to be absent.
    EXPECT_FALSE(written.at("6").contains("_JType"));
    // The tag leads each tagged entry.
    EXPECT_EQ(written.at("-77").begin().key(), "_JType");

    ProductionMap back;
    ASSERT_TRUE(Json::Read(Json::Write(records), back, error)) << error;
    // Reading and writing again must give the same text, which shows that no kind or field is lost
    // on the way.
    EXPECT_EQ(Json::Write(back), Json::Write(records));
}

// A kind that is not recognised does not fail the read. The shared site state is kept, MilkLevel
// has no place in the plain record, and the log names the kind so the loss can be noticed.
TEST(ProductionRecordJson, UnknownKindKeepsTheSiteStateAsAPlainRecord) {
    ProductionMap records;
    std::string error;
    Log::Capture capture;
    ASSERT_TRUE(Json::Read(R"({"9": {"_JType": "Cow", "MilkLevel": 4,
                                     "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}})",
                           records, error))
        << error;
    ASSERT_EQ(typeid(*records.at(9)), typeid(ProductionSiteStateData));
    EXPECT_EQ(records.at(9)->SiteUnlockState, (UnlockState{true, 0}));
    EXPECT_TRUE(capture.Contains("Cow"));
}

TEST(ProductionRecordJson, MalformedEntryIsAnErrorThatNamesIt) {
    ProductionMap records;
    std::string error;
    // The upgrade state must be an object, and the number 5 fails the whole read instead of
    // leaving a default in place.
    EXPECT_FALSE(Json::Read(R"({"3": {"_JType": "Chicken", "ProductionIntervalUpgradeState": 5}})",
                            records, error));
    // The error has to contain the map key, so that the bad entry can be found in a large
    // document.
    EXPECT_NE(error.find("3"), std::string::npos) << error;
    // A tag that is not a string is an error, unlike an unknown string, which falls back to a
    // plain record.
    EXPECT_FALSE(Json::Read(R"({"3": {"_JType": 12}})", records, error));
}

// Subscribing to the state stream calls the handler at once, so its count is 1 before any change
// and 2 after one. The unlock stream stays at 0 until an unlock is notified, so a late subscriber
// does not take an old unlock for a new one.
TEST(RecordStreams, StateStreamReplaysAndUnlockStreamDoesNot) {
    TransformationSiteStateData record;
    int states = 0, unlocks = 0;
    auto stateSubscription = record.ObservableState().Subscribe([&] { ++states; });
    auto unlockSubscription = record.ObservableOnUnlockedState().Subscribe([&] { ++unlocks; });
    EXPECT_EQ(states, 1);
    EXPECT_EQ(unlocks, 0);
    record.NotifyStateChange();
    record.NotifyOnUnlocked();
    EXPECT_EQ(states, 2);
    EXPECT_EQ(unlocks, 1);
}

}  // namespace
