#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/input/ScriptedInputSource.h"

namespace {

// A script file in a fresh temporary directory, removed afterwards.
class ScriptFile {
public:
    explicit ScriptFile(const std::string& text) {
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-script-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir);
        path = (dir / "walk.txt").string();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~ScriptFile() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string path;

private:
    static inline int counter = 0;
};

using Key = ScriptedInputSource::Key;

void ExpectKeys(const std::vector<Key>& actual, const std::vector<Key>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Time, expected[i].Time) << "line " << i;
        EXPECT_EQ(actual[i].Horizontal, expected[i].Horizontal) << "line " << i;
        EXPECT_EQ(actual[i].Vertical, expected[i].Vertical) << "line " << i;
    }
}

TEST(ScriptedInputFile, ReadsLinesCommentsAndBlanksAndClampsValues) {
    ScriptFile file(
        "# walk to the first site\n"
        "\n"
        "0 0 1\n"
        "  1.5\t-0.5   0.25  # turn\r\n"
        "1.5 3 -7\n"
        "+2 -0 +0.5\n"
        "10 0 0");
    std::string error = "untouched";
    auto source = ScriptedInputSource::FromFile(file.path, error);
    ASSERT_NE(source, nullptr) << error;
    EXPECT_EQ(error, "");
    ExpectKeys(source->Keys(),
               {{0, 0, 1}, {1.5, -0.5f, 0.25f}, {1.5, 1, -1}, {2, 0, 0.5f}, {10, 0, 0}});
}

struct BadScript {
    const char* name;
    const char* text;
    const char* message;  // after "<path>:"
    friend void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }
};

class ScriptedInputBadFile : public ::testing::TestWithParam<BadScript> {};

TEST_P(ScriptedInputBadFile, IsAnErrorNamingTheFileAndLine) {
    ScriptFile file(GetParam().text);
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(file.path, error), nullptr);
    EXPECT_EQ(error, file.path + ":" + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Input, ScriptedInputBadFile,
    ::testing::Values(BadScript{"TooFewValues", "0 0 0\n1 1\n",
                                "2: expected 'time_seconds horizontal vertical', found 2 values"},
                      BadScript{"TooManyValues", "# header\n0 0 0 0\n",
                                "2: expected 'time_seconds horizontal vertical', found 4 values"},
                      BadScript{"NotANumber", "0 0 0\n\n1 left 0\n",
                                "3: the horizontal value 'left' is not a number"},
                      BadScript{"TrailingJunk", "0.5s 0 0\n", "1: the time '0.5s' is not a number"},
                      BadScript{"NotFinite", "0 0 nan\n",
                                "1: the vertical value 'nan' is not a number"},
                      BadScript{"NegativeTime", "-1 0 0\n", "1: the time '-1' is negative"},
                      BadScript{"TimeGoesBack", "0 0 0\n2 1 0\n1.5 0 1\n",
                                "3: the time '1.5' is earlier than the line before"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptedInputFile, AMissingFileIsAnErrorNamingIt) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "menagerie-no-such-script.txt").string();
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(path, error), nullptr);
    EXPECT_EQ(error, path + ": cannot be read");
}

TEST(ScriptedInputSample, ValuesHoldUntilTheNextLineAndRestBeforeTheFirst) {
    std::string error;
    auto source =
        ScriptedInputSource::FromText("0.5 1 0\n1 0 -1\n1 0.5 0.5\n3 0 0\n", "walk", error);
    ASSERT_NE(source, nullptr) << error;
    struct Probe {
        double time;
        float h, v;
        bool engaged;
    };
    for (const Probe& p :
         {Probe{0.0, 0, 0, false}, Probe{0.49, 0, 0, false}, Probe{0.5, 1, 0, true},
          Probe{0.99, 1, 0, true}, Probe{1.0, 0.5f, 0.5f, true}, Probe{2.99, 0.5f, 0.5f, true},
          Probe{3.0, 0, 0, false}, Probe{100.0, 0, 0, false},
          // A frame time summed from float deltas lands a hair early.
          Probe{0.4999999, 1, 0, true}}) {
        InputState state;
        source->Sample(p.time, state);
        EXPECT_EQ(state.Horizontal, p.h) << "at " << p.time;
        EXPECT_EQ(state.Vertical, p.v) << "at " << p.time;
        EXPECT_EQ(state.StickEngaged, p.engaged) << "at " << p.time;
    }
}

}  // namespace
