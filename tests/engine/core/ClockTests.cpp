/*
 * Checks the conversions between LocalDateTime's tick count, its calendar fields and its ISO 8601
 * text, then the system clock that produces such values. Tables of fixed cases pin down the format
 * and what the parser refuses; random instants and a walk over four centuries of days cover the
 * ground between them. The clock tests change the process's TZ variable, so their fixture saves it
 * first and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

// A tick is 100 ns, which is why the text carries seven fraction digits.
constexpr int64_t Tps = LocalDateTime::TicksPerSecond;

struct FormatCase {
    const char* name;
    // Ticks since 1970-01-01T00:00:00 on the local clock, not in UTC: 1714558830 seconds read as
    // 10:20:30 under +02:00 and under -09:30 alike.
    int64_t localTicks;
    int offsetMinutes;
    const char* text;
};

class LocalDateTimeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LocalDateTimeFormat, WritesAndReadsBackExactly) {
    const FormatCase& c = GetParam();
    const LocalDateTime value{c.localTicks, c.offsetMinutes};
    EXPECT_EQ(value.ToIso8601(), c.text);
    // Starts from a value none of the cases has, so a parse that reports success without writing
    // its result is noticed.
    LocalDateTime parsed{123, 45};
    ASSERT_TRUE(LocalDateTime::TryParseIso8601(c.text, parsed));
    EXPECT_EQ(parsed, value);
}

// Tick -1 has to round down into the previous day, not towards zero. CenturyNotLeap lies 59 days
// after 1900-01-01, that is 31 + 28, so March 1 follows February 28. FirstDay and LastTick are the
// ends of the years 1 to 9999, and 840 minutes is an offset of 14 hours.
INSTANTIATE_TEST_SUITE_P(
    Clock, LocalDateTimeFormat,
    ::testing::Values(
        FormatCase{"Epoch", 0, 0, "1970-01-01T00:00:00.0000000+00:00"},
        FormatCase{"TickBeforeEpoch", -1, 0, "1969-12-31T23:59:59.9999999+00:00"},
        FormatCase{"WithOffset", 1714558830 * Tps + 1234567, 120,
                   "2024-05-01T10:20:30.1234567+02:00"},
        FormatCase{"NegativeHalfHourOffset", 1714558830 * Tps, -(9 * 60 + 30),
                   "2024-05-01T10:20:30.0000000-09:30"},
        FormatCase{"LeapDay", 951827696 * Tps + 7890000, 0, "2000-02-29T12:34:56.7890000+00:00"},
        FormatCase{"CenturyNotLeap", -2203891200 * Tps, 0, "1900-03-01T00:00:00.0000000+00:00"},
        FormatCase{"FirstDay", -62135596800 * Tps, 0, "0001-01-01T00:00:00.0000000+00:00"},
        FormatCase{"LastTick", 253402300799 * Tps + 9999999, 840,
                   "9999-12-31T23:59:59.9999999+14:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<LocalDateTime> expected;  // empty: must be rejected
};

class LocalDateTimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LocalDateTimeParse, AcceptsOrRejects) {
    const ParseCase& c = GetParam();
    // The value a rejected text must leave in place: without an expected result, value_or below
    // compares against it.
    const LocalDateTime untouched{42, 7};
    LocalDateTime out = untouched;
    const bool ok = LocalDateTime::TryParseIso8601(c.text, out);
    ASSERT_EQ(ok, c.expected.has_value()) << c.text;
    EXPECT_EQ(out, c.expected.value_or(untouched));
}

constexpr int64_t May1 = 1714558830 * Tps;  // 2024-05-01T10:20:30

// A short fraction is filled up on the right, so .5 is 5000000 ticks, and digits after the seventh
// are dropped, not rounded. The offset -0545 is -(5 * 60 + 45) = -345 minutes, and a missing
// offset counts as 0. Among the rejected texts, February 29 fails only because 2023 is not a leap
// year, and an offset needs its minutes.
INSTANTIATE_TEST_SUITE_P(
    Clock, LocalDateTimeParse,
    ::testing::Values(
        ParseCase{"NoFractionNoOffsetIsUtc", "2024-05-01T10:20:30", LocalDateTime{May1, 0}},
        ParseCase{"ShortFraction", "2024-05-01T10:20:30.5Z", LocalDateTime{May1 + 5000000, 0}},
        ParseCase{"LongFractionTruncated", "2024-05-01T10:20:30.123456789+01:00",
                  LocalDateTime{May1 + 1234567, 60}},
        ParseCase{"CompactOffset", "2024-05-01T10:20:30-0545", LocalDateTime{May1, -345}},
        ParseCase{"Empty", "", std::nullopt}, ParseCase{"Garbage", "yesterday", std::nullopt},
        ParseCase{"DateOnly", "2024-05-01", std::nullopt},
        ParseCase{"SpaceSeparator", "2024-05-01 10:20:30", std::nullopt},
        ParseCase{"MonthThirteen", "2024-13-01T10:20:30Z", std::nullopt},
        ParseCase{"February30", "2024-02-30T10:20:30Z", std::nullopt},
        ParseCase{"February29NotLeap", "2023-02-29T10:20:30Z", std::nullopt},
        ParseCase{"YearZero", "0000-01-01T00:00:00Z", std::nullopt},
        ParseCase{"Hour24", "2024-05-01T24:00:00Z", std::nullopt},
        ParseCase{"Second60", "2024-05-01T10:20:60Z", std::nullopt},
        ParseCase{"DotWithoutDigits", "2024-05-01T10:20:30.Z", std::nullopt},
        ParseCase{"OffsetTooLarge", "2024-05-01T10:20:30+15:00", std::nullopt},
        ParseCase{"OffsetMinutes60", "2024-05-01T10:20:30+01:60", std::nullopt},
        ParseCase{"OffsetHoursOnly", "2024-05-01T10:20:30+01", std::nullopt},
        ParseCase{"TrailingText", "2024-05-01T10:20:30Zabc", std::nullopt},
        ParseCase{"SignedYear", "+2024-05-01T10:20:30Z", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalDateTime, RandomInstantsRoundTripToTheTick) {
    // A fixed seed, so a failing value turns up again on the next run with the same standard
    // library.
    std::mt19937_64 random(20240501);
    // The bounds apply to local ticks, so the year written stays within 1 to 9999 whatever offset
    // is drawn.
    std::uniform_int_distribution<int64_t> ticks(-62135596800 * Tps, 253402300799 * Tps);
    std::uniform_int_distribution<int> offset(-14 * 60, 14 * 60);
    for (int i = 0; i < 20000; ++i) {
        const LocalDateTime value{ticks(random), offset(random)};
        LocalDateTime parsed;
        ASSERT_TRUE(LocalDateTime::TryParseIso8601(value.ToIso8601(), parsed)) << value.ToIso8601();
        ASSERT_EQ(parsed, value) << value.ToIso8601();
        // The second way round goes through the calendar fields and involves no text.
        ASSERT_EQ(LocalDateTime::FromFields(value.Split(), value.offsetMinutes), value);
    }
}

TEST(LocalDateTime, ConsecutiveDaysSplitIntoConsecutiveDates) {
    // Walks every day of four centuries, which covers each leap-year rule.
    LocalDateTime::Fields previous = LocalDateTime{-2208988800 * Tps, 0}.Split();  // 1900-01-01
    ASSERT_EQ(previous.year, 1900);
    // 400 years hold 400 * 365 + 97 = 146097 days. Day 0 was read above, so the last pass reaches
    // 2299-12-31.
    for (int64_t day = 1; day < 146097; ++day) {
        const LocalDateTime value{(-2208988800 + day * 86400) * Tps, 0};
        const LocalDateTime::Fields f = value.Split();
        const bool sameMonth =
            f.year == previous.year && f.month == previous.month && f.day == previous.day + 1;
        const bool nextMonth =
            f.day == 1 && ((f.year == previous.year && f.month == previous.month + 1) ||
                           (f.year == previous.year + 1 && f.month == 1 && previous.month == 12));
        ASSERT_TRUE(sameMonth || nextMonth) << value.ToIso8601();
        // At the turn of a month, previous still holds the last day of the month before, so its
        // length can be checked against a rule worked out here, apart from Split. By that rule
        // 1900 has no February 29 and 2000 has one.
        if (nextMonth) {
            const bool leap =
                (previous.year % 4 == 0 && previous.year % 100 != 0) || previous.year % 400 == 0;
            const int expectedLast = previous.month == 2 ? (leap ? 29 : 28)
                                     : (previous.month == 4 || previous.month == 6 ||
                                        previous.month == 9 || previous.month == 11)
                                         ? 30
                                         : 31;
            ASSERT_EQ(previous.day, expectedLast) << value.ToIso8601();
        }
        previous = f;
    }
    EXPECT_EQ(previous.year, 2299);
    EXPECT_EQ(previous.month, 12);
    EXPECT_EQ(previous.day, 31);
}

TEST(LocalDateTime, FromFieldsRejectsImpossibleDate) {
    Log::Capture log;
    const LocalDateTime value = LocalDateTime::FromFields({2023, 2, 29, 0, 0, 0, 0}, 60);
    // The failed conversion falls back to tick 0 but keeps the offset it was given.
    EXPECT_EQ(value, (LocalDateTime{0, 60}));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Runs the system clock under a POSIX TZ rule, which needs no time zone database.
class SystemClockZone : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string, because the pointer from getenv may not survive the setenv calls
        // in the test. An empty optional means TZ was not set.
        if (const char* tz = std::getenv("TZ")) saved = tz;
    }
    void TearDown() override {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps the zone it last read, so it has to be told to read TZ again.
        tzset();
    }
    static void UseZone(const char* rule) {
        setenv("TZ", rule, 1);
        tzset();
    }
    std::optional<std::string> saved;
};

// Whole seconds, with the fraction cut off.
int64_t RealtimeSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec);
}

TEST_F(SystemClockZone, NowCarriesTheMachineOffsetAndTheUtcInstant) {
    struct Zone {
        const char* rule;
        int offsetMinutes;
    };
    // POSIX rules count the offset westwards, opposite to ISO 8601: IST-5:30 lies east of UTC and
    // gives +330 minutes, EST+5 gives -300.
    for (const Zone zone : {Zone{"IST-5:30", 330}, Zone{"EST+5", -300}, Zone{"UTC0", 0}}) {
        UseZone(zone.rule);
        // Bounds read from the same clock: time() reads a coarse copy of it that can lag a tick
        // behind, just past a second's turn.
        const int64_t before = RealtimeSeconds() * Tps;
        const LocalDateTime now = SystemClock{}.Now();
        // The cut-off fraction can put this reading almost a second early, so one second is added
        // to get a bound that lies after now.
        const int64_t after = (RealtimeSeconds() + 1) * Tps;
        EXPECT_EQ(now.offsetMinutes, zone.offsetMinutes) << zone.rule;
        EXPECT_GE(now.UtcTicks(), before) << zone.rule;
        EXPECT_LT(now.UtcTicks(), after) << zone.rule;
    }
}

}  // namespace
