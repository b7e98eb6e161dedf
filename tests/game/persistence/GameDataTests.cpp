#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameData.h"

using namespace Faunel::Data;

namespace {

LocalDateTime At(const char* text) {
    LocalDateTime value;
    EXPECT_TRUE(LocalDateTime::TryParseIso8601(text, value)) << text;
    return value;
}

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
    ManualClock clock{At("2024-03-10T08:15:42.1234567+05:30")};
    MemoryKeyValueStore store;
};

TEST_F(UserDocument, FreshDocumentIsWrittenWithTheDefaults) {
    const GameData data;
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
    EXPECT_NE(text.find(R"("AndroidPNIndexes":{"REMIND_COMEBACK":7001})"), std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("CurrentGameplaySceneIndex":2)"), std::string::npos) << text;

    clock.AdvanceSeconds(3600);  // reading must not stamp a new time over the stored one
    GameData back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_EQ(back, data);
    EXPECT_EQ(back.User.LastTimeLogOut.offsetMinutes, -180);
}

TEST_F(UserDocument, MissingKeysKeepTheDefaultsAndUnknownKeysAreIgnored) {
    const char* text = R"({"User": {"SessionPlayed": 3, "Nickname": "Rex"},
                           "Setting": {"SoundVolume": 0.2, "AndroidPNIndexes": {"NONE": 4}},
                           "Extra": [1, 2]})";
    GameData data;
    std::string error;
    ASSERT_TRUE(Json::Read(text, data, error)) << error;

    GameData expected;
    expected.User.SessionPlayed = 3;
    expected.Setting.SoundVolume = 0.2f;
    expected.Setting.AndroidPNIndexes = {{PushNotificationType::NONE, 4}};
    EXPECT_EQ(data, expected);
}

TEST_F(UserDocument, FirstStartFindsNothingAndSavingWritesThroughAtOnce) {
    EXPECT_FALSE(Database::LoadData().has_value());

    GameData data;
    data.User.SessionPlayed = 2;
    ASSERT_TRUE(Database::SaveData(data));
    EXPECT_EQ(store.FlushCount(), 1);
    ASSERT_TRUE(store.FlushedString("GameData").has_value());

    const std::optional<GameData> loaded = Database::LoadData();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, data);
}

TEST_F(UserDocument, SaveThatCannotReachDiskReportsFailure) {
    store.SetFailFlushes(true);
    EXPECT_FALSE(Database::SaveData(GameData{}));
    EXPECT_FALSE(store.FlushedString("GameData").has_value());
}

struct UnreadableCase {
    const char* name;
    const char* text;
};

class UnreadableUserDocument : public UserDocument,
                               public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableUserDocument, IsKeptAsideAndTheGameStartsAfresh) {
    const std::string stored = GetParam().text;
    store.SetString("GameData", stored);
    store.SetString("GameData.unreadable", "an older unreadable copy");

    Log::Capture capture;
    EXPECT_FALSE(Database::LoadData().has_value());

    EXPECT_EQ(store.GetString("GameData.unreadable"), stored);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("\"GameData\"")) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains("GameData.unreadable")) << capture.Lines()[0];

    // The fresh document the game saves next replaces the bad one; the copy stays.
    ASSERT_TRUE(Database::SaveData(GameData{}));
    EXPECT_TRUE(Database::LoadData().has_value());
    EXPECT_EQ(store.FlushedString("GameData.unreadable"), stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableUserDocument,
    ::testing::Values(UnreadableCase{"NotJson", R"({"User": {"Money": 1)"},
                      UnreadableCase{"Empty", ""}, UnreadableCase{"NotAnObject", "[1, 2, 3]"},
                      UnreadableCase{"WrongKind", R"({"User": {"Money": "lots"}})"},
                      UnreadableCase{"BadDate", R"({"User": {"LastTimeLogOut": "yesterday"}})"},
                      UnreadableCase{"UnknownNotification",
                                     R"({"Setting": {"AndroidPNIndexes": {"SOMETIME": 1}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserDocumentWithoutStore, LoadAndSaveAreRefusedWithOneLine) {
    Database::Install(nullptr);
    Log::Capture capture;
    EXPECT_FALSE(Database::SaveData(GameData{}));
    EXPECT_FALSE(Database::LoadData().has_value());
    EXPECT_EQ(capture.Lines().size(), 2u);
}

}  // namespace
