/*
 * Checks what a headless run leaves behind and the helpers it depends on: the JSON report, the
 * search for the content directory and the frame-time figures. One test plays a short run through
 * the same parsing and entry point as the command line, then reads back the file it wrote. The
 * directory search is tried on temporary trees, one parameter row for each place that should win.
 * The frame figures are compared with values worked out from a full sorted list, and watched for
 * memory growth. Writes that cannot succeed are provoked through /dev/full.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ContentPaths.h"
#include "app/GameRun.h"
#include "app/RunReport.h"
#include "game/flow/FlowFixture.h"

namespace {

namespace fs = std::filesystem;

// A whole headless run in this process, as the command line would start it, and its report.
TEST(RunReport, AHeadlessRunReportsEveryPromisedKeyWithItsKindOfValue) {
    FlowFixture::TempDir dir;
    const std::string report = (dir.path / "report.json").string();
    CommandLine command;
    std::string error;
    // Three seconds keep the test short and still give an exact frame count: 3 s at 60 frames a
    // second are the 180 frames expected below.
    ASSERT_TRUE(CommandLine::Parse({"--headless", "--seconds", "3", "--seed", "5", "--data-dir",
                                    (dir.path / "saves").string(), "--report", report},
                                   command, error))
        << error;
    ASSERT_EQ(RunGame(command), 0);

    std::ifstream in(report);
    const nlohmann::json r = nlohmann::json::parse(in);
    // contains() has to come first: operator[] on a const json has no defined result for a missing
    // key, and the && stops before reaching it.
    for (const char* key :
         {"seconds", "frames", "money", "progressLevel", "zone", "sitesRegistered", "enclosures",
          "animals", "visitorsSpawned", "visitorsPaid", "moneyPaidAtCheckout", "zonesUnlocked",
          "longestIdleSeconds"})
        EXPECT_TRUE(r.contains(key) && r[key].is_number()) << key << " in " << r.dump();
    EXPECT_TRUE(r.contains("tutorialFinished") && r["tutorialFinished"].is_boolean()) << r.dump();
    // An ASSERT, because the loop after it looks up keys inside this object.
    ASSERT_TRUE(r.contains("frameMicros") && r["frameMicros"].is_object()) << r.dump();
    for (const char* key : {"mean", "p99", "max"})
        EXPECT_TRUE(r["frameMicros"][key].is_number()) << key;
    ASSERT_TRUE(r.contains("unlocks") && r["unlocks"].is_array()) << r.dump();
    for (const nlohmann::json& unlock : r["unlocks"])
        EXPECT_TRUE(unlock["id"].is_string() && unlock["second"].is_number()) << unlock.dump();
    // The simulated time may miss 3.0 by one frame at most.
    EXPECT_NEAR(r["seconds"].get<double>(), 3.0, 1.0 / 60.0);
    EXPECT_EQ(r["frames"], 180);
    EXPECT_EQ(r["zone"], 0);
    EXPECT_EQ(r["zonesUnlocked"], 1) << "the first zone is open from the start";
    // The quit saved the zoo where the command line put it.
    EXPECT_TRUE(fs::exists(dir.path / "saves" / "store.sqlite"));
}

// One row of the search: which places exist on disk, and which of them must be returned.
struct ContentCase {
    const char* name;
    bool environment, besideExecutable, installed, sourceTree;
    const char* expected;  // which of the four is taken, or "" for none
};

class ContentDirectorySearch : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentDirectorySearch, TakesTheFirstPlaceThatHoldsTheConfiguration) {
    const ContentCase& c = GetParam();
    FlowFixture::TempDir dir;
    // A place counts as present once it has a config subdirectory. The path comes back either way,
    // so it can be compared even when nothing was created there.
    auto make = [&](const fs::path& content, bool present) {
        if (present) fs::create_directories(content / "config");
        return content;
    };
    const fs::path environment = make(dir.path / "chosen", c.environment);
    const fs::path executable = dir.path / "prefix/bin/menagerie";
    // Only the bin directory is made; the executable itself never exists, its path is enough for
    // the search.
    fs::create_directories(executable.parent_path());
    const fs::path beside = make(dir.path / "prefix/bin/data", c.besideExecutable);
    const fs::path installed = make(dir.path / "prefix/share/menagerie", c.installed);
    const fs::path source = dir.path / "source";
    make(source / "data", c.sourceTree);

    std::string tried;
    // A null pointer stands for a variable that is not set. Passing the path of a directory that
    // was not created would be a wrong setting instead, which the last test covers.
    const fs::path found = ContentPaths::FindContentDirectory(
        executable, c.environment ? environment.c_str() : nullptr, source, tried);
    const std::string expected = c.expected;
    if (expected == "environment") {
        EXPECT_EQ(found, environment);
    } else if (expected == "beside") {
        EXPECT_EQ(found, beside);
    } else if (expected == "installed") {
        EXPECT_EQ(found, installed);
    } else if (expected == "source") {
        EXPECT_EQ(found, source / "data");
    } else {
        EXPECT_TRUE(found.empty());
        EXPECT_NE(tried.find("share/menagerie"), std::string::npos) << tried;
        EXPECT_NE(tried.find("source/data"), std::string::npos) << tried;
    }
}

// Each row takes away the leading place of the row before, so the winner moves one step down until
// nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Places, ContentDirectorySearch,
    ::testing::Values(ContentCase{"EnvironmentFirst", true, true, true, true, "environment"},
                      ContentCase{"BesideTheExecutable", false, true, true, true, "beside"},
                      ContentCase{"Installed", false, false, true, true, "installed"},
                      ContentCase{"SourceTreeOfTheBuild", false, false, false, true, "source"},
                      ContentCase{"Nowhere", false, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame times as the report gives them, against the same figures from every time kept and
// sorted.
TEST(FrameStats, GivesTheMeanAndMaxExactlyAndTheP99WithinABucket) {
    struct Case {
        const char* name;
        std::vector<double> micros;
    };
    std::vector<double> ramp, spikes, tiny;
    for (int i = 1; i <= 5000; ++i) ramp.push_back(i * 3.7);
    // Every 50th frame is slow, 20 in 1000. Sorted, they fill places 980 to 999, so the p99 at
    // place 990 is itself a spike: the eleventh, from i = 500, which is 40500.
    for (int i = 0; i < 1000; ++i) spikes.push_back(i % 50 == 0 ? 40000.0 + i : 900.0 + i % 7);
    for (int i = 0; i < 300; ++i) tiny.push_back(i % 3 == 0 ? 0.0 : 0.5);
    const Case cases[] = {{"one frame", {1234.5}},
                          {"ramp", ramp},
                          {"rare spikes", spikes},
                          {"under a microsecond", tiny},
                          {"a frame of two hours", {500.0, 7.2e9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStats stats;
        for (double m : c.micros) stats.Add(m);
        std::vector<double> sorted = c.micros;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double m : sorted) sum += m;
        // The exact p99 by rank. The ramp of 5000 values gives index 4950, which holds 4951 * 3.7
        // = 18318.7; a single frame gives index 0.
        const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        const nlohmann::json got = stats.ToJson();
        EXPECT_EQ(stats.Count(), c.micros.size());
        // The tolerance grows with the sum, as the rounding error of adding many doubles in a
        // different order does.
        EXPECT_NEAR(got["mean"].get<double>(), sum / static_cast<double>(sorted.size()),
                    1e-9 * sum);
        EXPECT_EQ(got["max"].get<double>(), sorted.back());
        EXPECT_GE(got["p99"].get<double>(), p99);
        // The reported p99 may lie above the exact one by up to 2.2 percent but never below it.
        // Under a microsecond the limit is a flat 1.022, which covers the case whose exact p99 is
        // 0.5.
        EXPECT_LE(got["p99"].get<double>(), std::max(p99 * 1.022, 1.022));
    }
    // Without frames there is nothing to divide by, and each figure must be plain 0.
    const nlohmann::json none = FrameStats().ToJson();
    EXPECT_EQ(none, (nlohmann::json{{"mean", 0}, {"p99", 0}, {"max", 0}}));
}

// A headless run of hours adds frames for as long as it goes: what is kept must not grow.
TEST(FrameStats, KeepsNoMoreMemoryAfterAMillionFrames) {
    FrameStats stats;
    const struct mallinfo2 before = mallinfo2();
    for (int i = 0; i < 1000000; ++i) stats.Add(100.0 + i % 1000);
    const struct mallinfo2 after = mallinfo2();
    // Large blocks are mapped outside the heap and counted in hblkhd, so both figures are needed.
    // Keeping a million doubles would take 8,000,000 bytes, far beyond the 65,536 allowed.
    const auto used = [](const struct mallinfo2& m) { return m.uordblks + m.hblkhd; };
    EXPECT_LT(used(after), used(before) + 64 * 1024);
    EXPECT_EQ(stats.Count(), 1000000u);
}

// A report that did not reach its file (or standard output) must not pass for one that did.
TEST(RunReport, AReportOnAFullDiskIsAFailure) {
    const nlohmann::json report = {{"seconds", 1.0}};
    EXPECT_FALSE(RunReport::Write("/dev/full", report));

    // Text already buffered must go to the real standard output before the descriptor is swapped,
    // or it would be lost on /dev/full.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int full = open("/dev/full", O_WRONLY);
    // Both descriptors are checked before the swap, so a failure returns with standard output
    // still in place.
    ASSERT_GE(saved, 0);
    ASSERT_GE(full, 0);
    dup2(full, STDOUT_FILENO);
    const bool written = RunReport::Write("-", report);
    // What is left in the buffer is pushed out while the descriptor still points at /dev/full, and
    // the error flag is cleared so that later output starts fresh. The result is checked only
    // after the restore, so a failure message can be seen.
    std::fflush(stdout);
    std::clearerr(stdout);
    dup2(saved, STDOUT_FILENO);
    close(full);
    close(saved);
    EXPECT_FALSE(written);
}

// An environment setting that points nowhere is an error, not a reason to look elsewhere.
TEST(ContentDirectorySearchEnvironment, AWrongSettingIsNotSilentlyReplaced) {
    FlowFixture::TempDir dir;
    // A valid source tree is there on purpose: the result must be empty although a later place
    // would do.
    fs::create_directories(dir.path / "source/data/config");
    std::string tried;
    EXPECT_TRUE(ContentPaths::FindContentDirectory("", (dir.path / "missing").c_str(),
                                                   dir.path / "source", tried)
                    .empty());
    EXPECT_NE(tried.find("missing"), std::string::npos);
}

}  // namespace
