#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/store/IKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/persistence/Database.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "support/SourceDir.h"

using nlohmann::json;

namespace {

Application::Options WithClock(const IClock* clock) {
    Application::Options options;
    options.clock = clock;
    return options;
}

// The whole start-up over the shipped configuration and a real SQLite store; the store file is
// read back without the game's code.
class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(content);
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SourceDir()) / "data/config", content / "config");
        FlowFixture::WriteScenes(content);
        LocalDateTime start;
        ASSERT_TRUE(LocalDateTime::TryParseIso8601("2025-07-01T21:00:00.5000000-04:00", start));
        clock.Set(start);
    }
    GameHost::Options HostOptions() const { return {content, saves, "splash"}; }
    json StoredGameData() const {
        std::optional<std::string> text =
            FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameData");
        EXPECT_TRUE(text.has_value());
        return text ? json::parse(*text) : json();
    }

    FlowFixture::TempDir dir;
    std::filesystem::path content = dir.path / "content";
    std::filesystem::path saves = dir.path / "saves";
    ManualClock clock;
};

TEST_F(GameHostTest, StartUpAndQuitWriteTheUserDocumentToTheStoreFile) {
    {
        Application app(WithClock(&clock));
        GameHost host(HostOptions());
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // A first start saves at once, before any frame.
        EXPECT_EQ(StoredGameData()["User"]["CurrentGameplaySceneIndex"], 0);
        EXPECT_EQ(StoredGameData()["User"]["SessionPlayed"], 0);

        app.RunFor(1.0);
        clock.AdvanceSeconds(75.0);
        app.Quit();
    }
    const json saved = StoredGameData();
    EXPECT_EQ(saved["User"]["SessionPlayed"], 1);
    EXPECT_EQ(saved["User"]["LastTimeLogOut"], clock.Now().ToIso8601());
    EXPECT_EQ(saved["Setting"]["RequestedPN"], true);
    EXPECT_EQ(saved["Setting"]["EnablePN"], true);

    const std::vector<json> analytics = FlowFixture::ReadJsonLines(saves / "analytics.jsonl");
    ASSERT_FALSE(analytics.empty());
    EXPECT_EQ(analytics.back()["event"], "Qel__game_session_played");
    EXPECT_EQ(analytics.back()["parameters"]["Qel__gameplay_scene_name"], "Carnivore");

    // The next run keeps one reminder: the old one is cancelled before the new one is scheduled.
    {
        Application app(WithClock(&clock));
        GameHost host(HostOptions());
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        app.RunFor(0.5);
        ASSERT_NE(host.Notifications(), nullptr);
        app.Quit();
    }
    EXPECT_EQ(StoredGameData()["User"]["SessionPlayed"], 2);
    std::ifstream in(saves / "notifications.json");
    const json notifications = json::parse(in);
    ASSERT_EQ(notifications["scheduled"].size(), 1u);
    EXPECT_EQ(notifications["scheduled"][0]["text"], "Your zoo needs a manager. Play now!");
    EXPECT_EQ(notifications["scheduled"][0]["id"],
              StoredGameData()["Setting"]["AndroidPNIndexes"]["REMIND_COMEBACK"]);
}

TEST_F(GameHostTest, AStoreThatCannotBeOpenedStopsTheStartWithOneLine) {
    std::filesystem::create_directories(saves);
    FlowFixture::WriteFile(saves / GameHost::StoreFileName,
                           "this is not a database, only text that looks long enough");
    Application app;
    GameHost host(HostOptions());
    std::string error;
    EXPECT_FALSE(host.Start(error));
    EXPECT_NE(error.find("store.sqlite"), std::string::npos) << error;
    EXPECT_EQ(GameManager::DirectInstance(), nullptr);
}

