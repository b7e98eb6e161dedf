#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A local date-time with its offset from UTC, to the tick (100 ns), like the saved log-out time.
struct LocalDateTime {
    static constexpr int64_t TicksPerSecond = 10'000'000;
    // Ticks since 1970-01-01T00:00:00 in local time (i.e. UTC + offset).
    int64_t localTicks = 0;
    int offsetMinutes = 0;

    int64_t UtcTicks() const { return localTicks - int64_t(offsetMinutes) * 60 * TicksPerSecond; }
    static LocalDateTime FromUtcTicks(int64_t utcTicks, int offsetMinutes) {
        return {utcTicks + int64_t(offsetMinutes) * 60 * TicksPerSecond, offsetMinutes};
    }
    // Seconds from `earlier` to this instant (offsets taken into account).
    double SecondsSince(const LocalDateTime& earlier) const {
        return double(UtcTicks() - earlier.UtcTicks()) / double(TicksPerSecond);
    }
    LocalDateTime AddSeconds(double seconds) const {
        return {localTicks + int64_t(seconds * double(TicksPerSecond)), offsetMinutes};
    }
    bool operator==(const LocalDateTime&) const = default;

    struct Fields {
        int year, month, day, hour, minute, second;
        int64_t fractionTicks;  // 0..9,999,999
    };
    Fields Split() const;
    static LocalDateTime FromFields(const Fields& f, int offsetMinutes);
    // "2024-05-01T10:20:30.1234567+02:00": seven fraction digits, always with the offset.
    std::string ToIso8601() const;
    // Accepts 0 to 7 fraction digits (more are truncated), and "Z", "+hh:mm", "-hh:mm" or
    // "+hhmm" offsets; no offset means UTC. False on anything else.
    static bool TryParseIso8601(std::string_view text, LocalDateTime& out);
};

// The wall clock, injectable so the simulation can be run against a fixed or stepped date.
class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalDateTime Now() const = 0;
};

class SystemClock final : public IClock {
public:
    LocalDateTime Now() const override;
};

class ManualClock final : public IClock {
public:
    explicit ManualClock(LocalDateTime start = {}) : now(start) {}
    LocalDateTime Now() const override { return now; }
    void Set(LocalDateTime value) { now = value; }
    void AdvanceSeconds(double seconds) { now = now.AddSeconds(seconds); }

private:
    LocalDateTime now;
};

class Clock {
public:
    static LocalDateTime Now() { return current->Now(); }
    static void Install(const IClock* clock) { current = clock ? clock : &systemClock; }

private:
    static inline SystemClock systemClock{};
    static inline const IClock* current = &systemClock;
};
