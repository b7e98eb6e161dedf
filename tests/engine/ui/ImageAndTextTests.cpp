/*
 * Checks how an Image works out its filled part and how a Text label keeps its characters. Linear
 * fills are tested as rectangles, radial ones as a start angle and sweep and then point by point.
 * Both components have a version that moves on when their content really changes and stays put
 * when the same value is set again. The label tests write through the ITextBuffer interface and
 * through SetText, which differ in how they treat text that is too long, and end with authored
 * text reaching an instantiated copy.
 */
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestSupport.h"

namespace {

// One fill setting and the corners of the part it should leave visible, out of a rectangle from
// (100, 10) to (300, 50).
struct FillCase {
    const char* name;
    ImageFillMethod method;
    ImageFillOrigin origin;
    float amount;
    glm::vec2 expectedMin, expectedMax;
};

class LinearFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(LinearFill, CoversTheFilledPartFromItsOrigin) {
    const FillCase& c = GetParam();
    World world;
    Image* image = GameObject::Create("bar")->AddComponent<Image>();
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    ExpectRect(image->FilledRect({{100, 10}, {300, 50}}), c.expectedMin, c.expectedMax);
}

// The rectangle is 200 wide and 40 high. A quarter from the left ends at 100 + 50 = 150, a quarter
// from the right starts at 300 - 50 = 250, and half the height meets at 10 + 20 = 30. Without a
// fill method the amount is ignored, an amount of 0 leaves a rectangle with no width, and 4 counts
// as 1.
INSTANTIATE_TEST_SUITE_P(Cases, LinearFill,
                         ::testing::Values(FillCase{"NoFillIsWhole",
                                                    ImageFillMethod::None,
                                                    ImageFillOrigin::Left,
                                                    0.3f,
                                                    {100, 10},
                                                    {300, 50}},
                                           FillCase{"QuarterFromLeft",
                                                    ImageFillMethod::Horizontal,
                                                    ImageFillOrigin::Left,
                                                    0.25f,
                                                    {100, 10},
                                                    {150, 50}},
                                           FillCase{"QuarterFromRight",
                                                    ImageFillMethod::Horizontal,
                                                    ImageFillOrigin::Right,
                                                    0.25f,
                                                    {250, 10},
                                                    {300, 50}},
                                           FillCase{"HalfFromBottom",
                                                    ImageFillMethod::Vertical,
                                                    ImageFillOrigin::Bottom,
                                                    0.5f,
                                                    {100, 10},
                                                    {300, 30}},
                                           FillCase{"HalfFromTop",
                                                    ImageFillMethod::Vertical,
                                                    ImageFillOrigin::Top,
                                                    0.5f,
                                                    {100, 30},
                                                    {300, 50}},
                                           FillCase{"EmptyFromLeft",
                                                    ImageFillMethod::Horizontal,
                                                    ImageFillOrigin::Left,
                                                    0.0f,
                                                    {100, 10},
                                                    {100, 50}},
                                           FillCase{"OverfilledIsClamped",
                                                    ImageFillMethod::Horizontal,
                                                    ImageFillOrigin::Left,
                                                    4.0f,
                                                    {100, 10},
                                                    {300, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RadialFill, SweepsFromTheOriginInTheFillDirection) {
    World world;
    Image* ring = GameObject::Create("ring")->AddComponent<Image>();
    ring->SetFillMethod(ImageFillMethod::Radial360);
    ring->SetFillOrigin(ImageFillOrigin::Top);
    ring->SetFillAmount(0.25f);
    // Centred on the origin, so the signs of a point tell which quarter it lies in.
    const UIRect box{{-10, -10}, {10, 10}};
    float start = 0, sweep = 0;
    ring->RadialSector(start, sweep);
    // Angles are in degrees, counter-clockwise from the positive x axis, which puts the top at 90.
    // A clockwise sweep is negative: 0.25 * 360 gives -90, ending at 0.
    EXPECT_FLOAT_EQ(start, 90.0f);
    EXPECT_FLOAT_EQ(sweep, -90.0f);
    // Clockwise from twelve o'clock: the upper-right quarter.
    EXPECT_TRUE(ring->IsFilledAt(box, {5, 5}));
    EXPECT_FALSE(ring->IsFilledAt(box, {-5, 5}));
    EXPECT_FALSE(ring->IsFilledAt(box, {5, -5}));
    // The sweep now runs from 90 up to 180, which is the upper-left quarter.
    ring->SetFillClockwise(false);
    EXPECT_TRUE(ring->IsFilledAt(box, {-5, 5}));
    EXPECT_FALSE(ring->IsFilledAt(box, {5, 5}));
    // 0.75 * 360 = 270 degrees counter-clockwise from 90 reaches 360. The points at 225 and 315
    // degrees are covered, and only the upper-right quarter stays empty.
    ring->SetFillAmount(0.75f);
    EXPECT_TRUE(ring->IsFilledAt(box, {-5, -5}));
    EXPECT_TRUE(ring->IsFilledAt(box, {5, -5}));
    EXPECT_FALSE(ring->IsFilledAt(box, {5, 5}));
    EXPECT_FALSE(ring->IsFilledAt(box, {50, 50}));  // outside the image
}

TEST(ImageFill, RefusesNaNAndCountsOnlyRealChanges) {
    World world;
    Image* image = GameObject::Create("bar")->AddComponent<Image>();
    const uint32_t start = image->Version();
    image->SetFillAmount(0.5f);
    image->SetFillAmount(0.5f);
    // The second call sets the value already held, so the version moves by one and not by two.
    EXPECT_EQ(image->Version(), start + 1);
    Log::Capture capture;
    // NaN is unequal to everything, itself included, so comparing with the old value would not
    // stop it. It is refused with one log line and the old amount stays.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// What the money formatter does with a label: ask for the storage, fill it, state the length.
size_t WriteThroughBuffer(ITextBuffer& label, const char* text) {
    size_t capacity = 0;
    char* chars = label.Buffer(capacity);
    // Cuts by bytes, not by whole characters, when the text is longer than the storage.
    const size_t n = std::min(capacity, std::strlen(text));
    std::memcpy(chars, text, n);
    // No terminator is written, so this length alone says where the text ends.
    label.SetLength(n);
    return n;
}

TEST(TextLabel, IsWrittenInPlaceThroughTheTextBufferInterface) {
    World world;
    Text* label = GameObject::Create("money")->AddComponent<Text>();
    const uint32_t before = label->Version();
    size_t capacity = 0;
    // Kept from before the first write, to be compared later with where the text lies.
    const char* storage = label->Buffer(capacity);
    EXPECT_EQ(capacity, Text::Capacity);

    WriteThroughBuffer(*label, "1.5K");
    EXPECT_EQ(label->GetText(), "1.5K");
    EXPECT_NE(label->Version(), before);
    EXPECT_EQ(label->GetText().data(), storage);  // the label's own storage, no copy elsewhere

    // Shorter than the text before it. Only the stated length of 2 counts, whatever is left in the
    // storage behind it.
    WriteThroughBuffer(*label, "12");
    EXPECT_EQ(label->GetText(), "12");
    Log::Capture capture;
    // A length beyond the storage is brought down to the capacity and logged once.
    label->SetLength(Text::Capacity + 1);
    EXPECT_EQ(label->GetText().size(), Text::Capacity);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST(TextLabel, LongTextIsCutAtAWholeCharacterWithOneWarning) {
    World world;
    Text* label = GameObject::Create("hint")->AddComponent<Text>();
    // "é" is two bytes; starting one byte in puts a character across the capacity boundary.
    std::string text = "x";
    while (text.size() < Text::Capacity + 10) text += "\xC3\xA9";
    Log::Capture capture;
    label->SetText(text);
    // The text is one byte plus pairs, so whole characters end at odd lengths. With a capacity of
    // 8, for example, x and three pairs fill 7 bytes and the next pair would need bytes 8 and 9,
    // so the cut falls at 7.
    EXPECT_EQ(label->GetText().size(), Text::Capacity - 1);
    // Setting the same long text again must not warn a second time, as a label may be set every
    // frame.
    label->SetText(text);
    EXPECT_EQ(capture.Lines().size(), 1u);

    const uint32_t version = label->Version();
    // The source here is a view of the label's own storage, and setting it must neither damage the
    // text nor count as a change.
    label->SetText(label->GetText());
    EXPECT_EQ(label->Version(), version);
    label->SetText("");
    EXPECT_EQ(label->GetText(), "");
    EXPECT_NE(label->Version(), version);
}

// Writes one string field the way the asset loader would.
struct FieldSetter {
    const char* wanted;
    std::string value;
    template <class F>
    void operator()(std::string_view name, F& field) {
        // Decided at compile time, so for fields of other types the assignment is dropped and need
        // not compile.
        if constexpr (std::is_same_v<F, std::string>)
            if (name == wanted) field = value;
    }
};

TEST(TextLabel, AuthoredTextBecomesTheLabelsTextWhenItWakes) {
    World world;
    GameObject* original = world.CreateTemplate("title");
    Text* authored = original->AddComponent<Text>();
    FieldSetter setter{"text", "Zoo"};
    // Fills the authored field of the template only. Its text is still empty afterwards, because
    // the authored text is taken over on waking.
    authored->Describe(setter);
    EXPECT_EQ(authored->GetText(), "");
    // The copy wakes as it is instantiated, and that is when its authored text becomes its text.
    GameObject* copy = GameObject::Instantiate(original);
    EXPECT_EQ(copy->GetComponent<Text>()->GetText(), "Zoo");
}

}  // namespace
