/*
 * Runs the game manager through start-up, pause, quit, zone changes and settings updates, and
 * checks what reaches the save store, the notifications, the analytics file and the graphics
 * settings. SetUp installs the fixture's own backends process-wide, StartGame loads a splash scene
 * whose JSON creates the manager, and the tests read the backends afterwards. Two kinds of time
 * are kept apart: the manual clock gives log-out stamps and reminder times, while app.RunFor
 * builds up play time. A stored document or an override has to be in place before StartGame,
 * because the manager takes it up while the scene loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/runtime/Application.h"
#include "game/config/ConfigManager.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingManager.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/foundation/Singleton.h"
#include "game/persistence/Database.h"
#include "game/startup/GameHost.h"

using Faunel::Data::Database;
using Faunel::Data::GameData;
using nlohmann::json;

namespace {

// Uses EXPECT because ASSERT cannot return from a function with a result. A text that does not
// parse fails the test, and the default value is returned.
LocalDateTime At(const char* text) {
    LocalDateTime value;
    EXPECT_TRUE(LocalDateTime::TryParseIso8601(text, value)) << text;
    return value;
}

// Only the pointer is passed on, so the clock must outlive the application; the fixture declares
// clock before app for that reason.
Application::Options WithClock(const IClock* clock) {
    Application::Options options;
    options.clock = clock;
    return options;
}

// Looks at root objects only and returns null when none has the name. The tests use it to tell
// which scene is up, since each zone scene holds one root called after the zone, such as "marine
// floor".
GameObject* FindRoot(const std::string& name) {
    for (GameObject* root : World::Current()->RootObjects())
        if (root->Name() == name) return root;
    return nullptr;
}

// The game manager in its splash scene, over an in-memory store that remembers every save, the
// desktop analytics file and a notifications backend that remembers every call.
class GameManagerTest : public ::testing::Test {
protected:
    // Singletons and installed backends belong to the whole process, so each test starts with a
    // reset. The backends must be in place before a scene loads, because the manager already saves
    // and schedules during that load.
    void SetUp() override {
        ResetAllSingletons();
        RegisterGameComponents();
        FlowFixture::WriteScenes(dir.path / "content");
        Database::Install(&store);
        Platform::InstallNotifications(&notifications);
        Platform::InstallAnalytics(&analytics);
        GameManager::InstallGraphics(&graphics);
    }
    // The world is cleared while the backends are still installed, so objects being destroyed can
    // still reach them. The pointers are then taken back before the fixture members they refer to
    // go away.
    void TearDown() override {
        app.GetWorld().Clear();
        GameManager::InstallGraphics(nullptr);
        Platform::InstallAnalytics(nullptr);
        Platform::InstallNotifications(nullptr);
        Database::Install(nullptr);
        ResetAllSingletons();
    }

    // Plants a save as an earlier run would have left it. The text goes into the store without a
    // flush and the recorded saves are cleared, so what is recorded afterwards was written by the
    // game.
    void StoreDocument(const GameData& data) {
        store.SetString("GameData", Json::Write(data));
        store.GameDataSaves.clear();
    }
    // The manager exists as soon as the scene has loaded, before any frame runs. A failed load is
    // reported but does not stop the caller, which may then get null.
    GameManager* StartGame() {
        std::string error;
        EXPECT_TRUE(assets.LoadScene("splash", error)) << error;
        return GameManager::DirectInstance();
    }
    // Reads the analytics file again on each call and returns the session parameters in the order
    // they were written. Lines without an event name are passed over.
    std::vector<json> SessionEvents() const {
        std::vector<json> out;
        for (const json& line : FlowFixture::ReadJsonLines(analytics.Path()))
            if (line.value("event", "") == "Qel__game_session_played")
                out.push_back(line["parameters"]);
        return out;
    }

    // Order matters here: the folder comes first because assets and analytics take their paths
    // from it, and app needs the clock.
    FlowFixture::TempDir dir;
    // Seven fractional digits and an offset that is not a whole hour, so a save that loses
    // precision or the offset no longer matches.
    ManualClock clock{At("2024-03-10T08:15:42.1234567+05:30")};
    Application app{WithClock(&clock)};
    AssetDatabase assets{(dir.path / "content").string()};
    FlowFixture::RecordingStore store;
    FlowFixture::RecordingNotifications notifications;
    FileAnalytics analytics{dir.path.string()};
    HeadlessGraphicsSettings graphics;
};

TEST_F(GameManagerTest, FirstStartSavesTheDefaultDocumentThenLoadsTheCarnivoreScene) {
    GameManager* game = StartGame();
    ASSERT_NE(game, nullptr);

    // Checked before any frame has run: the first save happens during the scene load itself.
    ASSERT_FALSE(store.GameDataSaves.empty());
    // The whole document is compared, so a field added to the user or setting data has to be added
    // here too.
    const json expectedFirst = json::parse(R"({
        "User": {"Money": 0, "RatingDone": false, "SessionPlayed": 0,
                 "LastTimeLogOut": "2024-03-10T08:15:42.1234567+05:30", "CurrentGameplaySceneIndex": 0},
        "Setting": {"MusicVolume": 0.5, "SoundVolume": 0.7, "Haptic": true, "HighPerformance": true,
                    "EnablePN": false, "RequestedPN": false, "AndroidPNIndexes": {}}})");
    EXPECT_EQ(store.GameDataSaves.front(), expectedFirst) << store.GameDataSaves.front().dump(2);
    // The permission request of a first start enables notifications and schedules the reminder.
    const json& last = store.GameDataSaves.back();
    EXPECT_EQ(last["Setting"]["RequestedPN"], true);
    EXPECT_EQ(last["Setting"]["EnablePN"], true);
    // 101 is the first identifier RecordingNotifications hands out.
    EXPECT_EQ(last["Setting"]["AndroidPNIndexes"], json::parse(R"({"REMIND_COMEBACK": 101})"));

    EXPECT_TRUE(game->GameInited);
    EXPECT_FALSE(game->OfflineIncomeChecked);
    EXPECT_NE(FindRoot("Splash logo"), nullptr);
    EXPECT_EQ(FindRoot("carnivore floor"), nullptr);  // the load is spread over the next frames

    app.RunFor(0.5);
    EXPECT_NE(FindRoot("carnivore floor"), nullptr);
    EXPECT_EQ(FindRoot("Splash logo"), nullptr);
    // The manager has to outlive its splash scene: the same instance is still there after the logo
    // has gone.
    EXPECT_EQ(GameManager::DirectInstance(), game);
    EXPECT_NE(FindRoot("GameManager"), nullptr);
}

TEST_F(GameManagerTest, AStartZoneOverrideIsTakenOnceInPlaceOfTheLastPlayedZone) {
    GameData stored;
    stored.User.CurrentGameplaySceneIndex = GameplayScene::Carnivore;
    StoreDocument(stored);
    // Must be set before the start, since the manager picks its zone while it starts.
    GameManager::OverrideStartZone(GameplayScene::Marine);
    GameManager* game = StartGame();
    app.RunFor(0.5);
    EXPECT_EQ(game->Data.User.CurrentGameplaySceneIndex, GameplayScene::Marine);
    EXPECT_NE(FindRoot("marine floor"), nullptr);
    EXPECT_EQ(FindRoot("carnivore floor"), nullptr);

    // Taken: the next manager starts where the player was.
    app.GetWorld().Clear();
    ResetAllSingletons();
    // Planted again so that the second start reads Carnivore, whatever the first run saved over
    // it.
    StoreDocument(stored);
    game = StartGame();
    app.RunFor(0.5);
    EXPECT_EQ(game->Data.User.CurrentGameplaySceneIndex, GameplayScene::Carnivore);
}

// A saved zone the game does not have would leave it on the splash scene for good.
class GameManagerBadZoneTest : public GameManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameManagerBadZoneTest, ASavedZoneTheGameDoesNotHaveStartsInTheFirstZone) {
    GameData stored;
    stored.User.CurrentGameplaySceneIndex = static_cast<GameplayScene>(GetParam());
    StoreDocument(stored);
    // The capture has to exist before the start, because the message is logged from there on.
    Log::Capture log;
    GameManager* game = StartGame();
    app.RunFor(0.5);
    EXPECT_TRUE(log.Contains("is not a zone of this game"));
    EXPECT_EQ(game->Data.User.CurrentGameplaySceneIndex, GameplayScene::Carnivore);
    EXPECT_NE(FindRoot("carnivore floor"), nullptr);
    app.Quit();
    // The corrected zone also reaches the save, so the bad number does not come back at the next
    // start.
    EXPECT_EQ(store.GameDataSaves.back()["User"]["CurrentGameplaySceneIndex"], 0);
}

// Values below and above the valid zones; each is cast to the enum unchecked, as a damaged save
// could hold it.
INSTANTIATE_TEST_SUITE_P(SavedZones, GameManagerBadZoneTest, ::testing::Values(-1, 3, 7, -42));

struct ReminderCase {
    const char* name;
    int remindMinutes;
    int expectedSeconds;
};

TEST_F(GameManagerTest, ComebackReminderComesHalfAnHourAfterTheConfiguredMinutes) {
    // Expected seconds are minutes times 60 plus 1800: 720 gives 43200 + 1800 = 45000, and 1 gives
    // 1860. The largest int would overflow when multiplied, so the result must stop at the top of
    // the range.
    const ReminderCase cases[] = {{"none configured", 0, 1800},
                                  {"twelve hours", 720, 45000},
                                  {"one minute", 1, 1860},
                                  {"past the longest wait", std::numeric_limits<int>::max(),
                                   std::numeric_limits<int>::max()}};
    for (const ReminderCase& c : cases) {
        SCOPED_TRACE(c.name);
        app.GetWorld().Clear();
        ResetAllSingletons();
        // Assigned in place, so the installed pointer stays valid, while the recorded calls are
        // emptied and identifiers start at 101 again. Deleting the document as well makes every
        // case a first start.
        notifications = {};
        store.DeleteKey("GameData");
        // Set after the reset, so that it applies to the start that follows.
        ConfigManager::Instance()->Game.MaxOfflineRemindMinute = c.remindMinutes;

        GameManager* game = StartGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->SecondToRemindComeback(), c.expectedSeconds);
        ASSERT_EQ(notifications.Sent.size(), 1u);
        const auto& sent = notifications.Sent[0];
        EXPECT_EQ(sent.Channel, "GameNotification");
        EXPECT_EQ(sent.Notification.text, "Your zoo needs a manager. Play now!");
        EXPECT_EQ(sent.Notification.title, "");
        // Exact equality works because the manual clock has not been moved since the reminder was
        // scheduled.
        EXPECT_EQ(sent.Notification.fireTime, clock.Now().AddSeconds(c.expectedSeconds));
    }
}

TEST_F(GameManagerTest, AnEarlierPermissionReschedulesTheReminderInPlaceOfTheOldOne) {
    GameData stored;
    stored.Setting.RequestedPN = true;
    stored.Setting.EnablePN = true;
    // 7 cannot be mistaken for a new identifier, which begins at 101: the old one must turn up as
    // cancelled and 101 must take its place in the save.
    stored.Setting.AndroidPNIndexes[PushNotificationType::REMIND_COMEBACK] = 7;
    StoreDocument(stored);

    StartGame();
    EXPECT_TRUE(notifications.Channels.empty());  // asked once, on the first start
    EXPECT_EQ(notifications.Cancelled, std::vector<int>{7});
    ASSERT_EQ(notifications.Sent.size(), 1u);
    ASSERT_FALSE(store.GameDataSaves.empty());
    EXPECT_EQ(store.GameDataSaves.back()["Setting"]["AndroidPNIndexes"],
              json::parse(R"({"REMIND_COMEBACK": 101})"));
}

// A reminder whose identifier could not be saved would never be cancelled by a later run, so
// starts on a full disk must not leave one more reminder each.
TEST_F(GameManagerTest, StartsWhoseSavesFailDoNotPileUpComebackReminders) {
    // From here on SetString drops the value and Flush returns false, so each of the three runs
    // finds no document and behaves like a first start.
    store.RefuseWrites = true;
    for (int run = 0; run < 3; ++run) {
        app.GetWorld().Clear();
        ResetAllSingletons();
        ASSERT_NE(StartGame(), nullptr);
    }
    // Without a single reminder sent, the count below would pass without proving anything.
    ASSERT_FALSE(notifications.Sent.empty());
    int outstanding = 0;
    // Counts reminders whose identifier was never cancelled. Notifications are not reset between
    // the runs, so identifiers do not repeat and each cancellation matches one reminder.
    for (const auto& sent : notifications.Sent)
        if (std::find(notifications.Cancelled.begin(), notifications.Cancelled.end(), sent.Id) ==
            notifications.Cancelled.end())
            ++outstanding;
    EXPECT_LE(outstanding, 1);
}

TEST_F(GameManagerTest, PauseAndFocusLossSaveWithAFreshLogOutTimeAndReportTheZoneSession) {
    GameManager* game = StartGame();
    app.RunFor(2.0);
    store.GameDataSaves.clear();

    // Moves only the wall clock. The log-out time must follow it, while the session time reported
    // below stays at the 2.0 seconds actually played.
    clock.AdvanceSeconds(90.5);
    app.SetPaused(true);
    ASSERT_EQ(store.GameDataSaves.size(), 1u);
    EXPECT_EQ(store.GameDataSaves[0]["User"]["LastTimeLogOut"], clock.Now().ToIso8601());
    app.SetPaused(false);  // resuming saves nothing
    EXPECT_EQ(store.GameDataSaves.size(), 1u);

    app.RunFor(1.0);
    clock.AdvanceSeconds(30.0);
    app.SetFocused(false);
    app.SetFocused(true);
    // One save came from the pause and one from losing the focus; getting the focus back adds
    // none.
    ASSERT_EQ(store.GameDataSaves.size(), 2u);
    EXPECT_EQ(store.GameDataSaves[1]["User"]["LastTimeLogOut"], clock.Now().ToIso8601());
    // Pausing and losing the focus save but do not count a session; quitting does.
    EXPECT_EQ(store.GameDataSaves[1]["User"]["SessionPlayed"], 0);
    EXPECT_EQ(game->Data.User.LastTimeLogOut, clock.Now());

    const std::vector<json> sessions = SessionEvents();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0]["Qel__gameplay_scene_name"], "Carnivore");
    EXPECT_NEAR(sessions[0]["Qel__session_time"].get<double>(), 2.0, 1e-3);
    // Play time carries on across the pause instead of starting again: 2.0 + 1.0 = 3.0.
    EXPECT_NEAR(sessions[1]["Qel__session_time"].get<double>(), 3.0, 1e-3);
}

TEST_F(GameManagerTest, QuitCountsTheSessionSavesAndLetsNoManagerBeCreatedAgain) {
    StartGame();
    app.RunFor(1.0);
    // Drops the start-up saves, so the single one expected below is the one made by quitting.
    store.GameDataSaves.clear();
    clock.AdvanceSeconds(5.0);

    app.Quit();
    ASSERT_EQ(store.GameDataSaves.size(), 1u);
    EXPECT_EQ(store.GameDataSaves[0]["User"]["SessionPlayed"], 1);
    EXPECT_EQ(store.GameDataSaves[0]["User"]["LastTimeLogOut"], clock.Now().ToIso8601());
    EXPECT_EQ(SessionEvents().size(), 1u);
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, SessionCountAtTheTopOfTheRangeStaysThere) {
    GameData stored;
    // One more would overflow a signed int, so the count has to stay at the maximum.
    stored.User.SessionPlayed = std::numeric_limits<int>::max();
    StoreDocument(stored);
    StartGame();
    app.Quit();
    ASSERT_FALSE(store.GameDataSaves.empty());
    EXPECT_EQ(store.GameDataSaves.back()["User"]["SessionPlayed"], std::numeric_limits<int>::max());
}

TEST_F(GameManagerTest, ChangingZoneReportsTheZoneLeftAndLoadsTheOtherScene) {
    GameData stored;
    stored.User.CurrentGameplaySceneIndex = GameplayScene::Herbivore;
    StoreDocument(stored);
    GameManager* game = StartGame();
    app.RunFor(0.5);
    ASSERT_NE(FindRoot("herbivore floor"), nullptr);
    EXPECT_TRUE(SessionEvents().empty());  // the initial load reports nothing

    app.RunFor(4.5);
    game->LoadGameplayScene(GameplayScene::Marine, false);
    // Read before another frame runs: the report on the zone being left is written inside the
    // call, not when the new scene appears.
    const std::vector<json> sessions = SessionEvents();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]["Qel__gameplay_scene_name"], "Herbivore");
    // 0.5 + 4.5 seconds, so the frames spent loading the zone count as play time too.
    EXPECT_NEAR(sessions[0]["Qel__session_time"].get<double>(), 5.0, 1e-3);
    EXPECT_NEAR(game->GameplayScenePlayTime(), 5.0f, 1e-3f);
    // The zone index changes at once, while the scenes are swapped over the following frames.
    EXPECT_EQ(game->Data.User.CurrentGameplaySceneIndex, GameplayScene::Marine);

    app.RunFor(0.5);
    EXPECT_EQ(FindRoot("herbivore floor"), nullptr);
    EXPECT_NE(FindRoot("marine floor"), nullptr);
    EXPECT_EQ(GameManager::DirectInstance(), game);
}

TEST_F(GameManagerTest, ZonesThatDoNotExistLoadNothing) {
    GameManager* game = StartGame();
    app.RunFor(0.5);
    const size_t sessionsBefore = SessionEvents().size();
    for (GameplayScene zone :
         {GameplayScene::None, static_cast<GameplayScene>(3), static_cast<GameplayScene>(-7)}) {
        // A refused zone must leave no trace: the index stays, no load begins and no session is
        // reported.
        game->LoadGameplayScene(zone, false);
        EXPECT_EQ(game->Data.User.CurrentGameplaySceneIndex, GameplayScene::Carnivore);
    }
    EXPECT_FALSE(LoadingManager::Instance()->IsLoading());
    EXPECT_EQ(SessionEvents().size(), sessionsBefore);
}

TEST_F(GameManagerTest, GraphicsModeIsAppliedAtStartUpAndOnEverySettingsUpdate) {
    GameManager* game = StartGame();
    // The default document has HighPerformance on, which gives 60 frames at the full 1280 by 720;
    // switching it off halves all three numbers.
    EXPECT_EQ(graphics.TargetFrameRate, 60);
    EXPECT_EQ(graphics.ScreenWidth(), 1280);
    EXPECT_EQ(graphics.ScreenHeight(), 720);
    EXPECT_TRUE(graphics.FullScreen);

    game->Data.Setting.HighPerformance = false;
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
    EXPECT_EQ(graphics.TargetFrameRate, 30);
    EXPECT_EQ(graphics.ScreenWidth(), 640);
    EXPECT_EQ(graphics.ScreenHeight(), 360);
    // Every settings change (a volume slider) applies the mode again: still half, not a quarter.
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
    EXPECT_EQ(graphics.ScreenWidth(), 640);
    EXPECT_EQ(graphics.ScreenHeight(), 360);
    game->Data.Setting.HighPerformance = true;
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
    // Returning to 1280 shows that the full size is remembered, not worked out from the current
    // one.
    EXPECT_EQ(graphics.ScreenWidth(), 1280);
    // Leaves the rate at 30, so that a manager still listening after being disabled would show up
    // as 60.
    game->Data.Setting.HighPerformance = false;
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();

    // A disabled manager no longer listens.
    game->SetEnabled(false);
    game->Data.Setting.HighPerformance = true;
    EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
    EXPECT_EQ(graphics.TargetFrameRate, 30);
}

TEST_F(GameManagerTest, GameVersionJoinsVersionBundleAndBuild) {
    GameManager* game = StartGame();
    // The parts come from the splash scene: GameVersion "2.4", BundleVersion 7 and BuildVersion
    // 31.
    EXPECT_EQ(game->GameVersion(), "2.4.7.31");
}

TEST_F(GameManagerTest, TheSceneRegistryFindsTheManagerAsItsSession) {
    GameManager* game = StartGame();
    auto* session = World::Current()->FindObjectOfType<IGameplaySession>();
    // Compared as interface pointers, because a base class can sit at a different address from the
    // whole object.
    ASSERT_EQ(session, static_cast<IGameplaySession*>(game));
    // Written through the interface and then looked for in the save, which shows that User() gives
    // access to the manager's own data and not to a copy.
    session->User().RatingDone = true;
    store.GameDataSaves.clear();
    session->SaveUserData();
    ASSERT_EQ(store.GameDataSaves.size(), 1u);
    EXPECT_EQ(store.GameDataSaves[0]["User"]["RatingDone"], true);
}

}  // namespace