// The data folder is held for the whole run, so a second copy cannot save over the first.
TEST_F(GameHostTest, ASecondCopyOnTheSameDataFolderRefusesToStart) {
    std::filesystem::create_directories(saves);
    {
        const int held = ::open((saves / GameHost::LockFileName).c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        Application app;
        GameHost host(HostOptions());
        std::string error;
        EXPECT_FALSE(host.Start(error));
        EXPECT_NE(error.find(saves.string()), std::string::npos) << error;
        EXPECT_NE(error.find("another copy"), std::string::npos) << error;
        EXPECT_FALSE(std::filesystem::exists(saves / GameHost::StoreFileName));
        ::close(held);
    }
    Application app(WithClock(&clock));
    std::optional<GameHost> host(HostOptions());
    std::string error;
    ASSERT_TRUE(host->Start(error)) << error;
    // While it runs, nobody else gets the folder; once it has shut down, the folder is free.
    const int probe = ::open((saves / GameHost::LockFileName).c_str(), O_RDWR);
    ASSERT_GE(probe, 0);
    EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
    app.Quit();
    host.reset();
    EXPECT_EQ(::flock(probe, LOCK_EX | LOCK_NB), 0);
    ::close(probe);
}

struct BrokenZone {
    const char* name;
    const char* scene;
    const char* templateText;  // written as templates/Floor.json when not null
};

class GameHostBrokenZone : public GameHostTest, public ::testing::WithParamInterface<BrokenZone> {};

// A zone that does not build ends the run before anything more is saved: the returning player's
// documents stay as the last good session left them.
TEST_P(GameHostBrokenZone, EndsTheRunAndSavesNothing) {
    {
        Application app(WithClock(&clock));
        GameHost host(HostOptions());
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        app.RunFor(1.0);
        app.Quit();
    }
    const std::optional<std::string> before =
        FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameData");
    ASSERT_TRUE(before.has_value());

    FlowFixture::WriteFile(content / "scenes/carnivore.json", GetParam().scene);
    if (GetParam().templateText)
        FlowFixture::WriteFile(content / "templates/Floor.json", GetParam().templateText);
    clock.AdvanceSeconds(600.0);
    {
        Application app(WithClock(&clock));
        GameHost host(HostOptions());
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        EXPECT_LT(app.RunFor(10.0), 600);
        EXPECT_TRUE(app.QuitRequested());
        const std::string& why = Faunel::Data::Database::SavesRefusedBecause();
        EXPECT_NE(why.find("carnivore"), std::string::npos) << why;
        app.Quit();
    }
    // The start re-schedules the comeback reminder and records its id before the zone loads;
    // the session itself (its count and log-out time) is not saved.
    const json after = StoredGameData();
    EXPECT_EQ(after["User"], json::parse(*before)["User"]);
    EXPECT_FALSE(
        FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameplayData").has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameHostBrokenZone,
    ::testing::Values(
        BrokenZone{"UnknownComponent",
                   R"({"objects": [{"id": "floor", "object": {"name": "floor",
                       "components": [{"type": "NoSuchComponent"}]}}]})",
                   nullptr},
        BrokenZone{"NotJson", R"({"objects": [)", nullptr},
        BrokenZone{"BrokenTemplate", R"({"objects": [{"id": "floor", "template": "Floor"}]})",
                   R"({"object": {"name": "Floor", "components": [{"type": "Transform",
                       "fields": {"NoSuchField": 1}}]}})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The shipped data end to end: the splash scene hands over to the carnivore zone, whose world
