#include "engine/core/Clock.h"

#include <time.h>

#include <cstdio>

#include "engine/core/Log.h"

namespace {

constexpr int64_t TicksPerMinute = 60 * LocalDateTime::TicksPerSecond;
constexpr int64_t TicksPerDay = 24 * 60 * TicksPerMinute;
// Offsets beyond ±14:00 exist nowhere on Earth; a larger one in a save file is corruption.
constexpr int MaxOffsetMinutes = 14 * 60;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date; eras of 400 years keep it exact for
// negative years too.
int64_t DaysFromCivil(int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = (month + 9) % 12;
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

bool FieldsAreValid(const LocalDateTime::Fields& f) {
    return f.year >= 1 && f.year <= 9999 && f.month >= 1 && f.month <= 12 && f.day >= 1 &&
           f.day <= DaysInMonth(f.year, f.month) && f.hour >= 0 && f.hour <= 23 && f.minute >= 0 &&
           f.minute <= 59 && f.second >= 0 && f.second <= 59 && f.fractionTicks >= 0 &&
           f.fractionTicks < LocalDateTime::TicksPerSecond;
}

// Reads exactly `count` decimal digits at `pos`.
bool ReadDigits(std::string_view text, size_t& pos, size_t count, int& value) {
    if (pos + count > text.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

LocalDateTime::Fields LocalDateTime::Split() const {
    const int64_t days = FloorDiv(localTicks, TicksPerDay);
    int64_t inDay = localTicks - days * TicksPerDay;
    Fields f{};
    int64_t year = 0;
    CivilFromDays(days, year, f.month, f.day);
    f.year = int(year);
    f.hour = int(inDay / (60 * TicksPerMinute));
    inDay %= 60 * TicksPerMinute;
    f.minute = int(inDay / TicksPerMinute);
    inDay %= TicksPerMinute;
    f.second = int(inDay / TicksPerSecond);
    f.fractionTicks = inDay % TicksPerSecond;
    return f;
}

LocalDateTime LocalDateTime::FromFields(const Fields& f, int offsetMinutes) {
    if (!FieldsAreValid(f)) {
        Log::Warning("LocalDateTime::FromFields: fields out of range; using 1970-01-01T00:00:00");
        return {0, offsetMinutes};
    }
    const int64_t days = DaysFromCivil(f.year, f.month, f.day);
    const int64_t ticks = days * TicksPerDay + int64_t(f.hour) * 60 * TicksPerMinute +
                          int64_t(f.minute) * TicksPerMinute + int64_t(f.second) * TicksPerSecond +
                          f.fractionTicks;
    return {ticks, offsetMinutes};
}

std::string LocalDateTime::ToIso8601() const {
    const Fields f = Split();
    if (f.year < 1 || f.year > 9999)
        Log::Warning("LocalDateTime::ToIso8601: year outside 1..9999 will not read back");
    const int offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char buffer[64];
    const int length = std::snprintf(
        buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%c%02d:%02d", f.year, f.month,
        f.day, f.hour, f.minute, f.second, static_cast<long long>(f.fractionTicks),
        offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return std::string(buffer, size_t(length > 0 ? length : 0));
}

bool LocalDateTime::TryParseIso8601(std::string_view text, LocalDateTime& out) {
    size_t pos = 0;
    Fields f{};
    if (!ReadDigits(text, pos, 4, f.year) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, f.month) || !Expect(text, pos, '-') ||
        !ReadDigits(text, pos, 2, f.day) || !Expect(text, pos, 'T') ||
        !ReadDigits(text, pos, 2, f.hour) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, f.minute) || !Expect(text, pos, ':') ||
        !ReadDigits(text, pos, 2, f.second))
        return false;

    f.fractionTicks = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t digits = 0;
        int64_t scale = TicksPerSecond;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (digits < 7) {
                scale /= 10;
                f.fractionTicks += (text[pos] - '0') * scale;
            }
            ++digits;
            ++pos;
        }
        if (digits == 0) return false;
    }

    int offset = 0;
    if (pos < text.size()) {
        const char sign = text[pos++];
        if (sign == 'Z') {
            offset = 0;
        } else if (sign == '+' || sign == '-') {
            int hours = 0, minutes = 0;
            if (!ReadDigits(text, pos, 2, hours)) return false;
            if (pos < text.size() && text[pos] == ':') ++pos;
            if (!ReadDigits(text, pos, 2, minutes) || minutes > 59) return false;
            offset = hours * 60 + minutes;
            if (offset > MaxOffsetMinutes) return false;
            if (sign == '-') offset = -offset;
        } else {
            return false;
        }
    }
    if (pos != text.size() || !FieldsAreValid(f)) return false;
    out = FromFields(f, offset);
    return true;
}

LocalDateTime SystemClock::Now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t utcTicks =
        int64_t(now.tv_sec) * LocalDateTime::TicksPerSecond + int64_t(now.tv_nsec) / 100;
    tm local{};
    const time_t seconds = now.tv_sec;
    int offsetMinutes = 0;
    if (localtime_r(&seconds, &local)) offsetMinutes = int(local.tm_gmtoff / 60);
    return LocalDateTime::FromUtcTicks(utcTicks, offsetMinutes);
}
