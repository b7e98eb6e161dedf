/*
 * Tests reading JSON into records in a forgiving way, where a bad field is mended or dropped and
 * reported while the rest is kept, and writing floats that are not finite. A record lists its
 * members in Describe, and the same listing serves the writer, the strict Read and
 * ReadFieldByField. The tests damage or build a document, read it into a record holding its
 * defaults, then compare the record and the issue texts, whose paths name the place. Strict reads
 * serve as a counter-check: they refuse the damaged documents and accept what the writer produced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/json/Json.h"

namespace {

enum class Notice { NONE = 0, REMIND_COMEBACK = 1 };

}  // namespace

// Has to stand outside the unnamed namespace, as a member template can be specialised only in a
// scope that encloses its class. These names serve as map keys, while a plain member of this type
// is stored as an integer.
template <>
struct Json::EnumNames<Notice> {
    static constexpr Json::EnumEntry<Notice> Entries[] = {
        {Notice::NONE, "NONE"}, {Notice::REMIND_COMEBACK, "REMIND_COMEBACK"}};
};

namespace {

// A small record used as a member, as a map value and behind a shared pointer.
struct Unlock {
    bool Unlocked = false;
    int UnlockPrice = 0;
    template <class A>
    void Describe(A& a) {
        a("Unlocked", Unlocked);
        a("UnlockPrice", UnlockPrice);
    }
    // Lets the tests compare whole records, and maps of them, with EXPECT_EQ.
    bool operator==(const Unlock&) const = default;
};

// Defaults that are not zero, so that a mended member is seen to take its default.
struct Save {
    int Level = 1;
    float Volume = 0.5f;
    bool Haptic = true;
    Notice Last = Notice::NONE;
    // The ticks count local time and the 60 is the offset in minutes: 1714558830 seconds after the
    // start of 1970 is 10:20:30 on 1 May 2024, written as 10:20:30 with +01:00 and not shifted by
    // the hour.
    LocalDateTime LastSeen{1714558830 * LocalDateTime::TicksPerSecond, 60};
    // The price of 40 differs from the 0 that Unlock itself starts with, which shows whose default
    // a mend takes.
    Unlock Current{false, 40};
    // A list without ByPosition: a bad item is dropped and the later ones move up.
    std::vector<int> Counts;
    std::map<int, Unlock> Unlocks;
    std::map<Notice, int> Indexes;
    std::vector<float> IdleTimes;
    std::vector<std::shared_ptr<Unlock>> Groups;

    // The order of these calls is the order in which issues are reported, whatever the order in
    // the document.
    template <class A>
    void Describe(A& a) {
        a("Level", Level);
        // The range tells the writer what to put for an infinity: the nearer end.
        a("Volume", Volume, Json::FiniteRange{0.0f, 1.0f});
        a("Haptic", Haptic);
        a("Last", Last);
        a("LastSeen", LastSeen);
        a("Current", Current);
        a("Counts", Counts);
        a("Unlocks", Unlocks);
        a("Indexes", Indexes);
        // Here the index of an item has meaning, so a bad item is replaced and not dropped: by 0.0
        // in this list, by null in Groups.
        a("IdleTimes", IdleTimes, Json::ByPosition{});
        a("Groups", Groups, Json::ByPosition{});
    }
};

// Gives each member a value other than its default, so a mended member stands out and an untouched
// one proves that it was really read.
Save Filled() {
    Save s;
    s.Level = 12;
    s.Volume = 0.25f;
    s.Haptic = false;
    s.Last = Notice::REMIND_COMEBACK;
    s.LastSeen = {s.LastSeen.localTicks + 1234567, 120};
    s.Current = {true, 5};
    s.Counts = {3, 1, 2};
    s.Unlocks = {{12, {false, 250}}, {-3, {true, 0}}};
    s.Indexes = {{Notice::REMIND_COMEBACK, 7}};
    s.IdleTimes = {0.0f, 86.5f, 12.0f};
    s.Groups = {std::make_shared<Unlock>(Unlock{true, 1}),
                std::make_shared<Unlock>(Unlock{false, 2})};
    return s;
}

// One member of a written document replaced by something the reader cannot use.
struct MendCase {
    const char* name;
    const char* member;
    const char* stored;
    const char* line;
    // Turns a filled record into the expected result. It is a plain function pointer, so the
    // lambdas in the table must not capture anything.
    void (*expect)(Save&);
    friend void PrintTo(const MendCase& c, std::ostream* os) { *os << c.name; }
};

class JsonFieldByField : public ::testing::TestWithParam<MendCase> {};

TEST_P(JsonFieldByField, MendsTheBadFieldAloneAndSaysWhere) {
    // Starts from the writer's own output, so the replaced member is the one thing wrong with the
    // document.
    Json::Value document = Json::Value::parse(Json::Write(Filled()));
    document[GetParam().member] = Json::Value::parse(GetParam().stored);

    // Holds the defaults before the read, and these are the values that mended members show
    // afterwards.
    Save read;
    std::vector<Json::Issue> issues;
    std::string error;
    // A mended document still counts as a success; the faults are told through issues and not
    // through error.
    ASSERT_TRUE(Json::ReadFieldByField(document.dump(), read, issues, error)) << error;

    // Fatal, because the next line reads the first issue.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Text(), GetParam().line);
    Save expected = Filled();
    GetParam().expect(expected);
    // Save has no comparison of its own. Comparing the written text also looks through the shared
    // pointers in Groups, where the pointers themselves would differ.
    EXPECT_EQ(Json::Write(read), Json::Write(expected));

    // The same document is refused outright by a strict read.
    Save strict;
    EXPECT_FALSE(Json::Read(document.dump(), strict, error));
}

// The text after "using" is the replacement value as JSON. IntTooBig stores 3000000000, above the
// 2147483647 that a 32-bit int can hold. A name is refused for the member Last but expected as a
// key in Indexes, where an unknown one costs its entry.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonFieldByField,
    ::testing::Values(
        MendCase{"NullForFloat", "Volume", "null",
                 "Volume: expected a number, found null; using 0.5",
                 [](Save& s) { s.Volume = 0.5f; }},
        MendCase{"TextForInt", "Level", R"("twelve")",
                 "Level: expected an integer, found a string; using 1",
                 [](Save& s) { s.Level = 1; }},
        MendCase{"IntTooBig", "Level", "3000000000",
                 "Level: number 3000000000 is out of range; using 1", [](Save& s) { s.Level = 1; }},
        MendCase{"NumberForBool", "Haptic", "0",
                 "Haptic: expected a boolean, found an integer; using true",
                 [](Save& s) { s.Haptic = true; }},
        MendCase{"NameForEnum", "Last", R"("REMIND_COMEBACK")",
                 "Last: expected an integer, found a string; using 0",
                 [](Save& s) { s.Last = Notice::NONE; }},
        MendCase{"BadDate", "LastSeen", R"("yesterday")",
                 R"(LastSeen: expected an ISO 8601 date-time, found "yesterday"; )"
                 R"(using "2024-05-01T10:20:30.0000000+01:00")",
                 [](Save& s) { s.LastSeen = Save().LastSeen; }},
        MendCase{"NumberForRecord", "Current", "5",
                 R"(Current: expected an object, found an integer; )"
                 R"(using {"Unlocked":false,"UnlockPrice":40})",
                 [](Save& s) {
                     // The whole record was unusable, so the price is the 40 given in Save,
                     // neither the 5 of the filled record nor the 0 of Unlock.
                     s.Current = {false, 40};
                 }},
        MendCase{"FieldOfNestedRecord", "Current", R"({"Unlocked":"yes","UnlockPrice":9})",
                 "Current.Unlocked: expected a boolean, found a string; using false",
                 [](Save& s) {
                     // One bad field inside the record leaves its neighbour alone, so the 9 is
                     // kept.
                     s.Current = {false, 9};
                 }},
        MendCase{"BadListItemIsDropped", "Counts", R"([3,"one",2])",
                 "Counts[1]: expected an integer, found a string; dropped",
                 [](Save& s) {
                     // The item at index 1 is gone and the 2 has moved up into its place.
                     s.Counts = {3, 2};
                 }},
        MendCase{"ObjectForList", "Counts", "{}",
                 "Counts: expected an array, found an object; using []",
                 [](Save& s) { s.Counts = {}; }},
        MendCase{"TextKeyInIntMap", "Unlocks",
                 R"({"abc":{},"12":{"Unlocked":false,"UnlockPrice":250}})",
                 "Unlocks.abc: expected an integer key, found 'abc'; dropped",
                 [](Save& s) {
                     // The entry for -3 is missing as well, because the stored text replaced the
                     // whole map and does not contain it.
                     s.Unlocks = {{12, {false, 250}}};
                 }},
        MendCase{"BadItemInIntMap", "Unlocks", R"({"-3":{"Unlocked":true,"UnlockPrice":0},"12":7})",
                 "Unlocks.12: expected an object, found an integer; dropped",
                 [](Save& s) {
                     // Unlike a bad field within an item, an item that is no object at all takes
                     // its key with it.
                     s.Unlocks = {{-3, {true, 0}}};
                 }},
        MendCase{"FieldOfIntMapItem", "Unlocks", R"({"12":{"Unlocked":true,"UnlockPrice":"x"}})",
                 "Unlocks.12.UnlockPrice: expected an integer, found a string; using 0",
                 [](Save& s) {
                     // A map item is built anew, so its bad price falls back to the 0 of Unlock.
                     // The item itself stays, with its readable field.
                     s.Unlocks = {{12, {true, 0}}};
                 }},
        MendCase{"UnknownNameInEnumMap", "Indexes", R"({"REMIND_LATER":1,"REMIND_COMEBACK":7})",
                 "Indexes.REMIND_LATER: unknown enumeration name 'REMIND_LATER'; dropped",
                 [](Save&) {}},
        MendCase{"NullInPositionalList", "IdleTimes", "[0.0,null,12.0]",
                 "IdleTimes[1]: expected a number, found null; using 0.0",
                 [](Save& s) {
                     // The 12.0 stays at index 2, since 0.0 fills the place of the null.
                     s.IdleTimes = {0.0f, 0.0f, 12.0f};
                 }},
        MendCase{"BadRecordInPositionalList", "Groups", R"([5,{"Unlocked":false,"UnlockPrice":2}])",
                 "Groups[0]: expected an object, found an integer; using null",
                 [](Save& s) { s.Groups[0] = nullptr; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFieldByField, EveryFaultIsToldOnceInDocumentOrder) {
    Save read;
    std::vector<Json::Issue> issues;
    std::string error;
    // Volume stands last in this text, yet its issue comes second. Members that are left out, such
    // as Counts, keep their defaults and are not reported as faults.
    ASSERT_TRUE(Json::ReadFieldByField(
        R"({"Level":null,"Haptic":false,"Unlocks":{"1":{"UnlockPrice":true},"x":{}},"Volume":[]})",
        read, issues, error))
        << error;
    std::vector<std::string> lines;
    for (const auto& issue : issues) lines.push_back(issue.Text());
    // Members come in the order the record describes them.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Level: expected an integer, found null; using 1",
                         "Volume: expected a number, found an array; using 0.5",
                         "Unlocks.1.UnlockPrice: expected an integer, found a boolean; using 0",
                         "Unlocks.x: expected an integer key, found 'x'; dropped"}));
    // Its default is true, so the false proves that a good field between bad ones is read.
    EXPECT_FALSE(read.Haptic);
    // Key 1 survives with a mended price, while the key that is no integer is dropped with its
    // item.
    EXPECT_EQ(read.Unlocks, (std::map<int, Unlock>{{1, {false, 0}}}));
}

// A text that cannot be mended at the top level, with the full error expected for it.
struct RootCase {
    const char* name;
    const char* text;
    const char* error;
    friend void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }
};

class JsonFieldByFieldRoot : public ::testing::TestWithParam<RootCase> {};

TEST_P(JsonFieldByFieldRoot, TextThatIsNoDocumentIsRefused) {
    Save read;
    std::vector<Json::Issue> issues;
    std::string error;
    EXPECT_FALSE(Json::ReadFieldByField(GetParam().text, read, issues, error));
    EXPECT_EQ(error, GetParam().error);
    // A refusal is told through the error alone, so a caller gets no issues for a document that
    // was not taken.
    EXPECT_TRUE(issues.empty());
}

// The Cut text is 9 characters long, so the parser meets the end of input at column 10. The first
// two cases are valid JSON but no object.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonFieldByFieldRoot,
    ::testing::Values(RootCase{"Array", "[1,2]", "expected an object, found an array"},
                      RootCase{"Null", "null", "expected an object, found null"},
                      RootCase{"Cut", R"({"Level":)",
                               "not valid JSON: parse error at line 1, column 10: syntax error "
                               "while parsing value - unexpected end of input; expected '[', "
                               "'{', or a literal"}),
    [](const auto& info) { return std::string(info.param.name); });

// The virtual destructor makes the type polymorphic, which the dynamic_cast and typeid checks
// below depend on. It also lets a derived record be deleted through its base.
struct Plot {
    virtual ~Plot() = default;
    Unlock SiteUnlockState;
    template <class A>
    void Describe(A& a) {
        a("SiteUnlockState", SiteUnlockState);
    }
};
struct GrassPlot : Plot {
    // The value that _JType carries in a document for this kind of record.
    static constexpr std::string_view JsonDiscriminator = "Grass";
    int SlotCount = 0;
    template <class A>
    void Describe(A& a) {
        // Describe is a template and so cannot be virtual. A derived record has to call the base
        // version itself, or the base members would be neither read nor written.
        Plot::Describe(a);
        a("SlotCount", SlotCount);
    }
};
struct Pen {
    virtual ~Pen() = default;
    int Size = 0;
    template <class A>
    void Describe(A& a) {
        a("Size", Size);
    }
};
// Adds no members and inherits Describe from Pen, so the tag is all that sets it apart in a
// document.
struct Pond : Pen {
    static constexpr std::string_view JsonDiscriminator = "Pond";
};

}  // namespace

template <>
struct Json::Subtypes<Plot> {
    using Types = std::tuple<GrassPlot>;
    // With this set, a record with an unknown tag is kept as a plain Plot with the members that
    // Plot describes.
    static constexpr bool UnknownTagReadsAsBase = true;
};
// Without the flag, an entry with an unknown tag is dropped from its map.
template <>
struct Json::Subtypes<Pen> {
    using Types = std::tuple<Pond>;
};

namespace {

// Holds one map of each hierarchy, so a single read shows both ways of treating an unknown tag.
struct Farm {
    std::map<int, std::shared_ptr<Plot>> Plots;
    std::map<int, std::shared_ptr<Pen>> Pens;
    template <class A>
    void Describe(A& a) {
        a("Plots", Plots);
        a("Pens", Pens);
    }
};

TEST(JsonFieldByField, TaggedRecordsKeepTheirKindAndWhatCanBeRead) {
    Farm farm;
    std::vector<Json::Issue> issues;
    std::string error;
    ASSERT_TRUE(Json::ReadFieldByField(R"({
        "Plots": {"1": {"_JType": "Grass", "SlotCount": true,
                        "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}},
                  "2": {"_JType": "Cow", "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 3}}},
        "Pens": {"3": {"_JType": "Cow"}, "4": {"_JType": "Pond", "Size": 8}}})",
                                       farm, issues, error))
        << error;

    ASSERT_EQ(farm.Plots.size(), 2u);
    // The map holds pointers to the base, so the cast checks that the tag led to the derived type
    // being created.
    const auto* grass = dynamic_cast<GrassPlot*>(farm.Plots.at(1).get());
    ASSERT_NE(grass, nullptr);
    // The true stored for it is no integer, so it keeps its default, while the nested record
    // beside it is read in full.
    EXPECT_EQ(grass->SlotCount, 0);
    EXPECT_EQ(grass->SiteUnlockState, (Unlock{true, 0}));
    // A kind from a later version reads as the base where the hierarchy allows it...
    EXPECT_EQ(typeid(*farm.Plots.at(2)), typeid(Plot));
    EXPECT_EQ(farm.Plots.at(2)->SiteUnlockState, (Unlock{true, 3}));
    // ...and is dropped where it does not.
    ASSERT_EQ(farm.Pens.size(), 1u);
    // Pen 3 with the tag Cow is gone, and the entry after it is still read.
    EXPECT_EQ(farm.Pens.at(4)->Size, 8);

    std::vector<std::string> lines;
    for (const auto& issue : issues) lines.push_back(issue.Text());
    // The path of a tag fault ends in _JType, naming the tag itself, even though the whole record
    // is affected.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Plots.1.SlotCount: expected an integer, found a boolean; using 0",
                         "Plots.2._JType: unknown type tag 'Cow'; read as the base record",
                         "Pens.3._JType: unknown type tag 'Cow'; dropped"}));
}

// A type with a shape of its own is read whole: when it fails, the member keeps what it had.
struct Badge {
    int Number = 7;
    // With a pair of hooks in place of Describe, the record has its own JSON shape, here an array
    // with one number.
    void ToJson(Json::Value& out) const { out = Json::Value::array({Number}); }
    // The comma expression sets the error and yields false in one go. On failure the object may
    // already be changed, so the reader has to protect the old value.
    bool FromJson(const Json::Value& in, std::string& error) {
        if (!in.is_array() || in.empty()) return (error = "expected [number]", false);
        Number = -1;  // half filled, as a careless hook might leave it
        if (!in[0].is_number_integer()) return (error = "expected [number]", false);
        Number = in[0].get<int>();
        return true;
    }
};
struct Wall {
    Badge Sign;
    int Height = 0;
    template <class A>
    void Describe(A& a) {
        // The name in the document need not match the member: Sign is stored as "Badge", and
        // issues use the stored name.
        a("Badge", Sign);
        a("Height", Height);
    }
};

TEST(JsonFieldByField, MemberWithHooksKeepsItsValueWhenItsReadFails) {
    Wall wall;
    std::vector<Json::Issue> issues;
    std::string error;
    ASSERT_TRUE(Json::ReadFieldByField(R"({"Badge":["x"],"Height":4})", wall, issues, error));
    // The hook had already put -1 into the object it was given when it failed on "x". Finding 7
    // shows that this half-finished state does not reach the member.
    EXPECT_EQ(wall.Sign.Number, 7);
    EXPECT_EQ(wall.Height, 4);
    ASSERT_EQ(issues.size(), 1u);
    // The hook's own error text follows the path, and the [7] shows the kept value in the shape
    // that ToJson gives it.
    EXPECT_EQ(issues[0].Text(), "Badge: expected [number]; using [7]");
}

// What the writer puts where a float is not finite.
struct NonFiniteCase {
    const char* name;
    float volume;
    float idle;
    const char* written;
    const char* line;
    friend void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.name; }
};

class JsonNonFinite : public ::testing::TestWithParam<NonFiniteCase> {};

TEST_P(JsonNonFinite, IsNeverWrittenAndTheDocumentReadsBack) {
    Save save;
    save.Volume = GetParam().volume;
    // The finite 3.5 after the bad value shows that the repair leaves the rest of the list in
    // place.
    save.IdleTimes = {GetParam().idle, 3.5f};
    std::vector<Json::Issue> repairs;
    const std::string text = Json::Write(save, repairs);

    const Json::Value written = Json::Value::parse(text);
    EXPECT_EQ(written.at("Volume").dump(), GetParam().written) << text;
    // An item in this list becomes 0.0 for NaN and for both infinities, as no range was given for
    // it.
    EXPECT_EQ(written.at("IdleTimes"), Json::Value::parse("[0.0, 3.5]")) << text;
    // A null would make the document unreadable for the strict reader, which refuses null for a
    // float.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    ASSERT_EQ(repairs.size(), 2u);
    EXPECT_EQ(repairs[0].Text(), GetParam().line);
    EXPECT_EQ(repairs[1].Path, "IdleTimes[0]");

    // The strict reader takes the written document whole.
    Save back;
    std::string error;
    ASSERT_TRUE(Json::Read(text, back, error)) << error;
    // Writing the record again gives the same text, so the repaired values are stable from then
    // on.
    EXPECT_EQ(Json::Write(back), text);
}

// The range of Volume is 0 to 1, so an infinity goes to the end on its side. NaN lies on neither
// side and takes the default 0.5.
INSTANTIATE_TEST_SUITE_P(
    Json, JsonNonFinite,
    ::testing::Values(NonFiniteCase{"NaNTakesTheDefault", std::nanf(""), std::nanf(""), "0.5",
                                    "Volume: NaN cannot be saved; written as 0.5"},
                      NonFiniteCase{"InfinityTakesTheTopOfTheRange",
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity(), "1.0",
                                    "Volume: infinity cannot be saved; written as 1.0"},
                      NonFiniteCase{"MinusInfinityTakesTheBottom",
                                    -std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), "0.0",
                                    "Volume: -infinity cannot be saved; written as 0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither member has a range, and both defaults differ from 0, so falling back to the default can
// be told from writing a plain zero.
struct Gauge {
    double Ratio = 0.25;
    float Level = 2.0f;
    template <class A>
    void Describe(A& a) {
        a("Ratio", Ratio);
        a("Level", Level);
    }
};
struct Panel {
    std::map<int, Gauge> Gauges;
    template <class A>
    void Describe(A& a) {
        a("Gauges", Gauges);
    }
};

TEST(JsonNonFinite, NestedMembersWithoutARangeTakeTheirDefaultAndThePlainWriterLogsIt) {
    Panel panel;
    // Indexing creates the gauge with its defaults; the next lines then spoil or change single
    // values.
    panel.Gauges[7].Ratio = -std::numeric_limits<double>::infinity();
    panel.Gauges[7].Level = std::numeric_limits<float>::infinity();
    panel.Gauges[8].Ratio = 0.5;
    // Has to exist before the write, so that the lines logged during it are captured.
    Log::Capture log;
    // Without a list to put repairs in, this form of Write sends them to the log. The infinite
    // Level becomes 2.0, and gauge 8 comes through unchanged.
    EXPECT_EQ(Json::Write(panel),
              R"({"Gauges":{"7":{"Ratio":0.25,"Level":2.0},"8":{"Ratio":0.5,"Level":2.0}}})");
    // The path includes the map key, so each line tells which gauge was repaired. Gauge 8 had
    // finite values and leaves no line.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "Json: Gauges.7.Ratio: -infinity cannot be saved; written as 0.25",
                               "Json: Gauges.7.Level: infinity cannot be saved; written as 2.0"}));
}

}  // namespace
