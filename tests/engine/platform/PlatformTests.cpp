/*
 * Runs the file-backed notifications and analytics against a real folder, then reads the files
 * back with a separate JSON parse, so the tests check what is on disk as well as what the calls
 * return. The fixture gives each of its tests an empty folder under the system's temporary
 * directory. Most notification tests plant or leave a record in that folder, construct a
 * FileNotifications on it, and compare the identifiers it hands out. The last test covers the
 * services installed in Platform, which are global state and so have to be put back before the
 * test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests of this fixture do not share files. It is
    // removed first as well as afterwards, because a run that was cut short leaves its files
    // behind and an old record would change the identifiers handed out.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-platform-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A line that is not valid JSON makes parse throw, which fails the test. A missing file gives
    // an empty list.
    std::vector<nlohmann::json> Lines(const std::string& file) {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::filesystem::path dir;
};

TEST_F(PlatformFiles, ScheduledNotificationsAreKeptUntilCancelledAcrossRuns) {
    LocalNotification n;
    n.text = "Come back";
    n.fireTime = LocalDateTime{3600 * LocalDateTime::TicksPerSecond, 60};
    int first, second;
    {
        // The scope destroys the first object before the second one opens the folder, as between
        // two runs of the game. From there on only the file carries state over.
        FileNotifications notifications(dir.string());
        notifications.RegisterChannel({"GameNotification", "Channel", "Generic notifications", 4});
        first = notifications.Schedule(n, "GameNotification");
        second = notifications.Schedule(n, "GameNotification");
        EXPECT_NE(first, second);
    }
    FileNotifications again(dir.string());
    // This identifier came from the earlier object, so the cancel can only work if the record was
    // loaded.
    again.Cancel(first);
    int third = again.Schedule(n, "GameNotification");
    EXPECT_GT(third, second);  // identifiers are never reused

    std::ifstream in(dir / "notifications.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    // Two scheduled, one cancelled and one added leave two. The entries stay in scheduling order,
    // so the second one is now at index 0. The assertion stops the test before the indexing below
    // meets a shorter array.
    ASSERT_EQ(doc["scheduled"].size(), 2u);
    EXPECT_EQ(doc["scheduled"][0]["id"], second);
    EXPECT_EQ(doc["scheduled"][0]["text"], "Come back");
    EXPECT_EQ(doc["scheduled"][0]["fireTime"], n.fireTime.ToIso8601());
    // Only the first object registered the channel, so it must survive the second object's rewrite
    // of the record.
    EXPECT_EQ(doc["channels"][0]["importance"], 4);
}

TEST_F(PlatformFiles, UnreadableNotificationRecordStartsEmptyWithAWarning) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the constructor reads it.
    std::ofstream(dir / "notifications.json") << "{ not json";
    // The capture has to exist before the constructor runs, since the warning is logged while the
    // record is loaded.
    Log::Capture log;
    FileNotifications notifications(dir.string());
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_EQ(notifications.Schedule({}, "c"), 1);
}

// A record this game did not write (or a folder in its place) is kept for a look and a fresh one
// is written beside it; the game goes on with nothing scheduled.
TEST_F(PlatformFiles, DamagedNotificationRecordIsSetAsideAndRebuilt) {
    struct Case {
        const char* name;
        const char* text;  // null: a folder of that name
    };
    // The texts are all valid JSON with a wrong type somewhere: in the counter, a list, an entry,
    // a field or the document itself. The last case cannot be opened as a file at all.
    const Case cases[] = {
        {"text id", R"({"nextId":"x"})"},
        {"number of channels", R"({"channels":5})"},
        {"number as entry", R"({"scheduled":[1]})"},
        {"text channel", R"({"channels":["GameNotification"]})"},
        {"number title", R"({"scheduled":[{"id":1,"title":7}]})"},
        {"not an object", "[1,2]"},
        {"a folder", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left both a fresh record and a file set aside, and the fixed name
        // checked below must be free again.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const auto record = dir / "notifications.json";
        if (c.text)
            std::ofstream(record) << c.text;
        else
            std::filesystem::create_directories(record / "inner");
        Log::Capture log;
        FileNotifications notifications(dir.string());
        EXPECT_TRUE(log.Contains("set aside"));
        EXPECT_EQ(notifications.Schedule({}, "c"), 1);

        // In the folder case this also shows that the folder was moved out of the way, since a
        // file now has its name.
        ASSERT_TRUE(std::filesystem::is_regular_file(record));
        std::ifstream in(record);
        nlohmann::json doc = nlohmann::json::parse(in);
        // The one call to Schedule returned 1, so the stored counter stands at 2.
        EXPECT_EQ(doc["nextId"], 2);
        EXPECT_EQ(doc["scheduled"].size(), 1u);
        const auto aside = dir / "notifications.json.damaged";
        if (c.text) {
            std::ifstream kept(aside);
            std::string text((std::istreambuf_iterator<char>(kept)), {});
            EXPECT_EQ(text, c.text);
        } else {
            // The folder is moved whole, with its contents.
            EXPECT_TRUE(std::filesystem::is_directory(aside / "inner"));
        }
    }
}

// A second damaged record does not overwrite the first one set aside.
TEST_F(PlatformFiles, EachDamagedNotificationRecordIsKept) {
    for (const char* text : {R"({"nextId":"first"})", R"({"nextId":"second"})"}) {
        std::ofstream(dir / "notifications.json") << text;
        FileNotifications notifications(dir.string());
    }
    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // A fresh record is no damaged one, so it is left out if present. The names of the others
        // are not checked, only that both texts survive.
        if (entry.path().filename() == "notifications.json") continue;
        std::ifstream in(entry.path());
        kept.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A directory iterator gives entries in no fixed order, so the texts are sorted before
    // comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{R"({"nextId":"first"})", R"({"nextId":"second"})"}));
}

// The new record is written beside the old one; when that write fails (here the disk is full),
// the old record stays as it was.
TEST_F(PlatformFiles, NotificationRecordIsKeptWhenItsReplacementCannotBeWritten) {
    FileNotifications notifications(dir.string());
    const int first = notifications.Schedule({}, "c");
    // Opening /dev/full works but writing to it fails with "no space left", so the link lets the
    // temporary file open and then makes its write fail. The first Schedule must come before this,
    // so that there is a good record to lose.
    std::filesystem::create_symlink("/dev/full", dir / "notifications.json.tmp");
    Log::Capture log;
    notifications.Schedule({}, "c");
    EXPECT_TRUE(log.Contains("cannot record"));

    // symlink_status looks at the entry itself. Had the temporary link been renamed over the
    // record, the record would now be a link.
    ASSERT_TRUE(std::filesystem::is_regular_file(
        std::filesystem::symlink_status(dir / "notifications.json")));
    std::ifstream in(dir / "notifications.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    ASSERT_EQ(doc["scheduled"].size(), 1u);
    EXPECT_EQ(doc["scheduled"][0]["id"], first);
}

TEST_F(PlatformFiles, IdentifiersFromAnEditedCounterStayPositiveAndUnique) {
    constexpr int top = std::numeric_limits<int>::max();
    // For example, a stored counter at the top of the range gives that value once, then goes on
    // from 1 instead of overflowing. With 1 and 2 still scheduled, it goes on from 3.
    struct Case {
        const char* name;
        int storedNextId;
        std::vector<int> scheduledIds;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"top of the range wraps to 1", top, {}, {top, 1, 2}},
        {"wrapping skips identifiers still scheduled", top, {1, 2}, {top, 3}},
        {"negative counter", -5, {}, {1, 2}},
        {"counter on a scheduled identifier", 7, {7, 8}, {9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built as an explicit array, because a default json value is null and would be written as
        // such when a case has no identifiers.
        nlohmann::json scheduled = nlohmann::json::array();
        for (const int id : c.scheduledIds) scheduled.push_back({{"id", id}});
        // Opening the stream truncates the record of the previous case, so nothing carries over
        // between cases.
        std::ofstream(dir / "notifications.json")
            << nlohmann::json{{"nextId", c.storedNextId}, {"scheduled", scheduled}}.dump();
        FileNotifications notifications(dir.string());
        std::vector<int> ids;
        for (size_t i = 0; i < c.expected.size(); ++i)
            ids.push_back(notifications.Schedule({}, "c"));
        EXPECT_EQ(ids, c.expected);
    }
}

TEST_F(PlatformFiles, AnalyticsEventsAreOneJsonLineEach) {
    FileAnalytics analytics(dir.string());
    // Starts at a value other than the expected 0, so the check fails if the callback has not run
    // by the time the call returns.
    int status = -1;
    analytics.CheckDependencies([&](int s) { status = s; });
    EXPECT_EQ(status, 0);
    // A parameter has room for both text and numbers, and its kind selects what is written: 3
    // here, "Carnivore" for the next.
    AnalyticsParameter level{"level", AnalyticsParameter::Kind::Integer, "", 3, 0};
    AnalyticsParameter name{"scene", AnalyticsParameter::Kind::Text, "Carnivore", 0, 0};
    analytics.LogEvent("upgrade", {level, name});
    analytics.SetUserProperty("app_version", "1.0");
    // The analytics object is still alive here, so each call must have brought its line to the
    // file before returning.
    auto lines = Lines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "upgrade");
    EXPECT_EQ(lines[0]["parameters"]["level"], 3);
    EXPECT_EQ(lines[0]["parameters"]["scene"], "Carnivore");
    EXPECT_EQ(lines[1]["userProperty"], "app_version");
}

TEST(PlatformServices, NullServicesAreInstalledByDefaultAndRestored) {
    CountingHaptics haptics;
    Platform::InstallHaptics(&haptics);
    Platform::Haptics().Play(HapticKind::RigidImpact);
    // Null brings back the default. This must happen before the local haptics object goes out of
    // scope, because Platform was given its address.
    Platform::InstallHaptics(nullptr);
    Platform::Haptics().Play(HapticKind::Success);
    EXPECT_EQ(haptics.played, (std::vector<HapticKind>{HapticKind::RigidImpact}));

    int status = 0;
    Platform::Analytics().CheckDependencies([&](int s) { status = s; });
    // The default analytics still calls back, but with a non-zero status. Starting from 0 proves
    // that the callback ran.
    EXPECT_NE(status, 0);

    std::string opened;
    Platform::SetUrlOpener([&](std::string_view url) { opened = url; });
    Platform::OpenUrl("store://menagerie");
    // The opener captures a local string by reference, so it is taken out before the test returns.
    Platform::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, "store://menagerie");
}

}  // namespace
