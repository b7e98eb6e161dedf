#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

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

// What cannot be a script is refused before it is read: a device would be read for ever.
TEST(ScriptedInputFile, WhatIsNotAFileOrAPipeIsRefused) {
    ScriptFile file("0 0 0\n");
    std::filesystem::create_directories(file.dir / "folder");
    const std::string large = (file.dir / "large.txt").string();
    std::ofstream(large) << "0 0 0\n";
    std::filesystem::resize_file(large, ScriptedInputSource::MaxBytes + 1);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {(file.dir / "folder").string(), ": is a folder, not an input script"},
        {"/dev/zero", ": is neither a file nor a pipe"},
        {large, ": is larger than 64 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(ScriptedInputSource::FromFile(c.path, error), nullptr);
        EXPECT_EQ(error, c.path + c.message);
    }
}

TEST(ScriptedInputFile, ALineLongerThanTheLimitIsAnError) {
    std::string error;
    const std::string line = "0 0 0" + std::string(ScriptedInputSource::MaxLineLength, ' ');
    EXPECT_EQ(ScriptedInputSource::FromText("0 0 0\n" + line + "\n", "long.txt", error), nullptr);
    EXPECT_EQ(error, "long.txt:2: longer than 4096 characters");
}

class ScriptedInputPipe : public ::testing::Test {
protected:
    void SetUp() override {
        path = (script.dir / "pipe").string();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    ScriptFile script{""};
    std::string path;
};

// A pipe is read to its end, even when its writer comes after the reader.
TEST_F(ScriptedInputPipe, IsReadWhenItsWriterComesLate) {
    std::thread writer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::ofstream(path) << "0 1 0\n2 0 -1\n";
    });
    std::string error;
    auto source = ScriptedInputSource::FromFile(path, error);
    writer.join();
    ASSERT_NE(source, nullptr) << error;
    ExpectKeys(source->Keys(), {{0.0, 1.0f, 0.0f}, {2.0, 0.0f, -1.0f}});
}

// A pipe whose writer never comes must not hold off a stop signal.
TEST_F(ScriptedInputPipe, AStopEndsTheWaitForAWriter) {
    int asked = 0;
    std::string error;
    EXPECT_EQ(ScriptedInputSource::FromFile(path, error, [&] { return ++asked > 3; }), nullptr);
    EXPECT_EQ(error, path + ": reading was stopped");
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
