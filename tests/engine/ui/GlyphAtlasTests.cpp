/*
 * Checks the path from text to pixels: decoding UTF-8 into code points, looking up and measuring
 * glyphs in an atlas, and rendering emoji as colour pictures. The fixture opens an atlas at size
 * 32 before each of its tests, and tests that need a font are skipped where it is not installed.
 * Measuring is not a pure read, since it can add glyphs and so change the atlas version.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Utf8.h"

namespace {

class GlyphAtlasTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can count
    // on an open atlas.
    void SetUp() override {
        const std::string path = GlyphAtlas::DefaultFontPath();
        if (path.empty()) GTEST_SKIP() << "DejaVuSans.ttf is not installed (fonts-dejavu-core)";
        ASSERT_TRUE(atlas.Open(path, 32));
    }
    // How many pixels of the glyph's cell in the atlas have some coverage.
    static int InkedPixels(const GlyphAtlas& atlas, const GlyphInfo& g) {
        int n = 0;
        // The far edges are exclusive, so a glyph without a cell, such as the space, counts 0.
        for (int y = g.Y; y < g.Y + g.Height; ++y)
            for (int x = g.X; x < g.X + g.Width; ++x) n += atlas.Image().At(x, y)[3] != 0;
        return n;
    }
    GlyphAtlas atlas;
};

TEST_F(GlyphAtlasTest, HoldsThePrintableAsciiGlyphsInWhiteWithCoverageInAlpha) {
    // The printable range 0x20 to 0x7E holds 95 characters, the space included.
    EXPECT_EQ(atlas.GlyphCount(), 95u);
    const GlyphInfo* a = atlas.Glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->Width, 10);
    EXPECT_GT(a->Height, 15);
    EXPECT_GT(a->Advance, 10);
    EXPECT_GT(InkedPixels(atlas, *a), a->Width * a->Height / 5);
    // Capitals sit on the baseline: the cell ends at the ascent below the line top.
    EXPECT_NEAR(a->OffsetY + a->Height, atlas.Ascent(), 1);
    const uint8_t* px = atlas.Image().At(a->X + a->Width / 2, a->Y + a->Height - 1);
    if (px[3] > 200) {
        EXPECT_EQ(px[0] + px[1] + px[2], 3 * 255);
    }

    const GlyphInfo* space = atlas.Glyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->Width, 0);
    EXPECT_GT(space->Advance, 0);
}

TEST_F(GlyphAtlasTest, CellsDoNotOverlap) {
    std::vector<GlyphInfo> cells;
    // Starts after the space, which has no width and so no cell to compare.
    for (uint32_t c = 0x21; c < 0x7F; ++c) cells.push_back(*atlas.Glyph(c));
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const GlyphInfo &p = cells[i], &q = cells[j];
            // Two cells are apart when one ends at or before the start of the other on either
            // axis. Touching is allowed: a cell at X 0 with width 10 is clear of one at X 10.
            const bool apart = p.X + p.Width <= q.X || q.X + q.Width <= p.X ||
                               p.Y + p.Height <= q.Y || q.Y + q.Height <= p.Y;
            EXPECT_TRUE(apart) << char(p.Codepoint) << " and " << char(q.Codepoint);
        }
}

TEST_F(GlyphAtlasTest, MeasuresMoneyTextAndLines) {
    const int width = atlas.MeasureWidth("1.5K");
    EXPECT_GT(width, 0);
    EXPECT_GT(width, atlas.MeasureWidth("1.5"));
    // The width is the sum of the advances plus the kerning of each neighbouring pair: three
    // characters, two pairs.
    EXPECT_EQ(atlas.MeasureWidth("1.5"), atlas.Glyph('1')->Advance + atlas.Glyph('.')->Advance +
                                             atlas.Glyph('5')->Advance + atlas.Kerning('1', '.') +
                                             atlas.Kerning('.', '5'));
    // The widest line sets the width, here the first, and each line adds one line height.
    const TextExtent two = atlas.Measure("1.5K\n12");
    EXPECT_EQ(two.Width, width);
    EXPECT_EQ(two.Height, 2 * atlas.LineHeight());
}

TEST_F(GlyphAtlasTest, AddsOtherCharactersOnFirstUseAndSaysSo) {
    const uint32_t version = atlas.Version();
    EXPECT_FALSE(atlas.Contains(0xE9));
    // This measurement is what adds the character, so the checks before and after it must keep
    // their order. The changed version tells users of the atlas that its contents are no longer
    // the same.
    EXPECT_GT(atlas.MeasureWidth("caf\xC3\xA9"), atlas.MeasureWidth("caf"));
    EXPECT_TRUE(atlas.Contains(0xE9));
    EXPECT_NE(atlas.Version(), version);
    EXPECT_EQ(atlas.Glyph(0x1F981), nullptr);  // a lion emoji is not in DejaVu
}

TEST(GlyphAtlasOpen, AMissingFontFailsWithOneLogLine) {
    // Has to exist before Open, or the line logged there would be missed.
    Log::Capture capture;
    GlyphAtlas atlas;
    EXPECT_FALSE(atlas.Open("/nonexistent/Nothing.ttf", 20));
    EXPECT_FALSE(atlas.IsOpen());
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(atlas.MeasureWidth("abc"), 0);
}

TEST(IconFontRender, AnEmojiRendersAsAColourPictureScaledToTheIconSize) {
    IconFont icons;
    if (IconFont::DefaultFontPath().empty()) GTEST_SKIP() << "NotoColorEmoji.ttf is not installed";
    ASSERT_TRUE(icons.Open());
    const RgbaImage lion = icons.RenderIcon("\xF0\x9F\xA6\x81");
    ASSERT_FALSE(lion.Empty());
    EXPECT_GT(lion.Width, 64);
    int coloured = 0;
    for (int y = 0; y < lion.Height; ++y)
        for (int x = 0; x < lion.Width; ++x) {
            const uint8_t* p = lion.At(x, y);
            // Counts pixels more than half opaque whose neighbouring channels differ by over 40,
            // so a white or grey glyph would score nothing.
            coloured += p[3] > 128 && (std::abs(p[0] - p[1]) > 40 || std::abs(p[1] - p[2]) > 40);
        }
    EXPECT_GT(coloured, lion.Width * lion.Height / 10);

    // The requested size applies to the longer side, and the shorter one may be less.
    const RgbaImage small = icons.RenderIcon("\xF0\x9F\xA6\x81", 48);
    EXPECT_EQ(std::max(small.Width, small.Height), 48);
    EXPECT_TRUE(icons.RenderIcon("").Empty());
}

TEST(Utf8Decode, ReadsCodePointsAndReplacesBrokenBytes) {
    const std::string text = "a\xC3\xA9\xF0\x9F\xA6\x81\xFF\xE2\x82";
    std::vector<uint32_t> out;
    uint32_t cp = 0;
    // Next moves i forward itself, even past a broken byte, and returns false at the end. The 0xFF
    // gives one replacement character, and the cut-off sequence of two bytes gives one for each
    // byte.
    for (size_t i = 0; Utf8::Next(text, i, cp);) out.push_back(cp);
    EXPECT_EQ(out, (std::vector<uint32_t>{'a', 0xE9, 0x1F981, 0xFFFD, 0xFFFD, 0xFFFD}));
}

}  // namespace