// registry creates, initializes and (on quit) saves a fresh gameplay document.
TEST(GameHostShippedData, AFreshStartWritesBothDocuments) {
    FlowFixture::TempDir dir;
    const std::filesystem::path saves = dir.path / "saves";
    {
        Application app;
        GameHost host({std::filesystem::path(SourceDir()) / "data", saves, "splash"});
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        app.RunFor(2.0);
        // The gameplay scene asked the panel manager of the first scene for its play screen.
        const GUIManager* gui = GUIManager::DirectInstance();
        ASSERT_NE(gui, nullptr);
        EXPECT_TRUE(gui->Initialized());
        EXPECT_EQ(gui->ShownScreens(), std::vector<std::string>{"PlayScreen"});
        app.Quit();
    }
    const std::optional<std::string> gameplay =
        FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameplayData");
    ASSERT_TRUE(gameplay.has_value());
    const json doc = json::parse(*gameplay);
    EXPECT_EQ(doc["_version"], 1);
    EXPECT_EQ(doc["staffGroupDataList"].size(), 3u);
    EXPECT_EQ(doc["zoneUnlockStateBitSet"]["set"], 1);
    // The tutorial's first step pays the first money and moves on at once.
    EXPECT_EQ(doc["UnlockProgressLevel"], 1);
    EXPECT_EQ(doc["Money"], 30);
    std::ifstream configFile(std::filesystem::path(SourceDir()) / "data/config/gameplay.json");
    const json config = json::parse(configFile, nullptr, true, true);
    // The countdown ticks in game time; two seconds have passed since the timer was set.
    EXPECT_NEAR(doc["GiftCountdownTimer"].get<int>(), config["GiftWaitTime"].get<int>(), 2);
    EXPECT_TRUE(
        FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameData").has_value());
}

namespace {
// Which keys each flush wrote with a changed value: one flush is one transaction of the store.
class TransactionRecorder final : public IKeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) const override {
        auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void SetString(std::string_view key, std::string value) override {
        auto found = values.find(key);
        if (found != values.end() && found->second == value) return;
        values[std::string(key)] = std::move(value);
        pending.emplace(key);
    }
    bool HasKey(std::string_view key) const override { return values.contains(key); }
    void DeleteKey(std::string_view key) override { values.erase(std::string(key)); }
    bool Flush() override {
        if (!pending.empty()) Transactions.push_back(std::move(pending));
        pending.clear();
        return true;
    }
    std::string_view Describe() const override { return "transaction recorder"; }

    std::vector<std::set<std::string>> Transactions;

private:
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string> pending;
};
}  // namespace

// A crash between two transactions would leave a newer log-out time beside an older zoo, so the
// quit writes both documents in one.
TEST(GameHostShippedData, QuitSavesBothDocumentsInOneTransaction) {
    FlowFixture::TempDir dir;
    TransactionRecorder recorder;
    Application app;
    GameHost host({std::filesystem::path(SourceDir()) / "data", dir.path / "saves", "splash"});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    app.RunFor(2.0);
    ASSERT_NE(IGameplayManager::Instance(), nullptr);
    Faunel::Data::Database::Install(&recorder);
    app.Quit();
    const std::set<std::string> both = {"GameData", "GameplayData"};
    EXPECT_EQ(recorder.Transactions, std::vector<std::set<std::string>>{both});
}

namespace {
struct RunResult {
    std::string gameplayDocument;
    float nextRandom;
    int64_t frames;
};

// One headless run over the shipped data with a fixed seed, clock and joystick script.
RunResult RunShippedZone(const std::filesystem::path& saves) {
    ManualClock clock(LocalDateTime{1'700'000'000LL * LocalDateTime::TicksPerSecond, 60});
    Application::Options options;
    options.seed = 5;
    options.clock = &clock;
    RunResult result;
    {
        Application app(options);
        std::string error;
        auto script =
            ScriptedInputSource::FromText("0 0 0\n0.5 1 0\n1.5 0 -1\n2.5 0 0\n", "script", error);
        EXPECT_TRUE(script) << error;
        Input::AddSource(std::move(script));
        GameHost host({std::filesystem::path(SourceDir()) / "data", saves, "splash"});
        EXPECT_TRUE(host.Start(error)) << error;
        result.frames = app.RunFor(3.0);
        app.Quit();
        result.nextRandom = Random::Value();
    }
    result.gameplayDocument =
        FlowFixture::ReadStoreValue(saves / GameHost::StoreFileName, "GameplayData").value_or("");
    return result;
}
}  // namespace

TEST(GameHostShippedData, SameSeedClockAndInputGiveTheSameRun) {
    FlowFixture::TempDir dir;  // one per test: the two runs keep separate stores inside it
    const RunResult a = RunShippedZone(dir.path / "first");
    const RunResult b = RunShippedZone(dir.path / "second");
    EXPECT_EQ(a.frames, 180);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_FALSE(a.gameplayDocument.empty());
    EXPECT_EQ(a.gameplayDocument, b.gameplayDocument);
    EXPECT_EQ(a.nextRandom, b.nextRandom);
}
