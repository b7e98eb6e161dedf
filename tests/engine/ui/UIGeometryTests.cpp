/*
 * Checks the vertices and batches that UI elements turn into, and the pictures and fonts they draw
 * with. A geometry test sets up a canvas, calls Build to collect the draw items and convert them,
 * then reads bounds, areas, packed colours and batch ranges from the result. Geometry is a
 * snapshot, so Build has to run again after a change to the scene. Text tests add a label helper
 * and are skipped when no default font is found. The UIResources tests need no scene: they sample
 * generated sprites, look up names that do not exist, and load icon tables from temporary files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UITestSupport.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIResources.h"

namespace {

// Holds the steps from scene to vertices. Tests change elements, call Build, and inspect geometry
// through the two measuring helpers.
class UIGeometryTest : public UIFixture {
protected:
    // Collecting comes first because the geometry is made from the item list. Tests call this
    // repeatedly and expect the result to describe only the present scene, with nothing left from
    // the previous call.
    void Build() {
        UIDrawOrder::Collect(items);
        geometry.Build(items, resources);
    }
    // Screen-space x/y bounds of the vertices of one batch.
    static UIRect Bounds(const UIGeometry& g, const UIBatch& batch) {
        // Starts inside out so that the first vertex replaces both corners. A batch without
        // vertices therefore returns a rectangle whose Min is greater than its Max.
        UIRect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        // A batch is a range in the vertex list shared by the whole geometry, so indices start at
        // First, not at 0.
        for (uint32_t i = batch.First; i < batch.First + batch.Count; ++i) {
            r.Min = glm::min(r.Min, glm::vec2(g.Vertices()[i].Position));
            r.Max = glm::max(r.Max, glm::vec2(g.Vertices()[i].Position));
        }
        return r;
    }
    // Adds up the areas of the batch's triangles. The absolute value makes winding irrelevant, and
    // overlapping triangles would count twice, so the sum equals the covered area only when they
    // do not overlap.
    static float TriangleArea(const UIGeometry& g, const UIBatch& batch) {
        float area = 0.0f;
        // Steps through whole triangles; the bound on i + 2 leaves out an incomplete one at the
        // end.
        for (uint32_t i = batch.First; i + 2 < batch.First + batch.Count + 0; i += 3) {
            const glm::vec2 a(g.Vertices()[i].Position), b(g.Vertices()[i + 1].Position),
                c(g.Vertices()[i + 2].Position);
            // Half the cross product of two edges: corners (0, 0), (10, 0), (0, 10) give |10 * 10
            // - 0| / 2 = 50.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }

    // Declared before geometry and so destroyed after it: batches keep pointers to pictures owned
    // by this object.
    UIResources resources;
    UIGeometry geometry;
    std::vector<UIDrawItem> items;
};

TEST_F(UIGeometryTest, APlainImageIsOneQuadOnItsScreenRectangleInItsColour) {
    Canvas* canvas = NewCanvas();
    Image* image = ImageBox(canvas->GetTransform(), {100, 200}, {300, 50});
    image->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    // The group sits on the canvas object, above the image, so its alpha has to reach the vertices
    // by inheritance.
    canvas->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Build();
    ASSERT_EQ(geometry.Batches().size(), 1u);
    const UIBatch& batch = geometry.Batches()[0];
    // Two triangles with their corners written out, six vertices to a quad; the other vertex
    // counts here build on this.
    EXPECT_EQ(batch.Count, 6u);
    EXPECT_EQ(batch.Space, UISpace::Screen);
    // An image without a sprite still has a texture, the shared white picture, which lets plain
    // images share a batch.
    EXPECT_EQ(batch.Texture, &resources.White().Pixels);
    ExpectRect(Bounds(geometry, batch), {100, 200}, {400, 250});
    // Red, half transparent through the group: RGBA bytes little end first.
    EXPECT_EQ(geometry.Vertices()[0].Color, 0x800000FFu);

    // Fully transparent elements produce no vertices at all, rather than invisible quads.
    canvas->GetGameObject()->GetComponent<CanvasGroup>()->SetAlpha(0.0f);
    Build();
    EXPECT_TRUE(geometry.Vertices().empty());
}

// Both the rectangle and the part of the picture shown have to shrink by the same share.
TEST_F(UIGeometryTest, ALinearFillCutsThePictureInsteadOfSqueezingIt) {
    Canvas* canvas = NewCanvas();
    Image* bar = ImageBox(canvas->GetTransform(), {0, 0}, {400, 100});
    bar->SetSprite("Circle");
    bar->SetFillMethod(ImageFillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    Build();
    ASSERT_EQ(geometry.Batches().size(), 1u);
    ExpectRect(Bounds(geometry, geometry.Batches()[0]), {0, 0}, {100, 100});
    // Texel coordinates count pixels of the picture, not 0..1. At a quarter fill the largest x
    // must be a quarter of the picture's width; the full width here would mean a squeezed picture.
    float maxTexelX = 0.0f;
    for (const UIVertex& v : geometry.Vertices()) maxTexelX = std::max(maxTexelX, v.Texel.x);
    EXPECT_FLOAT_EQ(maxTexelX, 0.25f * float(resources.Sprite("Circle").Pixels.Width));

    // The amount is still 0.25, so the remaining 100 units now lie against the right edge,
    // 300..400.
    bar->SetFillOrigin(ImageFillOrigin::Right);
    Build();
    ExpectRect(Bounds(geometry, geometry.Batches()[0]), {300, 0}, {400, 100});
}

TEST_F(UIGeometryTest, ARadialFillCoversItsShareOfTheRectangleFromTheTopClockwise) {
    Canvas* canvas = NewCanvas();
    Image* ring = ImageBox(canvas->GetTransform(), {0, 0}, {200, 200});
    ring->SetFillMethod(ImageFillMethod::Radial360);
    ring->SetFillOrigin(ImageFillOrigin::Top);
    // 0.6 ends between the eighths, where a share of the angle is not the same share of a square's
    // area, so that amount is checked only for its single batch.
    for (float amount : {0.125f, 0.25f, 0.5f, 0.6f, 0.875f}) {
        ring->SetFillAmount(amount);
        Build();
        ASSERT_EQ(geometry.Batches().size(), 1u) << amount;
        const UIBatch& fan = geometry.Batches()[0];
        // Exact shares on a square at multiples of an eighth (the corners are fan points).
        if (amount != 0.6f) {
            // For 0.125 the fan is one triangle from the centre to the top middle and the
            // top-right corner: 100 * 100 / 2 = 5000, an eighth of 40000.
            EXPECT_NEAR(TriangleArea(geometry, fan), amount * 200.0f * 200.0f, 1.0f) << amount;
        }
        // Clockwise from the top: the first quarter is all on the right-hand half.
        if (amount <= 0.25f) {
            // The centre of the square is at x = 100; the small allowance absorbs rounding in the
            // fan points.
            EXPECT_GE(Bounds(geometry, fan).Min.x, 100.0f - 1e-3f) << amount;
        }
    }
    ring->SetFillAmount(0.0f);
    Build();
    EXPECT_TRUE(geometry.Vertices().empty());
    ring->SetFillAmount(1.0f);
    Build();
    EXPECT_EQ(geometry.Vertices().size(), 6u);  // full: a plain quad
}

// A sprite with a border is drawn as a grid of three by three quads, of which only the corners
// keep their size.
TEST_F(UIGeometryTest, AFramedSpriteKeepsItsCornersAndStretchesItsMiddle) {
    Canvas* canvas = NewCanvas();
    Image* frame = ImageBox(canvas->GetTransform(), {0, 0}, {300, 100});
    frame->SetSprite("RoundedRect");
    Build();
    const int border = resources.Sprite("RoundedRect").Border;
    // A border of zero would leave nothing to slice, and the checks below would say nothing about
    // corners.
    ASSERT_GT(border, 0);
    ASSERT_EQ(geometry.Vertices().size(), 9u * 6u);
    // The bottom-left slice: border × border units on the screen, border × border texels.
    UIBatch corner;
    // A hand-made range over the first quad. Only Count is set, so it relies on a new UIBatch
    // starting at vertex 0, and it stays usable after the next Build.
    corner.Count = 6;
    ExpectRect(Bounds(geometry, corner), {0, 0}, {float(border), float(border)});
    // Small rectangles shrink the corners rather than overlapping them.
    frame->GetRectTransform()->SizeDelta = {20, 20};
    Build();
    // Two corners have to fit in 20 units, so each gets 10. This expects a border of at least 10.
    ExpectRect(Bounds(geometry, corner), {0, 0}, {10, 10});
}

// The images are drawn in creation order: two white, two circles, one white, so 2, 2 and 1 quads.
TEST_F(UIGeometryTest, BatchesBreakOnlyOnATextureOrClipChange) {
    Canvas* canvas = NewCanvas();
    ImageBox(canvas->GetTransform(), {0, 0}, {10, 10}, "a");
    ImageBox(canvas->GetTransform(), {20, 0}, {10, 10}, "b");
    ImageBox(canvas->GetTransform(), {40, 0}, {10, 10}, "c")->SetSprite("Circle");
    ImageBox(canvas->GetTransform(), {60, 0}, {10, 10}, "d")->SetSprite("Circle");
    // White again, but it cannot join the first batch: that would draw it before the circles and
    // change the order of overlapping elements.
    ImageBox(canvas->GetTransform(), {80, 0}, {10, 10}, "e");
    Build();
    ASSERT_EQ(geometry.Batches().size(), 3u);
    EXPECT_EQ(geometry.Batches()[0].Count, 12u);
    EXPECT_EQ(geometry.Batches()[1].Count, 12u);
    EXPECT_EQ(geometry.Batches()[2].Count, 6u);
    EXPECT_EQ(geometry.Batches()[0].Texture, geometry.Batches()[2].Texture);
}

TEST_F(UIGeometryTest, WorldCanvasesComeFirstAndLieOnTheirWorldRectangle) {
    // The screen canvas is created first on purpose, so creation order alone would give the
    // opposite of what is expected.
    Canvas* screen = NewCanvas("Screen");
    ImageBox(screen->GetTransform(), {0, 0}, {10, 10});
    Canvas* label = NewCanvas("Label");
    label->RenderMode = CanvasRenderMode::WorldSpace;
    RectTransform* labelRect = label->GetGameObject()->AddComponent<RectTransform>();
    labelRect->SizeDelta = {200, 100};
    label->GetTransform()->SetPosition({5, 2, 0});
    label->GetTransform()->SetLocalScale(glm::vec3(0.01f));
    // The image is on the canvas object itself and fills that object's own rectangle.
    Image* back = label->GetGameObject()->AddComponent<Image>();
    back->SetColor(Color::FromRgb(0x00FF00));
    Build();
    ASSERT_EQ(geometry.Batches().size(), 2u);
    EXPECT_EQ(geometry.Batches()[0].Space, UISpace::World);
    EXPECT_EQ(geometry.Batches()[1].Space, UISpace::Screen);
    // Bounds drops z, so the world batch is measured here in three dimensions.
    glm::vec3 lo(1e9f), hi(-1e9f);
    // Starting at 0 is right only because the world batch comes first in the vertex list.
    for (uint32_t i = 0; i < geometry.Batches()[0].Count; ++i) {
        lo = glm::min(lo, geometry.Vertices()[i].Position);
        hi = glm::max(hi, geometry.Vertices()[i].Position);
    }
    // 200 × 100 canvas units at 1/100 scale, centred on (5, 2, 0) in the XY plane.
    EXPECT_NEAR(lo.x, 4.0f, 1e-4f);
    EXPECT_NEAR(hi.x, 6.0f, 1e-4f);
    EXPECT_NEAR(lo.y, 1.5f, 1e-4f);
    EXPECT_NEAR(hi.y, 2.5f, 1e-4f);
    EXPECT_NEAR(lo.z, 0.0f, 1e-4f);
}

// Adds a label helper and a font check to the geometry fixture.
class UITextGeometryTest : public UIGeometryTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests may count on glyphs
        // being available.
        if (GlyphAtlas::DefaultFontPath().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    }
    // Makes a canvas of its own for each label. At the fixture's scale of 1, a font size of 40 is
    // also 40 pixels.
    Text* Label(glm::vec2 min, glm::vec2 size, std::string_view value, TextAlignment alignment) {
        Canvas* canvas = NewCanvas();
        Text* text =
            Box(canvas->GetTransform(), min, size, "label")->GetGameObject()->AddComponent<Text>();
        text->SetText(value);
        text->SetFontSize(40);
        text->SetAlignment(alignment);
        return text;
    }
};

TEST_F(UITextGeometryTest, GlyphsSitInsideTheRectangleAsTheAlignmentSays) {
    Text* text = Label({100, 100}, {600, 200}, "1,234.50", TextAlignment::MiddleCenter);
    Build();
    ASSERT_EQ(geometry.Batches().size(), 1u);
    const UIBatch& batch = geometry.Batches()[0];
    EXPECT_NE(batch.Atlas, nullptr);
    // One quad per inked character.
    EXPECT_EQ(batch.Count, 8u * 6u);
    UIRect ink = Bounds(geometry, batch);
    // The rectangle's middle is (100 + 300, 100 + 100). The vertical allowance is wider because a
    // line's box is not centred on its ink.
    EXPECT_NEAR(ink.Center().x, 400.0f, 3.0f);
    EXPECT_NEAR(ink.Center().y, 200.0f, 8.0f);
    // Less than 45 pixels of ink at size 40 shows that the text stayed on one line.
    EXPECT_LT(ink.Height(), 45.0f);

    text->SetAlignment(TextAlignment::UpperLeft);
    Build();
    ink = Bounds(geometry, geometry.Batches()[0]);
    EXPECT_NEAR(ink.Min.x, 100.0f, 5.0f);
    // The rectangle's top is at y = 300, so the ink must begin in its upper 50 pixels without
    // rising above it.
    EXPECT_GT(ink.Max.y, 250.0f);
    EXPECT_LE(ink.Max.y, 300.0f);

    text->SetAlignment(TextAlignment::LowerRight);
    Build();
    ink = Bounds(geometry, geometry.Batches()[0]);
    EXPECT_NEAR(ink.Max.x, 700.0f, 5.0f);
    EXPECT_GE(ink.Min.y, 100.0f - 12.0f);  // descenders may hang below the last line's box
}

TEST_F(UITextGeometryTest, ASecondLineGoesBelowTheFirst) {
    Label({0, 0}, {600, 400}, "8\n8", TextAlignment::UpperLeft);
    Build();
    // Two digits, two quads: the line break has none of its own.
    ASSERT_EQ(geometry.Vertices().size(), 12u);
    // Vertices 1 and 7 are the same corner of the first and second quad, so their difference is
    // the line distance. As y grows upward, the first line has the greater value.
    const float firstTop = geometry.Vertices()[1].Position.y,
                secondTop = geometry.Vertices()[7].Position.y;
    EXPECT_GT(firstTop - secondTop, 40.0f);
    EXPECT_NEAR(geometry.Vertices()[0].Position.x, geometry.Vertices()[6].Position.x, 0.01f);
}

TEST_F(UITextGeometryTest, GlyphSizeFollowsTheCanvasScale) {
    Text* text = Label({0, 0}, {1000, 400}, "0", TextAlignment::MiddleCenter);
    Build();
    const float fullHeight = Bounds(geometry, geometry.Batches()[0]).Height();
    // The same canvas laid out for a screen twice as large: everything half as big in pixels,
    // glyphs rasterised at half size rather than scaled.
    text->GetRectTransform()->RootCanvas()->ReferenceResolution = {2000.0f, 4000.0f};
    // The scale is now 1000 / 2000 = 0.5, so a font size of 40 asks for a 20 pixel atlas.
    Build();
    // Glyphs are rasterised to whole pixels, so half the height is met only approximately.
    EXPECT_NEAR(Bounds(geometry, geometry.Batches()[0]).Height(), fullHeight * 0.5f, 2.0f);
    EXPECT_EQ(geometry.Batches()[0].Atlas->PixelSize(), 20);
    EXPECT_EQ(UIGeometry::FontPixelSize(40, 0.5f), 20);
    // The pixel size is kept within 6..160: 40 * 100 = 4000 comes down to 160, and 1 * 0.1 goes up
    // to 6.
    EXPECT_EQ(UIGeometry::FontPixelSize(40, 100.0f), 160);
    EXPECT_EQ(UIGeometry::FontPixelSize(1, 0.1f), 6);
}

// Each shape is probed at a point it must cover and at one it must leave clear.
TEST(UIResources, ProceduralSpritesAreWhiteShapesWithSoftEdges) {
    struct Case {
        const char* name;
        float x, y;  // 0..1 from the top-left
        bool inked;
    } cases[] = {
        {"Circle", 0.5f, 0.5f, true},        {"Circle", 0.02f, 0.02f, false},
        {"Ring", 0.5f, 0.5f, false},         {"Ring", 0.5f, 0.06f, true},
        {"RoundedRect", 0.5f, 0.5f, true},   {"RoundedRect", 0.0f, 0.0f, false},
        {"RoundedFrame", 0.5f, 0.5f, false}, {"RoundedFrame", 0.5f, 0.02f, true},
        {"Star", 0.5f, 0.1f, true},          {"Star", 0.05f, 0.95f, false},
        {"Triangle", 0.5f, 0.6f, true},      {"Triangle", 0.05f, 0.1f, false},
        {"Glow", 0.5f, 0.5f, true},          {"Glow", 0.0f, 0.5f, false},
    };
    UIResources resources;
    for (const Case& c : cases) {
        const RgbaImage& img = resources.Sprite(c.name).Pixels;
        // Stops here on an empty picture, which has no pixel to read below.
        ASSERT_FALSE(img.Empty()) << c.name;
        // Turns the fraction into a pixel index. A fraction of 1 would give Width, one past the
        // last column, which the minimum prevents.
        const uint8_t* p = img.At(std::min(img.Width - 1, int(c.x * float(img.Width))),
                                  std::min(img.Height - 1, int(c.y * float(img.Height))));
        // Checked at the clear points too: a sprite's shape is in its alpha, while its colour
        // stays white so that the image's colour can tint it.
        EXPECT_EQ(p[0], 255) << c.name;
        // Inked points need only be nearly opaque, which leaves room for soft shapes; clear points
        // must be exactly 0.
        if (c.inked)
            EXPECT_GT(p[3], 200) << c.name << " at " << c.x << "," << c.y;
        else
            EXPECT_EQ(p[3], 0) << c.name << " at " << c.x << "," << c.y;
    }
    // Some pixel where the rim crosses a row a quarter down is partly covered: the edge is
    // smoothed.
    const RgbaImage& circle = resources.Sprite("Circle").Pixels;
    // A value modulo 255 is zero only for 0 and 255, so anything else is a partly covered pixel.
    // The left half of the row is enough, since the rim crosses it there once.
    bool soft = false;
    for (int x = 0; x < circle.Width / 2; ++x)
        soft |= circle.At(x, circle.Height / 4)[3] % 255 != 0;
    EXPECT_TRUE(soft);
}

// What an image sized to its picture takes, known without drawing it.
TEST(UIResources, NativeSizesAreTheSizesThePicturesAreDrawnAt) {
    UIResources resources;
    for (const char* shape :
         {"Circle", "Ring", "RoundedRect", "RoundedFrame", "Star", "Triangle", "Glow"}) {
        glm::ivec2 size(0);
        ASSERT_TRUE(UISprites::NativeSize(shape, size)) << shape;
        const RgbaImage& picture = resources.Sprite(shape).Pixels;
        EXPECT_EQ(size, glm::ivec2(picture.Width, picture.Height)) << shape;
    }
    // The 7 is a marker: a refused name must leave the caller's size as it was.
    glm::ivec2 size(7);
    EXPECT_FALSE(UISprites::NativeSize("", size));
    EXPECT_EQ(size, glm::ivec2(7));
    // An icon name has a known size although this test loads no icon table.
    ASSERT_TRUE(UISprites::NativeSize("icons/item_money", size));
    EXPECT_EQ(size, glm::ivec2(UISprites::IconSize));
}

TEST(UIResources, UnknownSpritesAndFontsFallBackWithOneWarningEach) {
    UIResources resources;
    Log::Capture log;
    // Addresses are compared, so the fallback has to be the shared white picture itself and not a
    // copy of it.
    EXPECT_EQ(&resources.Sprite("NoSuchShape"), &resources.White());
    EXPECT_EQ(&resources.Sprite("NoSuchShape"), &resources.White());
    EXPECT_EQ(&resources.Sprite("icons/not_in_the_table"), &resources.White());
    EXPECT_EQ(resources.Font("NoSuchFontAnywhere", 20), nullptr);
    // Another size of the same missing font: the warning goes by name, so this adds no line.
    EXPECT_EQ(resources.Font("NoSuchFontAnywhere", 30), nullptr);
    // One line each for the shape, the icon and the font, from five lookups.
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("NoSuchShape"));
    EXPECT_TRUE(log.Contains("NoSuchFontAnywhere"));
    if (!GlyphAtlas::DefaultFontPath().empty()) {
        // 500 is above the largest pixel size, so the atlas comes back at 160.
        GlyphAtlas* font = resources.Font("DejaVuSans", 500);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->PixelSize(), 160);
        EXPECT_EQ(resources.Font("DejaVuSans", 160), font);  // kept, not opened again
    }
}

TEST(UIResources, TheIconTableIsCheckedWhenRead) {
    const std::string dir = ::testing::TempDir();
    // Writes a small file into the temporary directory and returns its path, so that a table can
    // be loaded in one expression. Binary mode keeps the bytes as given.
    auto write = [&](const char* name, const char* text) {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(text, f);
        std::fclose(f);
        return path;
    };
    UIResources resources;
    std::string error;
    EXPECT_FALSE(resources.LoadIconTable(dir + "/missing-icons.json", error));
    EXPECT_NE(error.find("missing-icons.json"), std::string::npos);
    // Valid JSON, but a list where an object of names is needed; the next one breaks off in the
    // middle.
    EXPECT_FALSE(resources.LoadIconTable(write("list.json", "[1, 2]"), error));
    EXPECT_FALSE(resources.LoadIconTable(write("broken.json", "{\"a\": "), error));
    // The first entry is valid and the second is a number, so the error has to name icons/b, and
    // the good entry read before it must not be kept.
    EXPECT_FALSE(resources.LoadIconTable(
        write("number.json", "{\"icons/a\": \"x\", \"icons/b\": 3}"), error));
    EXPECT_NE(error.find("icons/b"), std::string::npos);
    // A refused table changes nothing.
    EXPECT_FALSE(resources.HasIcon("icons/a"));
    // The value is written as a JSON surrogate pair, two escapes that together make one character.
    ASSERT_TRUE(resources.LoadIconTable(
        write("good.json", "{\"icons/item_money\": \"\\ud83d\\udcb5\"}"), error))
        << error;
    // Checked before the font test below, because knowing an icon does not depend on being able to
    // draw it.
    EXPECT_TRUE(resources.HasIcon("icons/item_money"));

    if (IconFont::DefaultFontPath().empty())
        GTEST_SKIP() << "the colour emoji font is not installed";
    const SpritePicture& money = resources.Sprite("icons/item_money");
    ASSERT_NE(&money, &resources.White());
    // A colour picture: some opaque pixel that is not grey.
    bool coloured = false;
    for (int y = 0; y < money.Pixels.Height && !coloured; ++y)
        for (int x = 0; x < money.Pixels.Width && !coloured; ++x) {
            // Grey has equal channels, so a difference above 30 between neighbouring ones means
            // colour. Requiring alpha above 200 leaves out the soft edge pixels.
            const uint8_t* p = money.Pixels.At(x, y);
            coloured = p[3] > 200 && (std::abs(int(p[0]) - int(p[1])) > 30 ||
                                      std::abs(int(p[1]) - int(p[2])) > 30);
        }
    EXPECT_TRUE(coloured);
    EXPECT_EQ(money.Pixels.Width, UISprites::IconSize);
    EXPECT_EQ(money.Pixels.Height, UISprites::IconSize);
}

}  // namespace

// The label is blue, so the middle digit, which follows the closing tag, must be blue again. The
// last tag is never closed and holds to the end of the text; its fourth pair of digits is the
// alpha.
TEST_F(UITextGeometryTest, ColourTagsColourTheirGlyphsAndAreNotDrawn) {
    Text* text =
        Label({0, 0}, {600, 200}, "<#ff0000>8</color>8<#00ff0080>8", TextAlignment::UpperLeft);
    text->SetColor(Color::FromRgb(0x0000ff));
    Build();
    ASSERT_EQ(geometry.Vertices().size(), 3u * 6u) << "one quad per digit, none for the tags";
    // Vertices 0, 6 and 12 each begin one digit's quad. Red is in the lowest byte, so opaque red
    // reads 0xFF0000FF and opaque blue 0xFFFF0000.
    EXPECT_EQ(geometry.Vertices()[0].Color, 0xFF0000FFu);
    EXPECT_EQ(geometry.Vertices()[6].Color, 0xFFFF0000u) << "back to the label's own colour";
    EXPECT_EQ(geometry.Vertices()[12].Color, 0x8000FF00u);

    // Not a tag: drawn as written.
    for (const char* plain : {"<8>", "<#12>", "<#ggggggg>"}) {
        text->SetText(plain);
        Build();
        // Every character other than a space should have a quad: "<#12>" has five, so 30 vertices.
        size_t inked = 0;
        for (char c : std::string_view(plain)) inked += c != ' ';
        EXPECT_EQ(geometry.Vertices().size(), inked * 6u) << plain;
    }
}
