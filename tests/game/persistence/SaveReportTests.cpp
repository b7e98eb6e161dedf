/*
 * Checks the line that Database logs once a save has reached its store. The fixture installs an
 * in-memory store for Database and fills zoo from the JSON text. Each test saves through Database,
 * picks the save lines out of the captured log and compares them with checksums taken from the
 * store. Numbering, totals and checksums are therefore checked together as one exact string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"

using namespace Faunel::Data;

namespace {

// Four unlocked sites of three kinds (one locked), one animal and two unlocked zones.
constexpr const char* Zoo = R"({
    "_version": 1,
    "Money": 1234,
    "zooSiteDataLookup": {
        "11": {"SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 1}},
    "storageSiteDataLookup": {"21": {"SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}},
    "productionSiteDataLookup": {
        "31": {"_JType": "Grass", "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
        "33": {"_JType": "Chicken", "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
        "34": {"SiteUnlockState": {"Unlocked": false, "UnlockPrice": 35}}},
    "UnlockProgressLevel": 30,
    "zoneUnlockStateBitSet": {"set": 3}
})";

class SaveReport : public ::testing::Test {
protected:
    // The field-by-field reader reports problem fields apart from outright failure. The issue list
    // must be empty too, or a field that was not read properly could distort the totals below.
    void SetUp() override {
        Database::Install(&store);
        std::vector<Json::Issue> issues;
        std::string error;
        ASSERT_TRUE(Json::ReadFieldByField(Zoo, zoo, issues, error)) << error;
        ASSERT_TRUE(issues.empty());
    }
    // Runs before the fixture's members are destroyed, so Database does not keep a pointer to a
    // dead store.
    void TearDown() override { Database::Install(nullptr); }

    // The save lines among what was logged.
    static std::vector<std::string> Saved(const Log::Capture& capture) {
        std::vector<std::string> saved;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        for (const std::string& line : capture.Lines())
            if (line.rfind("Database: saved", 0) == 0) saved.push_back(line);
        return saved;
    }
    // Reads the store at the moment of the call, so it has to be called after the save it
    // describes.
    std::string Checksums() const {
        return "(gameplay " + Database::StoredChecksum(store, Database::GameplayDataKey) +
               ", user " + Database::StoredChecksum(store, Database::GameDataKey) + ")";
    }

    MemoryKeyValueStore store;
    GameplayData zoo;
    GameData user;
};

TEST_F(SaveReport, EachSaveOnDiskIsToldOnceAfterItsCommitWithTheZooAndWhatItStored) {
    Log::Capture capture;
    {
        // Both saves are held until this scope closes, then committed together. That is why two
        // documents give a single line.
        Database::SaveTogether together;
        Database::SaveGameplayData(zoo);
        Database::SaveData(user);
        EXPECT_TRUE(Saved(capture).empty()) << "told before the documents reached disk";
    }
    ASSERT_EQ(Saved(capture).size(), 1u);
    // The 7 unlocks are four sites, one animal and the two bits set in the zone value 3. Site 34
    // is locked and does not count.
    EXPECT_EQ(Saved(capture)[0],
              "Database: saved #1: money 1234, progress 30, 7 unlocks " + Checksums());
    const std::string first = Database::StoredChecksum(store, Database::GameplayDataKey);

    zoo.Money = 99;
    Database::SaveGameplayData(zoo);
    ASSERT_EQ(Saved(capture).size(), 2u);
    EXPECT_EQ(Saved(capture)[1],
              "Database: saved #2: money 99, progress 30, 7 unlocks " + Checksums());
    EXPECT_NE(Database::StoredChecksum(store, Database::GameplayDataKey), first);
}

TEST_F(SaveReport, ASaveThatDoesNotReachDiskIsNotToldAndTheNextOneIsTheFirst) {
    Log::Capture capture;
    // Both ways of saving are tried while flushes fail: a direct call, which returns false, and a
    // group that commits when its scope ends.
    store.SetFailFlushes(true);
    EXPECT_FALSE(Database::SaveGameplayData(zoo));
    {
        Database::SaveTogether together;
        Database::SaveData(user);
    }
    EXPECT_TRUE(Saved(capture).empty());

    store.SetFailFlushes(false);
    EXPECT_TRUE(Database::SaveData(user));
    ASSERT_EQ(Saved(capture).size(), 1u);
    // Failed saves use up no number, so this one is #1. The zoo's totals appear although only the
    // user document was saved here.
    EXPECT_EQ(Saved(capture)[0],
              "Database: saved #1: money 1234, progress 30, 7 unlocks " + Checksums());
}

TEST_F(SaveReport, UserSavesTellTheZooTheStoreHoldsOnceOneIsLoaded) {
    Log::Capture capture;
    Database::SaveData(user);
    // Written straight into the store, past Database, so the totals can be known only through the
    // load that follows.
    store.SetString(Database::GameplayDataKey, Zoo);
    const auto loaded = Database::LoadGameplayData();
    Database::SaveData(user);
    const std::vector<std::string> saved = Saved(capture);
    ASSERT_EQ(saved.size(), 2u);
    // No zoo is known yet, so the totals are left out and the gameplay checksum reads none. Only
    // the start is compared, because the user checksum follows.
    EXPECT_EQ(saved[0].rfind("Database: saved #1 (gameplay none, user ", 0), 0u) << saved[0];
    EXPECT_EQ(saved[1], "Database: saved #2: money 1234, progress 30, 7 unlocks " + Checksums());
}

TEST(StoredChecksum, IsFnv1aOfTheStoredTextAndNoneWithoutOne) {
    MemoryKeyValueStore store;
    // Checked before the key is first set, since the same key is reused for the hashed texts
    // below.
    EXPECT_EQ(Database::StoredChecksum(store, "key"), "none");
    store.SetString("key", "");
    EXPECT_EQ(Database::StoredChecksum(store, "key"), "811c9dc5");
    store.SetString("key", "a");
    EXPECT_EQ(Database::StoredChecksum(store, "key"), "e40c292c");
}

}  // namespace
