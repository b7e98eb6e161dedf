#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/CommandLine.h"
#include "app/GameRun.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/startup/GameHost.h"

// `--autoplay` as the command line starts it, from a save after the tutorial with one lion and
// the meat shelf bought and no money.
namespace {

namespace fs = std::filesystem;

// The report of a headless autoplay run over a fresh copy of the save, without its wall-clock
// timings.
nlohmann::json Play(const fs::path& dir, const std::string& seed, const std::string& seconds) {
    std::string error;
    {
        auto store = SqliteKeyValueStore::Open(dir / GameHost::StoreFileName, error);
        EXPECT_TRUE(store) << error;
        if (!store) return {};
        store->SetString("GameplayData", AfterTheTutorialSave);
        store->Flush();
    }
    const std::string report = (dir / "report.json").string();
    CommandLine command;
    EXPECT_TRUE(CommandLine::Parse({"--headless", "--autoplay", "--seconds", seconds, "--seed",
                                    seed, "--data-dir", dir.string(), "--report", report},
                                   command, error))
        << error;
    EXPECT_EQ(RunGame(command), 0);
    std::ifstream in(report);
    nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
    if (r.is_object()) r.erase("frameMicros");
    return r;
}

TEST(AutoplayRun, TwoRunsWithTheSameSeedEndAlikeAndTheZooGrew) {
    FlowFixture::TempDir first, second;
    const nlohmann::json a = Play(first.path, "11", "480");
    const nlohmann::json b = Play(second.path, "11", "480");
    ASSERT_TRUE(a.is_object());
    EXPECT_EQ(a, b);
    // Not a run that stood still: it bought and it earned.
    EXPECT_GT(a.value("animals", 0), 1) << a.dump();
    EXPECT_GT(a.value("enclosures", 0), 1) << a.dump();
    EXPECT_GT(a.value("moneyPaidAtCheckout", 0), 0) << a.dump();
}

}  // namespace
