/*
 * Checks when analytics calls get through and what is sent for them. GameServices starts on its
 * first frame: it asks the installed analytics service to check its dependencies and starts
 * attribution. Calls to AnalyticManager are dropped, not queued, until that check has answered 0.
 * Most tests read back the JSON lines written to a temporary directory, while those about the
 * check itself install a service that holds the answer until the test gives it. The installed
 * services and the singletons are static state, so SetUp and TearDown put them in place and clear
 * them around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/flow/FlowFixture.h"
#include "game/foundation/Singleton.h"
#include "game/services/AnalyticManager.h"
#include "game/services/GameServices.h"
#include "game/startup/GameHost.h"

using nlohmann::json;

namespace {

LocalDateTime At(const char* text) {
    LocalDateTime value;
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(LocalDateTime::TryParseIso8601(text, value)) << text;
    return value;
}

Application::Options WithClock(const IClock* clock) {
    Application::Options options;
    options.clock = clock;
    return options;
}

// An analytics service whose dependency check answers only when the test says so.
class PendingAnalytics final : public IAnalyticsService {
public:
    // Keeps the callback instead of calling it, which holds GameServices in its waiting state.
    void CheckDependencies(std::function<void(int)> done) override { pending = std::move(done); }
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>&) override {
        events.emplace_back(name);
    }
    void SetUserProperty(std::string_view name, std::string_view) override {
        properties.emplace_back(name);
    }
    void SetSessionTimeoutSeconds(int seconds) override { timeout = seconds; }
    std::function<void(int)> pending;
    std::vector<std::string> events;
    std::vector<std::string> properties;
    int timeout = 0;
};

class RecordingAttribution final : public IAttributionService {
public:
    void SetDebugMode(bool on) override { calls.push_back(on ? "debug on" : "debug off"); }
    void Initialize(std::string_view key, std::string_view appId) override {
        calls.push_back("init");
        receivedKey = std::string(key);
        receivedAppId = std::string(appId);
    }
    void Start() override { calls.push_back("start"); }
    std::vector<std::string> calls;
    std::string receivedKey;
    // A start value that differs from an empty id, so a test can tell that Initialize really
    // passed one.
    std::string receivedAppId = "unset";
};

class AnalyticsTest : public ::testing::Test {
protected:
    static constexpr const char* Key = "Zq4kT9wLm2Xc7Rb1Np8Vd3";

    void SetUp() override {
        ResetAllSingletons();
        // Written before any frame runs, because the services read it when they start.
        FlowFixture::WriteFile(dir.path / "config/services.json",
                               std::string(R"({"attributionAppKey": ")") + Key + "\"}");
        Platform::InstallAnalytics(&analytics);
        GameServices::InstallAttribution(&attribution);
    }
    void TearDown() override {
        // The world is emptied first, so no GameServices object is left when the services it uses
        // are uninstalled.
        app.GetWorld().Clear();
        GameServices::InstallAttribution(nullptr);
        Platform::InstallAnalytics(nullptr);
        ResetAllSingletons();
    }
    GameServices* CreateServices() {
        auto* services = GameObject::Create("services")->AddComponent<GameServices>();
        // Set before the first frame, so the start reads the file in the temporary directory.
        services->ServicesFile = dir.path / "config/services.json";
        return services;
    }
    std::vector<json> Lines() const { return FlowFixture::ReadJsonLines(analytics.Path()); }

    FlowFixture::TempDir dir;
    // Declared before `app`, which is given its address: members are destroyed in reverse order,
    // so the clock outlives the app.
    ManualClock clock{At("2024-03-10T08:15:42.0000000+01:00")};
    Application app{WithClock(&clock)};
    FileAnalytics analytics{dir.path.string()};
    RecordingAttribution attribution;
};

TEST_F(AnalyticsTest, NothingIsSentBeforeTheServicesHaveStarted) {
    AnalyticManager::LogEvent("claim_gift");  // no service starter at all
    GameServices* services = CreateServices();
    AnalyticManager::LogEvent("claim_atm_money");  // created, not yet started
    AnalyticManager::SetUserProperty("early", "1");
    EXPECT_FALSE(services->IsInitialized());
    EXPECT_TRUE(Lines().empty());

    app.Frame();
    ASSERT_TRUE(services->IsInitialized());
    AnalyticManager::LogEvent("claim_gift");
    const std::vector<json> lines = Lines();
    // Two user properties sent at the start and one event. The three calls made before the start
    // left no line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["userProperty"], "last_login");
    // January's 31 days, February's 29 and 10 in March make 70, the day of the year.
    EXPECT_EQ(lines[0]["value"], "70");  // 10 March of a leap year
    EXPECT_EQ(lines[1]["userProperty"], "app_version");
    EXPECT_EQ(lines[1]["value"], "1.0");
    EXPECT_EQ(lines[2]["event"], "Qel__claim_gift");
    EXPECT_EQ(lines[2]["parameters"], json::object());
}

TEST_F(AnalyticsTest, AParameterListSendsEveryNamePrefixed) {
    CreateServices();
    app.Frame();
    AnalyticManager::LogEvent2("upgrade", AnalyticManager::ParameterList(2)
                                              .Add("upgrade_type", "PlayerSpeed")
                                              .Add("upgrade_level", 3));
    // The last line, because the user properties from the start come before it.
    const json line = Lines().back();
    EXPECT_EQ(line["event"], "Qel__upgrade");
    // Compared as parsed JSON, so key order does not matter but kind does: the level must be the
    // number 3, not text.
    EXPECT_EQ(line["parameters"],
              json::parse(R"({"Qel__upgrade_type": "PlayerSpeed", "Qel__upgrade_level": 3})"));
}

TEST_F(AnalyticsTest, SingleParametersKeepTheirKindAndCallerNamedOnesKeepTheirName) {
    CreateServices();
    app.Frame();
    AnalyticManager::LogEvent("use_buff", "buff_type", "XIncome");
    AnalyticManager::LogEvent("hire_staff", "current_staff_count", 4);
    // Larger than a 32-bit integer can hold, so the count has to stay 64 bits wide all the way to
    // the file.
    AnalyticManager::LogEvent("zoo_site_unlocked", "current_zoo_site_count", int64_t{9000000000});
    AnalyticManager::LogEvent("game_session_played", "session_time", 12.5);
    // A parameter built by the caller keeps its name as given; only the event name gets the
    // prefix.
    const AnalyticsParameter own[] = {{"raw_name", AnalyticsParameter::Kind::Integer, "", 2, 0.0}};
    AnalyticManager::LogEvent("unlock_animal_with_ads", own);

    std::vector<json> lines = Lines();
    lines.erase(lines.begin(), lines.begin() + 2);  // the user properties
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["parameters"], json::parse(R"({"Qel__buff_type": "XIncome"})"));
    EXPECT_EQ(lines[1]["parameters"], json::parse(R"({"Qel__current_staff_count": 4})"));
    EXPECT_EQ(lines[2]["parameters"],
              json::parse(R"({"Qel__current_zoo_site_count": 9000000000})"));
    EXPECT_EQ(lines[3]["parameters"], json::parse(R"({"Qel__session_time": 12.5})"));
    EXPECT_EQ(lines[4]["event"], "Qel__unlock_animal_with_ads");
    EXPECT_EQ(lines[4]["parameters"], json::parse(R"({"raw_name": 2})"));
}

TEST_F(AnalyticsTest, EventsWhileTheDependencyCheckRunsAreDropped) {
    PendingAnalytics pending;
    // Takes the place of the file service from SetUp and must do so before the frame that starts
    // the check.
    Platform::InstallAnalytics(&pending);
    GameServices* services = CreateServices();
    app.Frame();
    // Fatal, because calling an empty std::function throws.
    ASSERT_TRUE(pending.pending);
    AnalyticManager::LogEvent("claim_gift");
    EXPECT_FALSE(services->IsInitialized());

    // The start finishes inside this call: the next event gets through without another frame.
    pending.pending(0);
    AnalyticManager::LogEvent("claim_atm_money");
    // The event logged during the wait does not turn up later.
    EXPECT_EQ(pending.events, std::vector<std::string>{"Qel__claim_atm_money"});
    EXPECT_EQ(pending.properties, (std::vector<std::string>{"last_login", "app_version"}));
    // 1800 seconds is 30 minutes.
    EXPECT_EQ(pending.timeout, 1800);
}

TEST_F(AnalyticsTest, AFailedDependencyCheckLeavesAnalyticsOffWithOneError) {
    PendingAnalytics pending;
    Platform::InstallAnalytics(&pending);
    GameServices* services = CreateServices();
    app.Frame();
    // Opened after the start frame, so that only what follows the failed answer is counted.
    Log::Capture log;
    pending.pending(2);
    AnalyticManager::LogEvent("claim_gift");
    AnalyticManager::SetUserProperty("last_login", "1");
    EXPECT_FALSE(services->IsInitialized());
    EXPECT_TRUE(pending.events.empty());
    EXPECT_TRUE(pending.properties.empty());
    // The failure accounts for the one line; the event and the property after it are dropped
    // silently.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("status 2"));
}

TEST_F(AnalyticsTest, AttributionStartsWithTheConfiguredKeyWhichIsNeverWrittenDown) {
    Log::Capture log;
    CreateServices();
    app.Frame();
    AnalyticManager::LogEvent("claim_gift");
    // Exact order matters: debug mode is set before Init, and Start comes last.
    EXPECT_EQ(attribution.calls, (std::vector<std::string>{"debug off", "init", "start"}));
    EXPECT_EQ(attribution.receivedKey, Key);
    EXPECT_EQ(attribution.receivedAppId, "");
    // Searches whole lines, so the key would be found under whatever name it had been written.
    for (const std::string& line : FlowFixture::ReadLines(analytics.Path()))
        EXPECT_EQ(line.find(Key), std::string::npos) << line;
    EXPECT_FALSE(log.Contains(Key));
}

TEST_F(AnalyticsTest, AMissingKeyStillStartsAttributionWithoutOne) {
    // SetUp wrote this file, so it is removed again before the services start and look for it.
    std::filesystem::remove(dir.path / "config/services.json");
    Log::Capture log;
    CreateServices();
    app.Frame();
    // The same three calls as with a key; only the key passed along differs, and the log names the
    // file.
    EXPECT_EQ(attribution.calls, (std::vector<std::string>{"debug off", "init", "start"}));
    EXPECT_EQ(attribution.receivedKey, "");
    EXPECT_TRUE(log.Contains("services.json"));
}

}  // namespace
