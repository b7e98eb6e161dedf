/*
 * Checks how the attribution app key is read out of a JSON settings file: the shipped data folder
 * must yield a key of the expected length, while bad or absent settings must yield an empty string
 * and one log line. A Log::Capture is held around each read, so the number of captured lines shows
 * whether the reader complained.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "game/foundation/GameConst.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the text is flushed and the file closed before the path is
// returned for reading.
fs::path WriteFile(const std::string& name, const std::string& text) {
    fs::path path = fs::path(::testing::TempDir()) / name;
    std::ofstream(path) << text;
    return path;
}

TEST(GameConstTest, TheShippedSettingsHoldAKeyOfTheRightLength) {
    Log::Capture log;
    std::string key =
        GameConst::ReadAttributionAppKey(GameConst::ServicesFile(fs::path(SourceDir()) / "data"));
    EXPECT_EQ(key.size(), GameConst::AttributionAppKeyLength);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GameConstTest, ReadsTheKeyAndRefusesBadSettingsWithOneLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* key;
    };
    // The good key has 22 characters, and its neighbours of 21 and 23 pin the length from both
    // sides. The number also has 22 digits, so only its type can get it refused.
    const Case cases[] = {
        {"valid", R"({"attributionAppKey": "abcdefghijklmnopqrstuv", "other": 1})",
         "abcdefghijklmnopqrstuv"},
        {"too short", R"({"attributionAppKey": "abcdefghijklmnopqrstu"})", ""},
        {"too long", R"({"attributionAppKey": "abcdefghijklmnopqrstuvw"})", ""},
        {"not a string", R"({"attributionAppKey": 1234567890123456789012})", ""},
        {"missing", R"({"appKey": "abcdefghijklmnopqrstuv"})", ""},
        {"not an object", R"(["abcdefghijklmnopqrstuv"])", ""},
        {"not JSON", R"({"attributionAppKey": )", ""},
    };
    for (const Case& c : cases) {
        fs::path file = WriteFile("services.json", c.text);
        Log::Capture log;
        EXPECT_EQ(GameConst::ReadAttributionAppKey(file), c.key) << c.name;
        EXPECT_EQ(log.Lines().size(), std::string_view(c.key).empty() ? 1u : 0u) << c.name;
    }
}

TEST(GameConstTest, AMissingFileGivesNoKey) {
    Log::Capture log;
    EXPECT_EQ(GameConst::ReadAttributionAppKey(fs::path(::testing::TempDir()) / "no-such-dir" /
                                               "services.json"),
              "");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no-such-dir"));
}

}  // namespace
