/*
 * Pins the short money text, such as 1.5K or 2.5M, both as a returned string and as written into a
 * fixed label buffer. One table of cases feeds both forms, so they cannot drift apart. The global
 * allocation operators are replaced for the whole test program and bump a counter while a flag is
 * set, which is how the label form is shown to stay off the heap.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <new>

#include "engine/core/Log.h"
#include "game/foundation/MoneyUtils.h"

// Counts every allocation made through operator new while a test is looking, so that the
// label path can be shown to allocate nothing.
namespace {
// Neither variable is synchronised, so the count means something only while a single thread
// allocates.
int allocations = 0;
bool counting = false;
}  // namespace

// The replacements pair malloc with free on purpose; the compiler cannot see that they match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    // malloc may answer a size of zero with null, which would look like a failure here, so at
    // least one byte is requested.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwarding counts an array allocation once, in the single-object form.
void* operator new[](std::size_t size) { return ::operator new(size); }
// Every form is replaced, so nothing allocated by one allocator is freed by another (the
// sanitizers check that).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct MoneyCase {
    const char* name;
    int value;
    int places;
    const char* text;
};

// The unit is chosen before the rounding, so 999999 becomes 999.999 and then 1000K, not 1M. Floats
// near a billion are 64 apart: 999999999 turns into 1000000000 and reads 1B, while 999999936 is
// held exactly, stays in the M branch and rounds to 1000M.
const MoneyCase moneyCases[] = {
    {"below a thousand stays plain", 999, 2, "999"},
    {"zero", 0, 2, "0"},
    {"negative amounts stay plain", -5000, 2, "-5000"},
    {"the smallest int", INT_MIN, 2, "-2147483648"},
    {"one thousand", 1000, 2, "1K"},
    {"one decimal", 1500, 2, "1.5K"},
    {"two decimals", 1234, 2, "1.23K"},
    {"half rounds away from zero", 1005, 2, "1.01K"},
    {"just below half rounds down", 1004, 2, "1K"},
    {"no promotion to M below a million", 999999, 2, "1000K"},
    {"a million", 1000000, 2, "1M"},
    {"two and a half million", 2500000, 2, "2.5M"},
    {"float rounding of the amount", 16777217, 2, "16.78M"},
    {"largest int takes the B branch", INT_MAX, 2, "2.15B"},
    {"just below a billion rounds to it in float", 999999999, 2, "1B"},
    {"F0 pattern", 1500, 0, "2K"},
    {"F0 below half", 1499, 0, "1K"},
    {"one place", 1250, 1, "1.3K"},
    {"three places", 1234567, 3, "1.235M"},
    {"four places", 1234567, 4, "1.2346M"},
    {"four places, trailing zeros dropped", 1200000, 4, "1.2M"},
    {"the M branch rounds up to 1000", 999999936, 2, "1000M"},
};

TEST(MoneyUtilsTest, FormatsLikeTheDesignersPatterns) {
    for (const MoneyCase& c : moneyCases)
        EXPECT_EQ(MoneyUtils::FormatMoney(c.value, c.places), c.text) << c.name;
}

TEST(MoneyUtilsTest, WritesTheSameTextIntoALabelWithoutAllocating) {
    FixedTextBuffer<MoneyUtils::MaxLength> label;
    allocations = 0;
    // Nothing is compared while counting, because the checks themselves could allocate; the texts
    // are compared in a second pass.
    counting = true;
    for (const MoneyCase& c : moneyCases) MoneyUtils::FormatMoneyInto(label, c.value, c.places);
    counting = false;
    EXPECT_EQ(allocations, 0);

    for (const MoneyCase& c : moneyCases) {
        EXPECT_EQ(MoneyUtils::FormatMoneyInto(label, c.value, c.places),
                  std::string_view(c.text).size());
        EXPECT_EQ(label.View(), c.text) << c.name;
    }
}

TEST(MoneyUtilsTest, ALabelTooSmallGetsWhatFits) {
    // The full text "2.5M" needs four characters. The result is the number written, 3, and the cut
    // is logged once.
    FixedTextBuffer<3> label;
    Log::Capture log;
    EXPECT_EQ(MoneyUtils::FormatMoneyInto(label, 2500000, 2), 3u);
    EXPECT_EQ(label.View(), "2.5");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(MoneyUtilsTest, DecimalPlacesOutsideZeroToFourUseTheNearest) {
    Log::Capture log;
    // Nine places become four and -1 becomes zero, so 1.5 rounds to 2K; each correction logs its
    // own line.
    EXPECT_EQ(MoneyUtils::FormatMoney(1234567, 9), "1.2346M");
    EXPECT_EQ(MoneyUtils::FormatMoney(1500, -1), "2K");
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
