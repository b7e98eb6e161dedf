/*
 * Checks how command-line arguments become a run's settings, through two tables of cases and one
 * test of the help text. Accepted argument lists go through CommandLine::Parse and then through a
 * check of the resulting fields; refused ones must return false with a one-line message naming the
 * flag at fault. Several limits are pinned from both sides, one value in each table, so a changed
 * limit usually means editing both. Nothing here starts a game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

// One accepted argument list. The name becomes part of the test's name, so it must be unique in
// its table and hold only letters, digits and underscores.
struct GoodCase {
    const char* name;
    std::vector<std::string> args;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*check)(const CommandLine&);
};

class CommandLineGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CommandLineGood, ParsesIntoTheRunItAsksFor) {
    CommandLine command;
    std::string error;
    // ASSERT stops the case here on a refusal; the checks below dereference optional fields that
    // might not be set.
    ASSERT_TRUE(CommandLine::Parse(GetParam().args, command, error)) << error;
    EXPECT_TRUE(error.empty());
    GetParam().check(command);
}

// The last case shows that --help lifts other demands: --headless without --seconds is refused in
// the table of bad cases, yet passes here with --help.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandLineGood,
    ::testing::Values(
        GoodCase{"Nothing",
                 {},
                 [](const CommandLine& c) {
                     // With no arguments the defaults must hold, and seconds must stay unset,
                     // which is different from 0.
                     EXPECT_FALSE(c.headless);
                     EXPECT_FALSE(c.seconds);
                     EXPECT_EQ(c.windowWidth, 1280);
                     EXPECT_EQ(c.windowHeight, 720);
                     EXPECT_TRUE(c.dataDir.empty());
                 }},
        GoodCase{"Headless",
                 {"--headless", "--seconds", "2.5", "--seed", "4294967295", "--report", "-"},
                 [](const CommandLine& c) {
                     EXPECT_TRUE(c.headless);
                     EXPECT_DOUBLE_EQ(*c.seconds, 2.5);
                     // The largest value of 32 unsigned bits; 4294967296, one more, is refused
                     // below.
                     EXPECT_EQ(*c.seed, 4294967295u);
                     EXPECT_EQ(c.reportPath, "-");
                 }},
        GoodCase{"Window",
                 {"--windowed", "1920x1080", "--fullscreen", "--zone", "2", "--data-dir", "d"},
                 [](const CommandLine& c) {
                     EXPECT_EQ(c.windowWidth, 1920);
                     EXPECT_EQ(c.windowHeight, 1080);
                     EXPECT_TRUE(c.fullscreen);
                     // The upper edge of the accepted zones, as 3 is refused below.
                     EXPECT_EQ(*c.zone, 2);
                     EXPECT_EQ(c.dataDir, "d");
                 }},
        GoodCase{"Screenshot",
                 {"--seconds", "0", "--screenshot", "a.png", "--autoplay"},
                 [](const CommandLine& c) {
                     EXPECT_EQ(c.screenshotPath, "a.png");
                     EXPECT_TRUE(c.autoplay);
                     // Zero is a valid length, while -1 is refused below.
                     EXPECT_DOUBLE_EQ(*c.seconds, 0.0);
                 }},
        GoodCase{"Script",
                 {"--headless", "--seconds", "1", "--input-script", "walk.txt"},
                 [](const CommandLine& c) { EXPECT_EQ(c.inputScript, "walk.txt"); }},
        GoodCase{"HelpWinsOverTheRest",
                 {"--headless", "--help"},
                 [](const CommandLine& c) { EXPECT_TRUE(c.help); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::vector<std::string> args;
    const char* named;  // what the one-line message must name
};

// A separate fixture class, since each parameterized suite is tied to one parameter type.
class CommandLineBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CommandLineBad, RefusesWithOneLineNamingWhatWasWrong) {
    CommandLine command;
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(GetParam().args, command, error));
    // Looks for the flag anywhere in the message, so the rest of the wording may change freely.
    EXPECT_NE(error.find(GetParam().named), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Some cases refuse a value and others a combination. --input-script and --autoplay each pass
// alone in the good table, but together they are refused, and the message must name --autoplay.
INSTANTIATE_TEST_SUITE_P(
    Flags, CommandLineBad,
    ::testing::Values(BadCase{"UnknownFlag", {"--no-such-flag"}, "--no-such-flag"},
                      BadCase{"SecondsNotANumber", {"--headless", "--seconds", "abc"}, "--seconds"},
                      BadCase{"SecondsNegative", {"--headless", "--seconds", "-1"}, "--seconds"},
                      BadCase{"SecondsInfinite", {"--headless", "--seconds", "inf"}, "--seconds"},
                      BadCase{"SecondsMissing", {"--headless", "--seconds"}, "--seconds"},
                      BadCase{"HeadlessWithoutSeconds", {"--headless"}, "--headless"},
                      BadCase{"SeedTooBig", {"--seed", "4294967296"}, "--seed"},
                      BadCase{"SeedNegative", {"--seed", "-3"}, "--seed"},
                      BadCase{"ZoneOutOfRange", {"--zone", "3"}, "--zone"},
                      BadCase{"WindowSizeMalformed", {"--windowed", "1280by720"}, "--windowed"},
                      BadCase{"WindowTooSmall", {"--windowed", "10x10"}, "--windowed"},
                      BadCase{"EmptyDataDir", {"--data-dir", ""}, "--data-dir"},
                      BadCase{"ScreenshotHeadless",
                              {"--headless", "--seconds", "1", "--screenshot", "a.png"},
                              "--screenshot"},
                      BadCase{
                          "ScreenshotWithoutSeconds", {"--screenshot", "a.png"}, "--screenshot"},
                      BadCase{"ScriptAndAutoplay",
                              {"--headless", "--seconds", "1", "--input-script", "s", "--autoplay"},
                              "--autoplay"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineHelp, ExplainsEveryFlag) {
    const std::string help = CommandLine::HelpText();
    // The list is kept by hand: a new flag is checked only once it is added here. Printing the
    // flag on failure tells which one the help text lacks.
    for (const char* flag :
         {"--data-dir", "--zone", "--fullscreen", "--windowed", "--headless", "--seconds", "--seed",
          "--input-script", "--autoplay", "--report", "--screenshot", "--help"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
