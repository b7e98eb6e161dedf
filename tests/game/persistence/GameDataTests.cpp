/*
 * Checks how the user document travels between the in-memory record, JSON text and the key-value
 * store. Json::Write and Json::Read cover the text form, while Database::SaveData and LoadData add
 * the store, the repair of single bad fields and the setting aside of text that cannot be used as
 * a document. The fixture installs a manual clock and a memory store before a test body runs, and
 * the clock matters because a default record takes its log-out time from it. The bad-field tests
 * share one body: write a played record, spoil one value, load, then compare the record, the log
 * line and the stored text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameData.h"

using namespace Faunel::Data;

namespace {

// Text that does not parse marks the running test as failed but does not stop it, so the caller
// still gets a value back.
LocalDateTime At(const char* text) {
    LocalDateTime value;
    EXPECT_TRUE(LocalDateTime::TryParseIso8601(text, value)) << text;
    return value;
}

// Database and Clock are given the addresses of the fixture's own members, so TearDown has to
// uninstall both before those members are destroyed. A derived fixture that overrides SetUp or
// TearDown must call these.
class UserDocument : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::Install(&clock);
        Database::Install(&store);
    }
    void TearDown() override {
        Database::Install(nullptr);
        Clock::Install(nullptr);
    }
    // In UTC this is 02:45:42, five and a half hours earlier, which is the time that appears in
    // the key of a document set aside. The time stands still until a test advances it, so two
    // default records made in one test carry equal log-out times.
    ManualClock clock{At("2024-03-10T08:15:42.1234567+05:30")};
    MemoryKeyValueStore store;
};

TEST_F(UserDocument, FreshDocumentIsWrittenWithTheDefaults) {
    const GameData data;
    // The comparison is made on parsed values, so spacing in the text does not matter. The numbers
    // do: 0.7f widened to double is about 0.69999999, so SoundVolume matches 0.7 only if it was
    // written as the short decimal.
    Json::Value written;
    std::string error;
    ASSERT_TRUE(Json::Parse(Json::Write(data), written, error)) << error;

    const Json::Value expected = Json::Value::parse(R"({
        "User": {"Money": 0, "RatingDone": false, "SessionPlayed": 0,
                 "LastTimeLogOut": "2024-03-10T08:15:42.1234567+05:30",
                 "CurrentGameplaySceneIndex": 0},
        "Setting": {"MusicVolume": 0.5, "SoundVolume": 0.7, "Haptic": true,
                    "HighPerformance": true, "EnablePN": false, "RequestedPN": false,
                    "AndroidPNIndexes": {}}})");
    EXPECT_EQ(written, expected) << written.dump(2);
}

TEST_F(UserDocument, WrittenAndReadBackKeepsEveryValueAndTheLogOutOffset) {
    // The values set below all differ from the defaults, so a field that the writer or the reader
    // skips shows up as a difference in the final comparison.
    GameData data;
    data.User.Money = 12;
    data.User.RatingDone = true;
    data.User.SessionPlayed = 41;
    data.User.LastTimeLogOut = At("1999-12-31T23:59:59.9999999-03:00");
    data.User.CurrentGameplaySceneIndex = GameplayScene::Marine;
    data.Setting.MusicVolume = 0.1f;
    data.Setting.SoundVolume = 0.33f;
    data.Setting.Haptic = false;
    data.Setting.HighPerformance = false;
    data.Setting.EnablePN = true;
    data.Setting.RequestedPN = true;
    data.Setting.AndroidPNIndexes = {{PushNotificationType::REMIND_COMEBACK, 7001}};

    const std::string text = Json::Write(data);
    // Map keys are stored as enumerator names, whereas the scene below is stored as its number, 2
    // for Marine. Changing either form would make documents already stored read differently.
    EXPECT_NE(text.find(R"("AndroidPNIndexes":{"REMIND_COMEBACK":7001})"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("CurrentGameplaySceneIndex":2)"), std::string::npos) << text;

    clock.AdvanceSeconds(3600);  // reading must not stamp a new time over the stored one
    GameData back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_EQ(back, data);
    // -03:00 is -3 * 60 = -180 minutes. The offset is checked on its own, so the test does not
    // depend on how two date-times compare as equal.
    EXPECT_EQ(back.User.LastTimeLogOut.offsetMinutes, -180);
}

TEST_F(UserDocument, MissingKeysKeepTheDefaultsAndUnknownKeysAreKeptAsTheyWere) {
    // Three levels of gaps and extras: User lacks most of its keys and has one unknown, Setting
    // lacks several, and the root has an unknown array.
    const char* text = R"({"User": {"SessionPlayed": 3, "Nickname": "Rex"},
                           "Setting": {"SoundVolume": 0.2, "AndroidPNIndexes": {"NONE": 4}},
                           "Extra": [1, 2]})";
    GameData data;
    std::string error;
    ASSERT_TRUE(Json::Read(text, data, error)) << error;

    // Starts from the same defaults as the record that was read into, including the log-out time,
    // because the clock has not moved in between.
    GameData expected;
    expected.User.SessionPlayed = 3;
    expected.Setting.SoundVolume = 0.2f;
    expected.Setting.AndroidPNIndexes = {{PushNotificationType::NONE, 4}};
    // An unknown field is held as compact JSON text in the record where it was found. The string
    // keeps its quotes, and [1, 2] loses its space to become [1,2].
    expected.User.Unknown.Fields = {{"Nickname", R"("Rex")"}};
    expected.Unknown.Fields = {{"Extra", "[1,2]"}};
    EXPECT_EQ(data, expected);
}

TEST_F(UserDocument, FirstStartFindsNothingAndSavingWritesThroughAtOnce) {
    // A store without the key gives an empty optional, which is how a caller tells a first start
    // from a loaded record.
    EXPECT_FALSE(Database::LoadData().has_value());

    GameData data;
    data.User.SessionPlayed = 2;
    ASSERT_TRUE(Database::SaveData(data));
    // One save makes exactly one flush, so the record does not wait in memory for some later
    // flush.
    EXPECT_EQ(store.FlushCount(), 1);
    ASSERT_TRUE(store.FlushedString("GameData").has_value());

    const std::optional<GameData> loaded = Database::LoadData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, data);
}

TEST_F(UserDocument, SaveThatCannotReachDiskReportsFailure) {
    // The failure happens at the flush, not when the string is set, so SaveData has to pass on the
    // result of the flush for its caller to learn of it.
    store.SetFailFlushes(true);
    EXPECT_FALSE(Database::SaveData(GameData{}));
    EXPECT_FALSE(store.FlushedString("GameData").has_value());
}

// A user document well into the game, as the game writes it.
GameData Played() {
    GameData data;
    data.User.Money = 12;
    data.User.RatingDone = true;
    data.User.SessionPlayed = 41;
    // Must stay earlier than the fixture's clock. A later time would be replaced by the current
    // one on load, which would add a log line and break the comparisons built on this record.
    data.User.LastTimeLogOut = At("2024-03-09T21:00:00.5000000+05:30");
    data.User.CurrentGameplaySceneIndex = GameplayScene::Herbivore;
    data.Setting.MusicVolume = 0.1f;
    data.Setting.SoundVolume = 0.33f;
    data.Setting.Haptic = false;
    data.Setting.EnablePN = true;
    data.Setting.RequestedPN = true;
    data.Setting.AndroidPNIndexes = {{PushNotificationType::REMIND_COMEBACK, 7001}};
    return data;
}

// One field of a stored document replaced by something the reader cannot use.
struct BadFieldCase {
    // Also becomes the last part of the generated test name, so it has to be unique within its
    // list and made of letters, digits or underscores.
    const char* name;
    // JSON pointer to the value to replace, such as /User/Money.
    const char* pointer;
    // JSON text, not a plain value: a string needs its own quotes inside the literal.
    const char* stored;
    // The whole log line, compared word for word.
    const char* line;
    // Turns a played record into the one the load should give. It does nothing where the bad part
    // is dropped and the rest already equals the played record.
    void (*expect)(GameData&);
    // Found by GoogleTest when it prints a parameter, so a failure shows the case name instead of
    // raw bytes.
    friend void PrintTo(const BadFieldCase& c, std::ostream* os) { *os << c.name; }
};

class BadUserField : public UserDocument, public ::testing::WithParamInterface<BadFieldCase> {
protected:
    // Common body of both bad-field suites. The document is a valid one with a single value
    // replaced, so any other difference after loading means that the repair reached further than
    // the one field.
    void ExpectLoadedWithTheCaseLine() {
        Json::Value document = Json::Value::parse(Json::Write(Played()));
        document[Json::Value::json_pointer(GetParam().pointer)] =
            Json::Value::parse(GetParam().stored);
        store.SetString("GameData", document.dump());

        // Starts after the document is stored, so the captured lines come from the load alone.
        Log::Capture capture;
        const std::optional<GameData> loaded = Database::LoadData();

        ASSERT_TRUE(loaded.has_value());
        GameData expected = Played();
        GetParam().expect(expected);
        EXPECT_EQ(*loaded, expected);
        // Comparing whole vectors requires exactly one line, so a second message about the same
        // field fails the test too.
        EXPECT_EQ(capture.Lines(), std::vector<std::string>{GetParam().line});
        // The repair lives in the loaded record. The stored text keeps the bad value until the
        // game saves.
        EXPECT_EQ(store.GetString("GameData"), document.dump());  // nothing set aside or rewritten
    }
};

TEST_P(BadUserField, TakesItsDefaultWithALineAndTheRestIsKept) { ExpectLoadedWithTheCaseLine(); }

// Values of the right type that the game can never have.
class ImpossibleUserField : public BadUserField {};

// Runs the shared body again under a suite of its own, since the result here is the nearest
// allowed value and not the default.
TEST_P(ImpossibleUserField, IsBroughtIntoRangeWithALineAndTheRestIsKept) {
    ExpectLoadedWithTheCaseLine();
}

// Out-of-range numbers go to the nearest bound: a SoundVolume of -0.25 becomes 0.0, although its
// default is 0.7, and a MusicVolume of 1e30 becomes 1.0, although its default is 0.5. A log-out
// time later than the clock becomes the current time, written with the clock's offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImpossibleUserField,
    ::testing::Values(
        BadFieldCase{"NegativeMoney", "/User/Money", "-500",
                     "GameData: User.Money: -500 is below 0; using 0",
                     [](GameData& d) { d.User.Money = 0; }},
        BadFieldCase{"LowestMoney", "/User/Money", "-2147483648",
                     "GameData: User.Money: -2147483648 is below 0; using 0",
                     [](GameData& d) { d.User.Money = 0; }},
        BadFieldCase{"NegativeSessionCount", "/User/SessionPlayed", "-3",
                     "GameData: User.SessionPlayed: -3 is below 0; using 0",
                     [](GameData& d) { d.User.SessionPlayed = 0; }},
        BadFieldCase{"HugeVolume", "/Setting/MusicVolume", "1e30",
                     "GameData: Setting.MusicVolume: 1e+30 is outside 0.0 to 1.0; using 1.0",
                     [](GameData& d) { d.Setting.MusicVolume = 1.0f; }},
        BadFieldCase{"NegativeVolume", "/Setting/SoundVolume", "-0.25",
                     "GameData: Setting.SoundVolume: -0.25 is outside 0.0 to 1.0; using 0.0",
                     [](GameData& d) { d.Setting.SoundVolume = 0.0f; }},
        // The clock of the fixture stands at 2024-03-10T08:15:42.1234567+05:30.
        BadFieldCase{
            "LogOutInTheFuture", "/User/LastTimeLogOut", R"("9999-12-31T23:59:59.0000000+00:00")",
            "GameData: User.LastTimeLogOut: 9999-12-31T23:59:59.0000000+00:00 is later "
            "than now; using 2024-03-10T08:15:42.1234567+05:30",
            [](GameData& d) { d.User.LastTimeLogOut = At("2024-03-10T08:15:42.1234567+05:30"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong type gives way to the field's default, with no conversion: 0 for Haptic is
// not taken as false but replaced by true. In the enum-keyed map a bad entry is dropped alone and
// REMIND_COMEBACK keeps 7001. A nested record that is not an object is replaced as a whole, so
// Setting loses its played values while User keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUserField,
    ::testing::Values(
        BadFieldCase{"NullVolume", "/Setting/MusicVolume", "null",
                     "GameData: Setting.MusicVolume: expected a number, found null; using 0.5",
                     [](GameData& d) { d.Setting.MusicVolume = 0.5f; }},
        BadFieldCase{"TextForANumber", "/User/Money", R"("lots")",
                     "GameData: User.Money: expected an integer, found a string; using 0",
                     [](GameData& d) { d.User.Money = 0; }},
        BadFieldCase{"NumberForAFlag", "/Setting/Haptic", "0",
                     "GameData: Setting.Haptic: expected a boolean, found an integer; using true",
                     [](GameData& d) { d.Setting.Haptic = true; }},
        BadFieldCase{"UnknownKeyInTheEnumKeyedMap", "/Setting/AndroidPNIndexes",
                     R"({"SOMETIME": 1, "REMIND_COMEBACK": 7001})",
                     "GameData: Setting.AndroidPNIndexes.SOMETIME: unknown enumeration name "
                     "'SOMETIME'; dropped",
                     [](GameData&) {}},
        BadFieldCase{"BadItemInTheEnumKeyedMap", "/Setting/AndroidPNIndexes",
                     R"({"NONE": "x", "REMIND_COMEBACK": 7001})",
                     "GameData: Setting.AndroidPNIndexes.NONE: expected an integer, found a "
                     "string; dropped",
                     [](GameData&) {}},
        // A fresh record's log-out time is "now".
        BadFieldCase{
            "BadDate", "/User/LastTimeLogOut", R"("yesterday")",
            R"(GameData: User.LastTimeLogOut: expected an ISO 8601 date-time, found )"
            R"("yesterday"; using "2024-03-10T08:15:42.1234567+05:30")",
            [](GameData& d) { d.User.LastTimeLogOut = At("2024-03-10T08:15:42.1234567+05:30"); }},
        BadFieldCase{"WrongTypeOfNestedRecord", "/Setting", "[0.5, 0.7]",
                     "GameData: Setting: expected an object, found an array; using the default",
                     [](GameData& d) { d.Setting = SettingData(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDocument, FieldsOfALaterVersionAreSavedBackAtEveryLevel) {
    Json::Value document = Json::Value::parse(Json::Write(Played()));
    document["User"]["Nickname"] = "Rex";
    // The list of key and value pairs becomes an object, so an unknown field with nested content
    // has to survive as well as a plain string.
    document["Setting"]["Theme"] = {{"accent", {1, 2, 3}}, {"dark", true}};
    document["Friends"] = Json::Value::array({"Ana", "Bo"});
    store.SetString("GameData", document.dump());

    std::optional<GameData> loaded = Database::LoadData();
    ASSERT_TRUE(loaded.has_value());
    loaded->User.Money = 99;
    ASSERT_TRUE(Database::SaveData(*loaded));

    // Everything but Money, which goes from 12 to 99, must come back as it was, including the
    // three fields the record has no member for.
    Json::Value expected = document;
    expected["User"]["Money"] = 99;
    EXPECT_EQ(Json::Value::parse(*store.FlushedString("GameData")), expected);
}

struct UnreadableCase {
    const char* name;
    const char* text;
};

class UnreadableUserDocument : public UserDocument,
                               public ::testing::WithParamInterface<UnreadableCase> {};

// The fixture's clock reads 08:15:42 at +05:30.
constexpr const char* AsideKey = "GameData.unreadable.2024-03-10T02:45:42Z";

TEST_P(UnreadableUserDocument, IsKeptAsideUnderAKeyOfItsOwnAndTheGameStartsAfresh) {
    const std::string stored = GetParam().text;
    // The older copy sits under the bare key without a time. It must not be overwritten, which is
    // why the new copy goes to a key with the time in it.
    store.SetString("GameData", stored);
    store.SetString("GameData.unreadable", "a copy kept by an earlier version");

    Log::Capture capture;
    EXPECT_FALSE(Database::LoadData().has_value());

    EXPECT_EQ(store.GetString(AsideKey), stored);
    EXPECT_EQ(store.GetString("GameData.unreadable"), "a copy kept by an earlier version");
    // Stops the test here if the count is wrong, since the messages below index the first line.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("\"GameData\"")) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains(AsideKey)) << capture.Lines()[0];

    // The fresh document the game saves next replaces the bad one; the copy stays.
    ASSERT_TRUE(Database::SaveData(GameData{}));
    EXPECT_TRUE(Database::LoadData().has_value());
    // Read from the flushed content, so the copy has reached the same place as the saved document
    // and not just the memory of the store.
    EXPECT_EQ(store.FlushedString(AsideKey), stored);
}

// Two cases are not JSON, and two are valid JSON whose root is not an object. They are treated
// alike, because in none of them is there a field worth keeping.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableUserDocument,
                         ::testing::Values(UnreadableCase{"NotJson", R"({"User": {"Money": 1)"},
                                           UnreadableCase{"Empty", ""},
                                           UnreadableCase{"NotAnObject", "[1, 2, 3]"},
                                           UnreadableCase{"Null", "null"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserDocument, EveryUnreadableDocumentKeepsItsOwnCopy) {
    Log::Capture capture;
    store.SetString("GameData", "first");
    EXPECT_FALSE(Database::LoadData().has_value());
    store.SetString("GameData", "second, in the same second");
    EXPECT_FALSE(Database::LoadData().has_value());
    store.SetString("GameData", "third, in the same second");
    EXPECT_FALSE(Database::LoadData().has_value());
    clock.AdvanceSeconds(60);
    store.SetString("GameData", "fourth, a minute later");
    EXPECT_FALSE(Database::LoadData().has_value());

    EXPECT_EQ(store.GetString(AsideKey), "first");
    EXPECT_EQ(store.GetString(std::string(AsideKey) + ".2"), "second, in the same second");
    EXPECT_EQ(store.GetString(std::string(AsideKey) + ".3"), "third, in the same second");
    EXPECT_EQ(store.GetString("GameData.unreadable.2024-03-10T02:46:42Z"),
              "fourth, a minute later");
    ASSERT_EQ(capture.Lines().size(), 4u);
    EXPECT_NE(capture.Lines()[1].find(std::string(AsideKey) + ".2"), std::string::npos)
        << capture.Lines()[1];
}

TEST_F(UserDocument, NonFiniteVolumesAreSavedAsNumbersThatReadBack) {
    GameData data = Played();
    // JSON has no form for NaN or infinity, so the save must choose a number. NaN has no nearest
    // bound and becomes the default 0.5, while infinity becomes the upper bound 1.0.
    data.Setting.MusicVolume = std::nanf("");
    data.Setting.SoundVolume = std::numeric_limits<float>::infinity();
    Log::Capture capture(LogLevel::Warning);
    ASSERT_TRUE(Database::SaveData(data));

    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{
                  "GameData: Setting.MusicVolume: NaN cannot be saved; written as 0.5",
                  "GameData: Setting.SoundVolume: infinity cannot be saved; written as 1.0"}));
    const std::string text = *store.FlushedString("GameData");
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    // Readable whole by the strict reader too, which earlier versions of the game used.
    GameData strict;
    std::string error;
    ASSERT_TRUE(Json::Read(text, strict, error)) << error;

    // Drops the two lines of the save, so the check at the end sees what the load logs. Loading
    // must be silent, because the numbers written are already in range.
    capture.Clear();
    GameData expected = Played();
    expected.Setting.MusicVolume = 0.5f;
    expected.Setting.SoundVolume = 1.0f;
    EXPECT_EQ(Database::LoadData(), expected);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST(UserDocumentWithoutStore, LoadAndSaveAreRefusedWithOneLine) {
    // No fixture is used here, so the test itself makes sure that no store is installed. Each of
    // the two calls is refused with one line, hence two lines in total.
    Database::Install(nullptr);
    Log::Capture capture;
    EXPECT_FALSE(Database::SaveData(GameData{}));
    EXPECT_FALSE(Database::LoadData().has_value());
    EXPECT_EQ(capture.Lines().size(), 2u);
}

}  // namespace
