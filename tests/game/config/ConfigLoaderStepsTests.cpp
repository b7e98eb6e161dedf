#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/config/ConfigLoader.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

using Step = ConfigLoader::Steps::Step;

// A copy of the shipped folder whose files a test may break, and the load of it kept step by step
// with the parsed trees kept, as the configuration fuzzer holds it.
class ConfigLoaderStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("config-loader-steps-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::copy(fs::path(SourceDir()) / "data/config", dir, fs::copy_options::recursive);
        ConfigLoader::Steps steps(dir);
        steps.KeepParsed();
        std::string error;
        for (int s = Step::Names; s < Step::Done; ++s) {
            before.push_back(steps);
            ASSERT_TRUE(steps.RunTo(static_cast<Step>(s + 1), error)) << error;
        }
        ConfigDatabase db;
        ASSERT_TRUE(steps.Finish(db, error)) << error;
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir / file, std::ios::binary | std::ios::trunc) << text;
    }
    // What a whole load of the folder as it now is says.
    std::string WholeLoadError() {
        ConfigDatabase db;
        std::string error;
        EXPECT_FALSE(ConfigLoader::LoadDirectory(dir, db, error));
        return error;
    }

    fs::path dir;
    std::vector<ConfigLoader::Steps> before;
};

struct FileCase {
    const char* file;
    Step step;
};
const FileCase Files[] = {
    {ConfigLoader::IdentifiersFile, Step::Identifiers},
    {ConfigLoader::UpgradesFile, Step::Upgrades},
    {ConfigLoader::GameFile, Step::Game},
    {ConfigLoader::SoundFile, Step::Sound},
    {ConfigLoader::GameplayFile, Step::Gameplay},
    {ConfigLoader::BuffsFile, Step::Buffs},
    {"zones/herbivore.json", Step::Zones},
    {ConfigLoader::ProgressFile, Step::Progress},
};

TEST_F(ConfigLoaderStepsTest, ResumingBeforeAChangedFileSaysWhatAWholeLoadSays) {
    for (const FileCase& c : Files) {
        SCOPED_TRACE(c.file);
        std::string shipped;
        {
            std::ifstream in(dir / c.file, std::ios::binary);
            shipped.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Broken text, then well-formed text of the wrong shape: the kept tree of the shipped
        // text must not stand in for either.
        for (const char* text : {"{\"x\": ", "[1, 2]"}) {
            Write(c.file, text);
            const std::string expected = WholeLoadError();
            ASSERT_FALSE(expected.empty());
            ConfigLoader::Steps resumed = before[c.step];
            ConfigDatabase db;
            std::string error;
            EXPECT_FALSE(resumed.Finish(db, error));
            EXPECT_EQ(error, expected);
        }
        Write(c.file, shipped);
        ConfigLoader::Steps resumed = before[c.step];
        ConfigDatabase db;
        std::string error;
        EXPECT_TRUE(resumed.Finish(db, error)) << error;
        EXPECT_EQ(db.Gameplay.ZoneConfigs.size(), 3u);
    }
}

// Each resumed load starts from its own copy: what one run read does not reach the next.
TEST_F(ConfigLoaderStepsTest, CopiesDoNotShareTheirDatabase) {
    ConfigDatabase first, second;
    std::string error;
    ASSERT_TRUE(ConfigLoader::Steps(before[Step::Zones]).Finish(first, error)) << error;
    ASSERT_TRUE(ConfigLoader::Steps(before[Step::Zones]).Finish(second, error)) << error;
    EXPECT_EQ(first.Gameplay.ZoneConfigs.size(), 3u);
    EXPECT_EQ(second.Gameplay.ZoneConfigs.size(), 3u);
    EXPECT_EQ(second.Gameplay.Site.StaffSiteConfigsByZone.size(), 3u);
}

}  // namespace
