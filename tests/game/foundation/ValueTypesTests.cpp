/*
 * Pins the behaviour and the saved JSON form of small value types: an integer identifier, a named
 * reference to one, a 32-bit set and the defaults of the game settings. The exact JSON texts
 * matter because stored data depends on their key names and nesting.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/json/Json.h"
#include "game/foundation/BitSet32.h"
#include "game/foundation/SmallGuid.h"
#include "game/foundation/TbGameSetting.h"
#include "game/foundation/UniqueGuidRef.h"

namespace {

TEST(SmallGuidTest, EmptyIsZeroAndEqualityComparesTheValue) {
    EXPECT_EQ(SmallGuid::Empty.value, 0);
    EXPECT_TRUE(SmallGuid().IsEmpty());
    EXPECT_EQ(SmallGuid(12), SmallGuid(12));
    EXPECT_NE(SmallGuid(12), SmallGuid(-12));
    // The set drops the repeated 3 only if hashing and equality agree on the value.
    std::unordered_set<SmallGuid> keys{SmallGuid(3), SmallGuid(3), SmallGuid(4)};
    EXPECT_EQ(keys.size(), 2u);
}

TEST(SmallGuidTest, SavedAsAnObjectWithTheSingleKeyValue) {
    EXPECT_EQ(Json::Write(SmallGuid(-7)), R"({"value":-7})");
    SmallGuid read;
    std::string error;
    ASSERT_TRUE(Json::Read(R"({"value":2147483647})", read, error)) << error;
    EXPECT_EQ(read, SmallGuid(2147483647));
}

TEST(UniqueGuidRefTest, KeyIsTheIdentifiersValue) {
    UniqueGuidRef ref{SmallGuid(991), "Lion enclosure"};
    EXPECT_EQ(ref.Key(), 991);
    // The identifier is saved as a nested object with its own key, not as a bare number.
    EXPECT_EQ(Json::Write(ref), R"({"Value":{"value":991},"FriendlyName":"Lion enclosure"})");
}

TEST(BitSet32Test, PositionsWrapModulo32) {
    struct Case {
        const char* name;
        int position;
        int32_t expected;
    };
    // Positions are taken modulo 32, so 33 lands on bit 1 and gives 2, and -1 lands on bit 31.
    // That bit is the sign bit of the signed value, hence INT32_MIN.
    const Case cases[] = {
        {"first", 0, 1},
        {"33 is bit 1", 33, 2},
        {"last", 31, INT32_MIN},
        {"63 is bit 31", 63, INT32_MIN},
        {"-1 is bit 31", -1, INT32_MIN},
        {"64 is bit 0", 64, 1},
    };
    for (const Case& c : cases) {
        BitSet32 bits;
        bits.SetBit(c.position);
        EXPECT_EQ(bits.Value(), c.expected) << c.name;
        EXPECT_TRUE(bits.IsSet(c.position)) << c.name;
        bits.ClearBit(c.position);
        EXPECT_EQ(bits.Value(), 0) << c.name;
    }
}

TEST(BitSet32Test, SetWithStateClearAllAndAllSet) {
    // Setting bit 0 turns 1010 into 1011, and clearing bit 3 leaves 0011.
    BitSet32 bits(0b1010);
    bits.SetBit(0, true);
    bits.SetBit(3, false);
    EXPECT_EQ(bits.Value(), 0b0011);
    EXPECT_FALSE(bits.IsSet(3));
    bits.ClearAll();
    EXPECT_EQ(bits.Value(), 0);
    // With all 32 bits set, the signed value reads as -1.
    EXPECT_EQ(BitSet32::AllSet().Value(), -1);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(BitSet32::AllSet().IsSet(i)) << i;
    EXPECT_EQ(Json::Write(BitSet32(5)), R"({"set":5})");
}

TEST(TbGameSettingTest, DefaultsOfAFreshSettingsAsset) {
    TbGameSetting s;
    EXPECT_EQ(s.GameName, "Prototype");
    EXPECT_EQ(s.GameVersion, "1.0");
    EXPECT_EQ(s.BuildVersion, 0);
    EXPECT_EQ(s.BundleVersion, 1);
    EXPECT_EQ(s.PackageName, "");
    EXPECT_EQ(s.BuildPath, "");
}

}  // namespace
