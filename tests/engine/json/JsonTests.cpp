/*
 * Checks that records survive the trip through Json::Write and Json::Read, and that bad documents
 * come back as an error text naming the path of the fault. A record takes part through a templated
 * Describe, which both directions run, so its calls fix the key names and their order in the
 * output. Enum names, lists of subclasses and adapters are supplied as specializations of Json
 * templates, placed outside the unnamed namespace and ahead of the tests that need them. Reading
 * works on an object the caller already holds and merges into it, which is why many tests start
 * from a filled record. The expected texts are compared whole, so a changed key order or number
 * format fails them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace {

// Has no EnumNames specialization, so it travels as its number: Hungry is written as 5, and the
// text "Hungry" is refused on reading.
enum class Mood { Calm = 0, Hungry = 5, Asleep = -1 };
enum class PushNotificationType { NONE = 0, REMIND_COMEBACK = 1, TOTAL = 2 };

}  // namespace

// Giving an enum this table makes it travel by name. The tests use it for map keys, where
// REMIND_COMEBACK becomes the key "REMIND_COMEBACK".
template <>
struct Json::EnumNames<PushNotificationType> {
    // Names are matched with their case, so "none" does not find NONE. A value without an entry,
    // such as 9, is still written, as its number.
    static constexpr Json::EnumEntry<PushNotificationType> Entries[] = {
        {PushNotificationType::NONE, "NONE"},
        {PushNotificationType::REMIND_COMEBACK, "REMIND_COMEBACK"},
        {PushNotificationType::TOTAL, "TOTAL"}};
};

namespace {

// A small record used on its own, as a map value and inside subclasses, so one type covers nested
// reading in each of those places.
struct UnlockState {
    bool Unlocked = false;
    int UnlockPrice = 0;
    template <class A>
    void Describe(A& a) {
        a("Unlocked", Unlocked);
        a("UnlockPrice", UnlockPrice);
    }
    // Lets whole maps of these records be compared with EXPECT_EQ instead of field by field.
    bool operator==(const UnlockState&) const = default;
};

// One field for each kind of value the format handles, so a single round trip covers them all.
struct Sample {
    int Level = 0;
    int64_t Big = 0;
    float Volume = 0.0f;
    double Ratio = 0.0;
    bool Haptic = false;
    std::string Name;
    Mood Feeling = Mood::Calm;
    std::vector<int> Counts;
    std::map<int, UnlockState> Unlocks;
    std::map<PushNotificationType, int> Indexes;
    LocalDateTime LastSeen;
    UnlockState Current;
    int Transient = 0;  // not described: never saved

    // The order of these calls is the order of keys in the text that WritesTheSaveConventions
    // expects. A field left out here is neither written nor touched by a read.
    template <class A>
    void Describe(A& a) {
        a("Level", Level);
        a("Big", Big);
        a("Volume", Volume);
        a("Ratio", Ratio);
        a("Haptic", Haptic);
        a("Name", Name);
        a("Feeling", Feeling);
        a("Counts", Counts);
        a("Unlocks", Unlocks);
        a("Indexes", Indexes);
        a("LastSeen", LastSeen);
        a("Current", Current);
    }
};

// Seconds since 1970 turned into ticks. The fraction test below adds 1234567 ticks and expects
// ".1234567", so a tick is a ten-millionth of a second.
constexpr int64_t May1 = 1714558830 * LocalDateTime::TicksPerSecond;  // 2024-05-01T10:20:30

// Gives every field a value other than its default, so a field that a read skips shows up as a
// difference from a fresh Sample.
Sample FilledSample() {
    Sample s;
    s.Level = 12;
    s.Big = 9007199254740993;  // 2^53 + 1: lost if it ever passes through a double
    // Neither 0.7f nor 0.1 is exact in binary. The writer has to print the shortest text for the
    // field's own type: 0.7f widened to a double would come out as 0.699999988...
    s.Volume = 0.7f;
    s.Ratio = 0.1;
    s.Haptic = true;
    // Quotes must be escaped in the output, while the character outside ASCII is expected to stay
    // as plain UTF-8.
    s.Name = "Zoo \"Nord\" 🦒";
    s.Feeling = Mood::Hungry;
    s.Counts = {3, 1, 2};
    // Listed with 12 first on purpose: the map sorts its keys, so -3 leads in the written text.
    s.Unlocks = {{12, {false, 250}}, {-3, {true, 0}}};
    s.Indexes = {{PushNotificationType::REMIND_COMEBACK, 7}};
    // The ticks hold the local clock time and 120 is the offset in minutes. The text shows
    // 10:20:30 with +02:00, so the offset is printed and not added to the time.
    s.LastSeen = {May1 + 1234567, 120};
    s.Current = {true, 5};
    // Set so that the tests can tell "not saved" from "saved as zero": the value must not appear
    // in the text.
    s.Transient = 99;
    return s;
}

TEST(Json, WritesTheSaveConventions) {
    EXPECT_EQ(
        Json::Write(FilledSample()),
        R"({"Level":12,"Big":9007199254740993,"Volume":0.7,"Ratio":0.1,"Haptic":true,)"
        R"("Name":"Zoo \"Nord\" 🦒","Feeling":5,"Counts":[3,1,2],)"
        R"("Unlocks":{"-3":{"Unlocked":true,"UnlockPrice":0},"12":{"Unlocked":false,"UnlockPrice":250}},)"
        R"("Indexes":{"REMIND_COMEBACK":7},"LastSeen":"2024-05-01T10:20:30.1234567+02:00",)"
        R"("Current":{"Unlocked":true,"UnlockPrice":5}})");
}

// Compares field by field so that a failure names the field. The read has to succeed first, or the
// comparisons would only repeat that one failure.
TEST(Json, RecordReadsBackEqual) {
    const Sample written = FilledSample();
    Sample read;
    std::string error;
    ASSERT_TRUE(Json::Read(Json::Write(written), read, error)) << error;
    EXPECT_EQ(read.Level, written.Level);
    EXPECT_EQ(read.Big, written.Big);
    // Exact comparison is intended for both floating-point fields: the short decimal text must
    // parse back to the very same value.
    EXPECT_EQ(read.Volume, written.Volume);
    EXPECT_EQ(read.Ratio, written.Ratio);
    EXPECT_EQ(read.Haptic, written.Haptic);
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.Feeling, written.Feeling);
    EXPECT_EQ(read.Counts, written.Counts);
    EXPECT_EQ(read.Unlocks, written.Unlocks);
    EXPECT_EQ(read.Indexes, written.Indexes);
    EXPECT_EQ(read.LastSeen, written.LastSeen);
    EXPECT_EQ(read.Current, written.Current);
    // The written record held 99 here, but Transient is not described, so the fresh record keeps
    // its 0.
    EXPECT_EQ(read.Transient, 0);
    EXPECT_EQ(error, "");
}

// One field for each width and signedness of number, used for random values and for the limits.
struct Numbers {
    float F = 0;
    double D = 0;
    int I = 0;
    int64_t L = 0;
    uint64_t U = 0;
    template <class A>
    void Describe(A& a) {
        a("F", F);
        a("D", D);
        a("I", I);
        a("L", L);
        a("U", U);
    }
};

// The seed is fixed, so the run does not vary from day to day. Random bit patterns reach tiny,
// huge and negative values that hand-picked numbers would miss.
TEST(Json, NumbersRoundTripBitForBit) {
    std::mt19937 random(7);
    std::string error;
    for (int i = 0; i < 20000; ++i) {
        Numbers n;
        // Random bits can form an infinity or a NaN, which JSON has no number for, so those are
        // drawn again.
        do n.F = std::bit_cast<float>(uint32_t(random()));
        while (!std::isfinite(n.F));
        do n.D = std::bit_cast<double>((uint64_t(random()) << 32) | random());
        while (!std::isfinite(n.D));
        // The generator gives 32 unsigned bits, so draws above INT32_MAX turn into negative ints
        // and both signs are covered.
        n.I = int(random());
        n.L = int64_t((uint64_t(random()) << 32) | random());
        n.U = (uint64_t(random()) << 32) | random();
        Numbers back;
        ASSERT_TRUE(Json::Read(Json::Write(n), back, error)) << error;
        // Compares the bits because == treats -0.0 and 0.0 as equal and would let a lost sign
        // pass.
        ASSERT_EQ(std::bit_cast<uint32_t>(back.F), std::bit_cast<uint32_t>(n.F)) << n.F;
        ASSERT_EQ(std::bit_cast<uint64_t>(back.D), std::bit_cast<uint64_t>(n.D)) << n.D;
        ASSERT_EQ(back.I, n.I);
        ASSERT_EQ(back.L, n.L);
        ASSERT_EQ(back.U, n.U);
    }
    // The values follow the field order F, D, I, L, U. Whole floats must keep their ".0", and
    // UINT64_MAX does not fit a signed 64-bit integer, so it has to be written as unsigned.
    Numbers limits{1.0f, 2.0, INT32_MIN, INT64_MIN, UINT64_MAX};
    EXPECT_EQ(Json::Write(limits), R"({"F":1.0,"D":2.0,"I":-2147483648,"L":-9223372036854775808,)"
                                   R"("U":18446744073709551615})");
}

// This is what lets an older save load into a newer record, and the reverse: absent keys leave the
// field alone and "Retired" is skipped along with everything nested in it.
TEST(Json, MissingKeysKeepCurrentValuesAndUnknownKeysAreIgnored) {
    Sample s = FilledSample();
    std::string error;
    ASSERT_TRUE(
        Json::Read(R"({"Level":4,"Retired":{"x":[1,2]},"Current":{"UnlockPrice":9}})", s, error))
        << error;
    EXPECT_EQ(s.Level, 4);
    // Current starts as {true, 5}. The document only gives UnlockPrice 9, so the merge ends at
    // {true, 9}.
    EXPECT_EQ(s.Current, (UnlockState{true, 9}));  // "Unlocked" kept inside a nested record
    EXPECT_EQ(s.Name, FilledSample().Name);
    EXPECT_EQ(s.Unlocks, FilledSample().Unlocks);
    EXPECT_EQ(s.Transient, 99);
}

// Merging stops at containers: their old items go away instead of being mixed with the new ones.
TEST(Json, ContainersAreReplacedByTheDocument) {
    Sample s = FilledSample();
    std::string error;
    ASSERT_TRUE(
        Json::Read(R"({"Counts":[9],"Unlocks":{"5":{"UnlockPrice":1}},"Indexes":{}})", s, error))
        << error;
    EXPECT_EQ(s.Counts, std::vector<int>{9});
    // Keys 12 and -3 are gone. The item for 5 is built from a default UnlockState, so the absent
    // "Unlocked" is false here and not kept from an earlier item.
    EXPECT_EQ(s.Unlocks, (std::map<int, UnlockState>{{5, {false, 1}}}));
    // An empty object empties the map, unlike a missing key, which would have kept it.
    EXPECT_TRUE(s.Indexes.empty());
}

// The spelling of a number need not match the field's type as long as the value fits: 3.0 is a
// whole number and goes into an int, whereas 1.5 is refused in the error cases below.
TEST(Json, AcceptsNumbersWrittenByOtherWriters) {
    Sample s;
    std::string error;
    ASSERT_TRUE(Json::Read(R"({"Level":3.0,"Volume":1,"Ratio":-2,"Feeling":-1})", s, error))
        << error;
    EXPECT_EQ(s.Level, 3);
    EXPECT_EQ(s.Volume, 1.0f);
    EXPECT_EQ(s.Ratio, -2.0);
    EXPECT_EQ(s.Feeling, Mood::Asleep);
}

// One bad document and the exact message it must give. The name becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct ErrorCase {
    const char* name;
    const char* text;
    const char* error;
    // GoogleTest finds this by argument lookup and prints the case by its name instead of dumping
    // the bytes of the struct.
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class JsonReadError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(JsonReadError, NamesThePathAndWhatWasWrong) {
    Sample s;
    std::string error;
    // A fresh Sample is enough, since only the result and the message are checked and not what a
    // failed read leaves in the record.
    EXPECT_FALSE(Json::Read(GetParam().text, s, error));
    EXPECT_EQ(error, GetParam().error);
}

// Messages start with the path: a dot before a key, an index in brackets, and nothing at all when
// the root itself is wrong. The key 4294967296 is 2^32, which would wrap to 0 if it were cut to 32
// bits, so it must be refused. For text that is not JSON, the part after "not valid JSON:" is the
// parser's wording and would have to follow a change there; column 10 is just past the nine
// characters of the cut-off document.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonReadError,
    ::testing::Values(
        ErrorCase{"TextForInt", R"({"Level":"x"})", "Level: expected an integer, found a string"},
        ErrorCase{"FractionForInt", R"({"Level":1.5})", "Level: expected an integer, found 1.5"},
        ErrorCase{"IntTooBig", R"({"Level":3000000000})",
                  "Level: number 3000000000 is out of range"},
        ErrorCase{"NegativeIntTooSmall", R"({"Level":-3000000000.0})",
                  "Level: number -3000000000.0 is out of range"},
        ErrorCase{"FloatTooBig", R"({"Volume":1e300})", "Volume: number 1e+300 is out of range"},
        ErrorCase{"NumberForBool", R"({"Haptic":1})",
                  "Haptic: expected a boolean, found an integer"},
        ErrorCase{"NullForString", R"({"Name":null})", "Name: expected a string, found null"},
        ErrorCase{"TextForFloat", R"({"Ratio":"0.5"})", "Ratio: expected a number, found a string"},
        ErrorCase{"TextForEnum", R"({"Feeling":"Hungry"})",
                  "Feeling: expected an integer, found a string"},
        ErrorCase{"ArrayItem", R"({"Counts":[1,"two"]})",
                  "Counts[1]: expected an integer, found a string"},
        ErrorCase{"NestedInIntMap", R"({"Unlocks":{"12":{"UnlockPrice":"x"}}})",
                  "Unlocks.12.UnlockPrice: expected an integer, found a string"},
        ErrorCase{"IntMapKeyNotANumber", R"({"Unlocks":{"abc":{}}})",
                  "Unlocks.abc: expected an integer key, found 'abc'"},
        ErrorCase{"IntMapKeyTrailingText", R"({"Unlocks":{"12x":{}}})",
                  "Unlocks.12x: expected an integer key, found '12x'"},
        ErrorCase{"IntMapKeyTooBig", R"({"Unlocks":{"4294967296":{}}})",
                  "Unlocks.4294967296: expected an integer key, found '4294967296'"},
        ErrorCase{"UnknownEnumName", R"({"Indexes":{"REMIND_LATER":1}})",
                  "Indexes.REMIND_LATER: unknown enumeration name 'REMIND_LATER'"},
        ErrorCase{"EnumNameCaseMatters", R"({"Indexes":{"none":1}})",
                  "Indexes.none: unknown enumeration name 'none'"},
        ErrorCase{"BadDate", R"({"LastSeen":"yesterday"})",
                  "LastSeen: expected an ISO 8601 date-time, found \"yesterday\""},
        ErrorCase{"NumberForDate", R"({"LastSeen":5})",
                  "LastSeen: expected an ISO 8601 date-time, found 5"},
        ErrorCase{"NumberForRecord", R"({"Current":5})",
                  "Current: expected an object, found an integer"},
        ErrorCase{"ArrayForMap", R"({"Unlocks":[]})",
                  "Unlocks: expected an object, found an array"},
        ErrorCase{"RootNotAnObject", R"([1,2])", "expected an object, found an array"},
        ErrorCase{"NotJson", R"({"Level":)",
                  "not valid JSON: parse error at line 1, column 10: syntax error while parsing "
                  "value - unexpected end of input; expected '[', '{', or a literal"},
        ErrorCase{"Empty", "",
                  "not valid JSON: parse error at line 1, column 1: syntax error while parsing "
                  "value - unexpected end of input; expected '[', '{', or a literal"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is lost when a value has no name: 9 becomes the key "9", and the reader accepts a number
// where it expects a name.
TEST(Json, EnumKeyWithoutANameIsWrittenAsItsNumberAndReadsBack) {
    std::map<PushNotificationType, int> indexes{{PushNotificationType(9), 4}};
    Log::Capture log;
    const std::string text = Json::Write(indexes);
    EXPECT_EQ(text, R"({"9":4})");
    // Exactly one warning for the one unnamed key, counted before the read so that it belongs to
    // the write alone.
    EXPECT_EQ(log.Lines().size(), 1u);
    std::map<PushNotificationType, int> back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_EQ(back, indexes);
}

// The production records of the gameplay document: a base that is saved as itself and
// subclasses picked by "_JType".
struct SiteStateData {
    // Makes the hierarchy polymorphic, which the dynamic_cast and typeid checks need, and lets a
    // subclass be deleted through a pointer to its base.
    virtual ~SiteStateData() = default;
    bool ProgressUnlockAnimationShowed = false;
    UnlockState SiteUnlockState;
    // A template cannot be virtual, so a call through the base would only see the base's fields.
    // The writer therefore has to find the real type from the Subtypes list.
    template <class A>
    void Describe(A& a) {
        a("ProgressUnlockAnimationShowed", ProgressUnlockAnimationShowed);
        a("SiteUnlockState", SiteUnlockState);
    }
};
// The type the pointers hold. It has no JsonDiscriminator, so an object of exactly this class is
// saved without a tag.
struct ProductionSiteStateData : SiteStateData {};
struct GrassProductionSiteStateData : ProductionSiteStateData {
    // The text stored under "_JType", and the text the reader matches to choose this class.
    static constexpr std::string_view JsonDiscriminator = "Grass";
    int SlotCount = 0;
    UnlockState CurrentSlotUnlockState;
    // Hides the inherited Describe, so it has to call it, or the base's fields would drop out of
    // the save. Calling it last puts the subclass's own keys first in the text.
    template <class A>
    void Describe(A& a) {
        a("SlotCount", SlotCount);
        a("CurrentSlotUnlockState", CurrentSlotUnlockState);
        ProductionSiteStateData::Describe(a);
    }
};
struct ChickenProductionSiteStateData : ProductionSiteStateData {
    static constexpr std::string_view JsonDiscriminator = "Chicken";
    int Interval = 0;
    template <class A>
    void Describe(A& a) {
        a("Interval", Interval);
        ProductionSiteStateData::Describe(a);
    }
};
// Left out of the Subtypes list below, to show what happens to a subclass nobody registered.
struct UnlistedProductionSiteStateData : ProductionSiteStateData {};

// Abstract, so the reader cannot fall back to creating the base: a document without a tag has to
// be an error.
struct Animal {
    virtual ~Animal() = default;
    virtual int Legs() const = 0;
};
struct Flamingo : Animal {
    static constexpr std::string_view JsonDiscriminator = "Flamingo";
    int Legs() const override { return 2; }
    int Pink = 0;
    template <class A>
    void Describe(A& a) {
        a("Pink", Pink);
    }
};

// A hierarchy that reads tags from a later version as its base.
struct Exhibit {
    virtual ~Exhibit() = default;
    int Size = 0;
    template <class A>
    void Describe(A& a) {
        a("Size", Size);
    }
};
struct Aquarium : Exhibit {
    static constexpr std::string_view JsonDiscriminator = "Aquarium";
    int Litres = 0;
    // Describes the base first, the other way round from the production records. Either order is
    // allowed and only changes the order of the keys.
    template <class A>
    void Describe(A& a) {
        Exhibit::Describe(a);
        a("Litres", Litres);
    }
};

}  // namespace

template <>
struct Json::Subtypes<Exhibit> {
    using Types = std::tuple<Aquarium>;
    // Without this flag an unknown tag fails the read, as the tag 'Cow' does for production sites.
    static constexpr bool UnknownTagReadsAsBase = true;
};
// Only the subclasses are listed. The base is known from the template argument and is the type
// used when an object carries no tag.
template <>
struct Json::Subtypes<ProductionSiteStateData> {
    using Types = std::tuple<GrassProductionSiteStateData, ChickenProductionSiteStateData>;
};
template <>
struct Json::Subtypes<Animal> {
    using Types = std::tuple<Flamingo>;
};

namespace {

// Holds subclasses by shared and by unique pointer, both alone and as map values, so both kinds of
// ownership are exercised.
struct Production {
    std::map<int, std::shared_ptr<ProductionSiteStateData>> Sites;
    std::unique_ptr<ProductionSiteStateData> Spare;
    std::unique_ptr<Animal> Pet;
    template <class A>
    void Describe(A& a) {
        a("Sites", Sites);
        a("Spare", Spare);
        a("Pet", Pet);
    }
};

TEST(JsonSubtypes, TaggedSubclassesAndUntaggedBaseRoundTrip) {
    Production p;
    auto grass = std::make_shared<GrassProductionSiteStateData>();
    grass->SlotCount = 1;
    grass->CurrentSlotUnlockState = {false, 250};
    grass->ProgressUnlockAnimationShowed = true;
    grass->SiteUnlockState = {true, 0};
    auto chicken = std::make_shared<ChickenProductionSiteStateData>();
    chicken->Interval = 3;
    auto plain = std::make_shared<ProductionSiteStateData>();
    plain->SiteUnlockState = {false, 40};
    // Keys are sorted as numbers and not as text, so 1234 comes last in the output, after 7, 8 and
    // 9. The empty pointer must be written as null and keep its key.
    p.Sites = {{1234, grass}, {7, chicken}, {8, plain}, {9, nullptr}};
    p.Spare = std::make_unique<GrassProductionSiteStateData>();
    auto flamingo = std::make_unique<Flamingo>();
    flamingo->Pink = 11;
    p.Pet = std::move(flamingo);

    const std::string text = Json::Write(p);
    EXPECT_EQ(
        text,
        R"({"Sites":{)"
        R"("7":{"_JType":"Chicken","Interval":3,"ProgressUnlockAnimationShowed":false,)"
        R"("SiteUnlockState":{"Unlocked":false,"UnlockPrice":0}},)"
        R"("8":{"ProgressUnlockAnimationShowed":false,"SiteUnlockState":{"Unlocked":false,"UnlockPrice":40}},)"
        R"("9":null,)"
        R"("1234":{"_JType":"Grass","SlotCount":1,"CurrentSlotUnlockState":{"Unlocked":false,"UnlockPrice":250},)"
        R"("ProgressUnlockAnimationShowed":true,"SiteUnlockState":{"Unlocked":true,"UnlockPrice":0}}},)"
        R"("Spare":{"_JType":"Grass","SlotCount":0,"CurrentSlotUnlockState":{"Unlocked":false,"UnlockPrice":0},)"
        R"("ProgressUnlockAnimationShowed":false,"SiteUnlockState":{"Unlocked":false,"UnlockPrice":0}},)"
        R"("Pet":{"_JType":"Flamingo","Pink":11}})");

    Production back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    // Counted before the lookups below, because operator[] on a map adds an empty entry for a
    // missing key.
    ASSERT_EQ(back.Sites.size(), 4u);
    // The cast gives null unless the reader really created the subclass, so a base object carrying
    // the right shared fields would not pass.
    const auto* readGrass = dynamic_cast<GrassProductionSiteStateData*>(back.Sites[1234].get());
    ASSERT_NE(readGrass, nullptr);
    EXPECT_EQ(readGrass->SlotCount, 1);
    EXPECT_EQ(readGrass->CurrentSlotUnlockState, (UnlockState{false, 250}));
    EXPECT_TRUE(readGrass->ProgressUnlockAnimationShowed);
    EXPECT_EQ(readGrass->SiteUnlockState, (UnlockState{true, 0}));
    const auto* readChicken = dynamic_cast<ChickenProductionSiteStateData*>(back.Sites[7].get());
    ASSERT_NE(readChicken, nullptr);
    EXPECT_EQ(readChicken->Interval, 3);
    ASSERT_NE(back.Sites[8], nullptr);
    // Asks for the exact type. A dynamic_cast to the base would also succeed for a Grass or
    // Chicken object.
    EXPECT_EQ(typeid(*back.Sites[8]), typeid(ProductionSiteStateData));
    EXPECT_EQ(back.Sites[8]->SiteUnlockState, (UnlockState{false, 40}));
    EXPECT_EQ(back.Sites[9], nullptr);
    ASSERT_NE(back.Spare, nullptr);
    EXPECT_EQ(typeid(*back.Spare), typeid(GrassProductionSiteStateData));
    ASSERT_NE(back.Pet, nullptr);
    EXPECT_EQ(back.Pet->Legs(), 2);
    EXPECT_EQ(static_cast<Flamingo&>(*back.Pet).Pink, 11);
}

// The reader has to look up the tag before it fills any field: here SlotCount comes first and
// belongs to a class not yet known at that point.
TEST(JsonSubtypes, TagMayComeAnywhereInTheObject) {
    Production p;
    std::string error;
    ASSERT_TRUE(Json::Read(R"({"Sites":{"5":{"SlotCount":2,"_JType":"Grass"}}})", p, error))
        << error;
    const auto* grass = dynamic_cast<GrassProductionSiteStateData*>(p.Sites[5].get());
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->SlotCount, 2);
}

// The save goes on with the base's fields and no tag, so the object reads back as the base, and
// the warning is the only trace of its real class.
TEST(JsonSubtypes, UnlistedSubclassIsWrittenAsItsBaseWithAWarning) {
    Production p;
    p.Spare = std::make_unique<UnlistedProductionSiteStateData>();
    Log::Capture log;
    EXPECT_EQ(Json::Write(p),
              R"({"Sites":{},"Spare":{"ProgressUnlockAnimationShowed":false,)"
              R"("SiteUnlockState":{"Unlocked":false,"UnlockPrice":0}},"Pet":null})");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(JsonSubtypes, UnknownTagCanBeReadAsTheBase) {
    std::vector<std::shared_ptr<Exhibit>> exhibits;
    std::string error;
    // The root is an array here, so error paths start with an index. "Volcano" is in no list and
    // becomes a plain Exhibit that still takes its Size.
    ASSERT_TRUE(Json::Read(R"([{"_JType":"Volcano","Size":3},{"_JType":"Aquarium","Litres":5}])",
                           exhibits, error))
        << error;
    ASSERT_EQ(exhibits.size(), 2u);
    EXPECT_EQ(typeid(*exhibits[0]), typeid(Exhibit));
    EXPECT_EQ(exhibits[0]->Size, 3);
    ASSERT_EQ(typeid(*exhibits[1]), typeid(Aquarium));
    EXPECT_EQ(static_cast<Aquarium&>(*exhibits[1]).Litres, 5);
    // The flag only forgives tags that are unknown text. A tag of another type is still an error.
    EXPECT_FALSE(Json::Read(R"([{"_JType":true}])", exhibits, error));
    EXPECT_EQ(error, "[0]._JType: expected a string, found a boolean");
}

// Same shape as ErrorCase, kept apart because these documents are read into a Production.
struct SubtypeErrorCase {
    const char* name;
    const char* text;
    const char* error;
    friend void PrintTo(const SubtypeErrorCase& c, std::ostream* os) { *os << c.name; }
};

class JsonSubtypeError : public ::testing::TestWithParam<SubtypeErrorCase> {};

TEST_P(JsonSubtypeError, IsReported) {
    Production p;
    std::string error;
    EXPECT_FALSE(Json::Read(GetParam().text, p, error));
    EXPECT_EQ(error, GetParam().error);
}

// Faults in the tag are reported at "_JType" itself, and faults in a subclass's field at that
// field, with no mention of the subclass. Spare would accept an untagged object, but Pet cannot,
// as its base is abstract.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonSubtypeError,
    ::testing::Values(SubtypeErrorCase{"UnknownTag", R"({"Sites":{"7":{"_JType":"Cow"}}})",
                                       "Sites.7._JType: unknown type tag 'Cow'"},
                      SubtypeErrorCase{"TagNotText", R"({"Sites":{"7":{"_JType":3}}})",
                                       "Sites.7._JType: expected a string, found an integer"},
                      SubtypeErrorCase{"FieldOfSubclass",
                                       R"({"Spare":{"_JType":"Grass","SlotCount":true}})",
                                       "Spare.SlotCount: expected an integer, found a boolean"},
                      SubtypeErrorCase{"NotAnObject", R"({"Sites":{"7":[]}})",
                                       "Sites.7: expected an object, found an array"},
                      SubtypeErrorCase{"AbstractBaseUntagged", R"({"Pet":{"Pink":1}})",
                                       "Pet: expected a \"_JType\" tag"}),
    [](const auto& info) { return std::string(info.param.name); });

// A type with a shape of its own, through member hooks: written as "#<number>".
struct TicketCode {
    int Number = 0;
    // Having ToJson and FromJson takes the place of Describe: the type decides the whole shape of
    // its value.
    void ToJson(Json::Value& out) const { out = "#" + std::to_string(Number); }
    // The error text carries no path. The caller puts it in front, giving "Ticket: expected a
    // ticket code...".
    bool FromJson(const Json::Value& in, std::string& error) {
        // The type is checked first because get_ref to a string needs a string value. Calling
        // rfind with position 0 can only match at the very start, so this tests whether the text
        // begins with '#'.
        if (!in.is_string() || in.get_ref<const std::string&>().rfind('#', 0) != 0) {
            error = "expected a ticket code like \"#12\"";
            return false;
        }
        // Drops the '#' before converting: "#12" gives 12.
        Number = std::stoi(in.get_ref<const std::string&>().substr(1));
        return true;
    }
};

// A type we cannot change, through an adapter: written as [x, y].
struct Point {
    int X = 0, Y = 0;
};

}  // namespace

// Does the work of the two hooks from outside the type, so Point itself needs no knowledge of
// Json.
template <>
struct Json::Adapter<Point> {
    static void Write(const Point& p, Json::Value& out) { out = Json::Value::array({p.X, p.Y}); }
    static bool Read(const Json::Value& in, Point& p, std::string& error) {
        // The order of the conditions matters: the array and its size are confirmed before items 0
        // and 1 are looked at. Requiring integers means [1.5, 2] is refused, not rounded.
        if (!in.is_array() || in.size() != 2 || !in[0].is_number_integer() ||
            !in[1].is_number_integer()) {
            error = "expected [x, y]";
            return false;
        }
        p = {in[0].get<int>(), in[1].get<int>()};
        return true;
    }
};

namespace {

// Mixes hooked, adapted and built-in types to show that they nest freely, as in a vector of
// Points.
struct Visit {
    TicketCode Ticket;
    std::vector<Point> Path;
    std::optional<int> Tip;
    std::array<int, 3> Slots{};
    template <class A>
    void Describe(A& a) {
        a("Ticket", Ticket);
        a("Path", Path);
        a("Tip", Tip);
        a("Slots", Slots);
    }
};

TEST(JsonHooks, CustomShapesRoundTrip) {
    Visit v;
    v.Ticket.Number = 12;
    v.Path = {{1, 2}, {-3, 4}};
    v.Slots = {7, 8, 9};
    const std::string text = Json::Write(v);
    EXPECT_EQ(text, R"({"Ticket":"#12","Path":[[1,2],[-3,4]],"Tip":null,"Slots":[7,8,9]})");

    Visit back;
    // Set beforehand so that the null in the document has to clear it. With an empty Tip, a reader
    // that ignored null would pass as well.
    back.Tip = 5;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    EXPECT_EQ(back.Ticket.Number, 12);
    ASSERT_EQ(back.Path.size(), 2u);
    EXPECT_EQ(back.Path[1].X, -3);
    EXPECT_EQ(back.Path[1].Y, 4);
    EXPECT_EQ(back.Tip, std::nullopt);
    EXPECT_EQ(back.Slots, (std::array<int, 3>{7, 8, 9}));

    // Reads into the same record: only Tip is named, so it goes from empty to 3.
    ASSERT_TRUE(Json::Read(R"({"Tip":3})", back, error)) << error;
    EXPECT_EQ(back.Tip, 3);
}

// The same error string is used for all three reads, so each failure must replace the earlier
// message and not add to it.
TEST(JsonHooks, HookErrorsCarryThePath) {
    Visit v;
    std::string error;
    EXPECT_FALSE(Json::Read(R"({"Path":[[1,2],[3]]})", v, error));
    EXPECT_EQ(error, "Path[1]: expected [x, y]");
    EXPECT_FALSE(Json::Read(R"({"Ticket":"12"})", v, error));
    EXPECT_EQ(error, "Ticket: expected a ticket code like \"#12\"");
    // An std::array cannot change its size, so a list that is too short is an error instead of a
    // partial fill.
    EXPECT_FALSE(Json::Read(R"({"Slots":[1,2]})", v, error));
    EXPECT_EQ(error, "Slots: expected an array of 3, found 2 items");
}

TEST(Json, DamagedDocumentsAreRefusedWithoutThrowing) {
    // Every prefix of a real document, and every single-byte change to it, must come back as a
    // result, never as an exception.
    const std::string text = Json::Write(FilledSample());
    std::mt19937 random(99);
    // Characters that matter to the parser, plus a byte that is not valid in UTF-8 and a zero
    // byte. The braces hold single characters and no string, so sizeof counts exactly the 12
    // entries, with no terminator.
    const char replacements[] = {'"', '{', '}', '[', ']', ',', ':', '0', 'x', '\\', '\xff', '\0'};
    // Runs one step past the last byte, so the final round reads the complete, unchanged text.
    // Each position gets one randomly chosen replacement.
    for (size_t i = 0; i <= text.size(); ++i) {
        Sample s;
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = Json::Read(std::string_view(text).substr(0, i), s, error));
        // A shortened document always lacks its closing brace and must be refused. The full text
        // is exempt from this check.
        if (i < text.size()) {
            EXPECT_FALSE(ok) << i;
        }
        std::string changed = text;
        if (i < text.size()) changed[i] = replacements[random() % sizeof replacements];
        EXPECT_NO_THROW(ok = Json::Read(changed, s, error));
        // A changed byte may still leave a valid document, for instance a digit turned into 0, so
        // success is not ruled out. The error string still holds the prefix's message, so a
        // successful read must also have emptied it.
        EXPECT_EQ(ok, error.empty()) << changed;
    }
}

// Saving must not fail over a damaged name, even though the name cannot be kept exactly.
TEST(Json, TextThatIsNotUtf8IsWrittenWithoutThrowing) {
    Sample s;
    s.Name = "bad \xff\xfe bytes";
    std::string text;
    EXPECT_NO_THROW(text = Json::Write(s));
    Sample back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    // Each of the two bad bytes was replaced by U+FFFD, which is EF BF BD in UTF-8. The rest of
    // the text is intact.
    EXPECT_EQ(back.Name, "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
}

}  // namespace
