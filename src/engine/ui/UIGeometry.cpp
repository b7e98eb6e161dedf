/*
 * Turns the ordered list of graphics into one vertex list and the batches that slice it. Build
 * takes each item through Place, which finds its rectangle and scale, and on to the image or text
 * path. Those paths work in a flat rectangle with y upwards and texels counted from the top row;
 * Placement::Map turns each point into a screen or world position as it is stored. Vertices have
 * to be added between Begin, which opens a batch or carries on the last one, and End, which
 * settles its count.
 */
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>

#include "engine/ui/Canvas.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIResources.h"
#include "engine/ui/Utf8.h"

namespace {

// Packs red into the lowest byte and alpha into the highest. The alpha of `c` is ignored: callers
// pass the one to use, already combined with any fading. Channels are clamped, then rounded, so
// 0.5 becomes 128.
uint32_t PackColor(const Color& c, float alpha) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(alpha) << 24;
}

UISpace SpaceOf(const UIDrawItem& item) {
    return item.Root->RenderMode == CanvasRenderMode::WorldSpace ? UISpace::World : UISpace::Screen;
}

// Degrees travelled from `start` to `angle` in the direction of `sweep`, in [0, 360).
float Travelled(float start, float angle, float sweep) {
    // fmod keeps the sign of its input, so 360 is added and the remainder taken again. From 90 to
    // 180 with a negative sweep, d is -90 and the result 270: the long way round.
    const float d = sweep >= 0.0f ? angle - start : start - angle;
    return std::fmod(std::fmod(d, 360.0f) + 360.0f, 360.0f);
}

// Where the ray from the rectangle's centre at `degrees` leaves it.
glm::vec2 Boundary(const UIRect& r, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const glm::vec2 d{std::cos(a), std::sin(a)};
    const glm::vec2 half = r.Size() * 0.5f;
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The ray leaves through whichever side it meets first. For half sizes 50 and 20 at 45
    // degrees, tx is about 70.7 and ty 28.3, so it leaves through the top, 20 right of the centre.
    // A ray along one axis never meets the sides of the other, hence infinity.
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : inf;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : inf;
    return r.Center() + d * std::min(tx, ty);
}

// A colour tag of rich text at `at`: "<#rrggbb>" or "<#rrggbbaa>" colours what follows, "</color>"
// returns to the label's own colour (`colour` empty). Returns the tag's length; 0, with `colour`
// untouched, when no tag starts there, so a lone '<' is drawn like any other character.
size_t ColorTag(std::string_view text, size_t at, std::optional<Color>& colour) {
    const std::string_view rest = text.substr(at);
    if (rest.size() < 3 || rest[0] != '<') return 0;
    constexpr std::string_view close = "</color>";
    if (rest.substr(0, close.size()) == close) {
        colour.reset();
        return close.size();
    }
    if (rest[1] != '#') return 0;
    const size_t end = rest.find('>');
    // The closing bracket sits at 8 after six digits and at 10 after eight; any other place, or no
    // bracket at all, means this is not a tag.
    if (end != 8 && end != 10) return 0;
    uint32_t value = 0;
    for (size_t i = 2; i < end; ++i) {
        const char c = rest[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return 0;
        value = value << 4 | uint32_t(digit);
    }
    const float alpha = end == 10 ? float(value & 0xFFu) / 255.0f : 1.0f;
    // With eight digits the low byte is the alpha and is shifted off the colour: "<#ff000080>"
    // gives red ff0000 with alpha 128/255. Assigned only once every digit has passed, which keeps
    // `colour` untouched on failure.
    colour = Color::FromRgb(end == 10 ? value >> 8 : value, alpha);
    return end + 1;
}

}  // namespace

glm::vec3 UIGeometry::Placement::Map(glm::vec2 p) const {
    if (Space == UISpace::Screen) return {p, 0.0f};
    // The point becomes a fraction of the rectangle, which then runs along the world edges: {0.5,
    // 0} lands midway along the bottom edge, however the canvas is turned. Place refuses
    // rectangles without area, so the division holds.
    const glm::vec2 f = (p - Rect.Min) / Rect.Size();
    return Origin + f.x * AxisX + f.y * AxisY;
}

int UIGeometry::FontPixelSize(int fontSize, float pixelsPerUnit) {
    // AddText makes up for the clamp by scaling: size 100 at 2 pixels per unit wants 200, so
    // glyphs from a 160-pixel atlas are drawn 1.25 times as large.
    return std::clamp(int(std::lround(float(fontSize) * pixelsPerUnit)), 6, 160);
}

void UIGeometry::Build(const std::vector<UIDrawItem>& items, UIResources& resources) {
    Clear();
    // Two passes put all world batches ahead of the screen ones, while the given order holds
    // within each space.
    for (UISpace space : {UISpace::World, UISpace::Screen})
        for (const UIDrawItem& item : items) {
            if (!item.Item || !item.Root || SpaceOf(item) != space) continue;
            Placement place;
            if (!Place(item, place)) continue;
            if (const auto* image = dynamic_cast<const Image*>(item.Item))
                AddImage(item, *image, place, resources);
            else if (const auto* text = dynamic_cast<const Text*>(item.Item))
                AddText(item, *text, place, resources);
        }
}

bool UIGeometry::Place(const UIDrawItem& item, Placement& out) const {
    const RectTransform* rect = item.Item->GetRectTransform();
    if (!rect) return false;
    out.Space = SpaceOf(item);
    if (out.Space == UISpace::Screen) {
        out.Rect = rect->ScreenRect();
        out.PixelsPerUnit = item.Root->ScaleFactor();
    } else {
        out.Rect = rect->CanvasRect();
        const auto corners =
            rect->WorldCorners();  // bottom-left, top-left, top-right, bottom-right
        out.Origin = corners[0];
        out.AxisX = corners[3] - corners[0];
        out.AxisY = corners[1] - corners[0];
        // World layout is done in the canvas's own units, and Map brings in the real size through
        // the axes.
        out.PixelsPerUnit = 1.0f;
    }
    // Map and the texel lookup in AddImage divide by this size, so an empty rectangle must stop
    // here.
    return out.Rect.Width() > 0.0f && out.Rect.Height() > 0.0f;
}

void UIGeometry::Begin(const UIDrawItem& item, const RgbaImage* texture, uint32_t version,
                       const GlyphAtlas* atlas, UISpace space) {
    // Only the last batch can be carried on. Joining an earlier one would draw this graphic
    // beneath those added in between.
    if (!batches.empty()) {
        const UIBatch& last = batches.back();
        // An unclipped item's Clip has no meaning, so it is compared only when both are clipped.
        const bool sameClip =
            last.Clipped == item.Clipped && (!item.Clipped || last.Clip == item.Clip);
        if (last.Texture == texture && last.Space == space && sameClip) return;
    }
    UIBatch batch;
    // The batch holds the picture's address, not its pixels, so the picture must stay in place for
    // as long as the batch is used.
    batch.Texture = texture;
    batch.TextureVersion = version;
    batch.Atlas = atlas;
    batch.First = uint32_t(vertices.size());
    batch.Space = space;
    batch.Clipped = item.Clipped;
    batch.Clip = item.Clip;
    batches.push_back(batch);
}

void UIGeometry::End() {
    // Counted from First each time, so a batch carried on by Begin covers the old and new vertices
    // together. One that gained nothing is removed, which lets callers open a batch before knowing
    // whether anything will be visible.
    UIBatch& batch = batches.back();
    batch.Count = uint32_t(vertices.size()) - batch.First;
    if (batch.Count == 0) batches.pop_back();
}

void UIGeometry::Vertex(const Placement& place, glm::vec2 p, glm::vec2 texel, uint32_t color) {
    vertices.push_back({place.Map(p), texel, color});
}

void UIGeometry::Quad(const Placement& place, const UIRect& r, glm::vec2 t0, glm::vec2 t1,
                      uint32_t color) {
    if (r.Width() <= 0.0f || r.Height() <= 0.0f) return;
    // t0 is the texel at r.Min and t1 the one at r.Max; the other two corners mix their
    // coordinates. Both triangles share the diagonal from bottom left to top right and run
    // clockwise with y upwards.
    const glm::vec2 bl = r.Min, tr = r.Max, br{r.Max.x, r.Min.y}, tl{r.Min.x, r.Max.y};
    const glm::vec2 tbr{t1.x, t0.y}, ttl{t0.x, t1.y};
    Vertex(place, bl, t0, color);
    Vertex(place, tl, ttl, color);
    Vertex(place, tr, t1, color);
    Vertex(place, bl, t0, color);
    Vertex(place, tr, t1, color);
    Vertex(place, br, tbr, color);
}

void UIGeometry::AddImage(const UIDrawItem& item, const Image& image, const Placement& place,
                          UIResources& resources) {
    const float alpha = image.EffectiveAlpha();
    if (alpha <= 0.0f) return;
    const uint32_t color = PackColor(image.GetColor(), alpha);
    const SpritePicture& sprite = resources.Sprite(image.Sprite());
    const RgbaImage& tex = sprite.Pixels;
    const glm::vec2 size{float(tex.Width), float(tex.Height)};
    const UIRect& full = place.Rect;
    // The texel under a point of the full rectangle (texture rows run from the top).
    auto texelAt = [&](glm::vec2 p) {
        const glm::vec2 f = (p - full.Min) / full.Size();
        return glm::vec2{f.x * size.x, (1.0f - f.y) * size.y};
    };

    // A full radial fill skips this branch and goes on to the single quad at the end.
    if (image.FillMethod() == ImageFillMethod::Radial360 && image.FillAmount() < 1.0f) {
        if (image.FillAmount() <= 0.0f) return;
        float start = 0.0f, sweep = 0.0f;
        image.RadialSector(start, sweep);
        const float extent = std::abs(sweep);
        // The sector of the rectangle is a polygon: the centre, where the sweep starts, the corners
        // it passes and where it ends. Points in between would lie on the same straight edges.
        std::array<float, 6> steps{};
        size_t count = 0;
        // Steps are degrees travelled from the start, not angles, so they sort the same way for
        // either direction of sweep.
        steps[count++] = 0.0f;
        steps[count++] = extent;
        const glm::vec2 half = full.Size() * 0.5f;
        // For a 100 by 50 rectangle this is about 26.6 degrees. With start 90 and sweep -90, the
        // top right corner is reached after 63.4 and the other three lie beyond 90, so the steps
        // are 0, 63.4 and 90 and make two triangles.
        const float cornerAngle = std::atan2(half.y, half.x) * 180.0f / std::numbers::pi_v<float>;
        for (float corner :
             {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle}) {
            const float t = Travelled(start, corner, sweep);
            if (t > 0.0f && t < extent) steps[count++] = t;
        }
        // At most six points: an insertion sort.
        for (size_t i = 1; i < count; ++i)
            for (size_t j = i; j > 0 && steps[j - 1] > steps[j]; --j)
                std::swap(steps[j - 1], steps[j]);
        const float direction = sweep >= 0.0f ? 1.0f : -1.0f;
        Begin(item, &tex, sprite.Version, nullptr, place.Space);
        const glm::vec2 centre = full.Center();
        glm::vec2 previous = Boundary(full, start + direction * steps[0]);
        for (size_t i = 1; i < count; ++i) {
            // A corner almost on top of the previous step would give a sliver. `previous` stays
            // where it was, so the next triangle leaves no gap.
            if (steps[i] - steps[i - 1] <= 1e-4f) continue;
            const glm::vec2 next = Boundary(full, start + direction * steps[i]);
            // These triangles turn with the sweep, counterclockwise when it is positive, so
            // culling by winding would lose some of them.
            Vertex(place, centre, texelAt(centre), color);
            Vertex(place, previous, texelAt(previous), color);
            Vertex(place, next, texelAt(next), color);
            previous = next;
        }
        End();
        return;
    }

    Begin(item, &tex, sprite.Version, nullptr, place.Space);
    if (sprite.Border > 0 && image.FillMethod() == ImageFillMethod::None) {
        // Nine slices: the corners keep their authored size (in canvas units), the edges stretch.
        const float b = float(sprite.Border);
        // Limited to half of each side so that opposite corners never overlap. A border of 12 at 2
        // pixels per unit wants 24, but a rectangle 40 wide allows 20; the middle column then has
        // no width and Quad skips it.
        const float s =
            std::min({b * place.PixelsPerUnit, full.Width() * 0.5f, full.Height() * 0.5f});
        const float xs[4] = {full.Min.x, full.Min.x + s, full.Max.x - s, full.Max.x};
        const float ys[4] = {full.Min.y, full.Min.y + s, full.Max.y - s, full.Max.y};
        const float txs[4] = {0.0f, b, size.x - b, size.x};
        // Runs from the picture's last row to its first, because ys climbs while texture rows
        // count downwards.
        const float tys[4] = {size.y, size.y - b, b, 0.0f};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                Quad(place, {{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}}, {txs[col], tys[row]},
                     {txs[col + 1], tys[row + 1]}, color);
    } else {
        // A linear fill shows the part of the picture it covers rather than squeezing it.
        const UIRect filled = image.FilledRect(full);
        // If the filled part is the left half of a picture 64 texels wide, the quad takes texels 0
        // to 32.
        Quad(place, filled, texelAt(filled.Min), texelAt(filled.Max), color);
    }
    End();
}

void UIGeometry::AddText(const UIDrawItem& item, const Text& text, const Placement& place,
                         UIResources& resources) {
    const std::string_view chars = text.GetText();
    if (chars.empty()) return;
    const float alpha = text.EffectiveAlpha();
    if (alpha <= 0.0f) return;
    const float wanted = float(text.FontSize()) * place.PixelsPerUnit;
    GlyphAtlas* atlas =
        resources.Font(text.Font(), FontPixelSize(text.FontSize(), place.PixelsPerUnit));
    if (!atlas) return;
    // Layout units per atlas pixel: 1 on the screen unless the size was clamped.
    const float unit = wanted / float(atlas->PixelSize());

    // First pass: every glyph rasterised (the atlas may grow) and the width of each line.
    lineWidths.clear();
    {
        int width = 0;
        uint32_t previous = 0, cp = 0;
        std::optional<Color> tagColour;
        // This loop and the drawing loop below must treat tags, line breaks, missing glyphs and
        // kerning alike, or the widths used for alignment would not match what is drawn.
        for (size_t i = 0; i < chars.size();) {
            if (const size_t tag = ColorTag(chars, i, tagColour)) {
                i += tag;
                continue;
            }
            if (!Utf8::Next(chars, i, cp)) break;
            if (cp == '\n') {
                lineWidths.push_back(uint32_t(width));
                width = 0;
                previous = 0;
                continue;
            }
            const GlyphInfo* g = atlas->Glyph(cp);
            if (!g) continue;
            if (previous) width += atlas->Kerning(previous, cp);
            width += g->Advance;
            previous = cp;
        }
        // The last line has no newline to close it. Adding it here also means there is at least
        // one width for lineStart(0).
        lineWidths.push_back(uint32_t(width));
    }

    const UIRect& r = place.Rect;
    const float lineHeight = float(atlas->LineHeight()) * unit;
    const float block = lineHeight * float(lineWidths.size());
    // Relies on the order of TextAlignment, three columns to a row: MiddleRight is 5, giving
    // column 2 and row 1.
    const int align = static_cast<int>(text.Alignment());
    const int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // The top edge of the whole block, with y upwards. Two lines of 20 in a rectangle 100 high,
    // centred, start at 50 + 20 = 70 above its bottom; a block taller than the rectangle spills
    // over rather than being cut.
    float top = row == 0 ? r.Max.y : row == 1 ? r.Center().y + block * 0.5f : r.Min.y + block;
    const bool snap = place.Space == UISpace::Screen;
    // Whole pixels keep glyphs sharp on the screen; in the world the final position depends on the
    // view, so rounding would gain nothing.
    if (snap) top = std::round(top);

    const uint32_t color = PackColor(text.GetColor(), alpha);
    Begin(item, &atlas->Image(), 0, atlas, place.Space);
    size_t line = 0;
    auto lineStart = [&](size_t index) {
        const float w = float(lineWidths[index]) * unit;
        float x = column == 0 ? r.Min.x : column == 1 ? r.Center().x - w * 0.5f : r.Max.x - w;
        return snap ? std::round(x) : x;
    };
    float pen = lineStart(0);
    uint32_t previous = 0, cp = 0;
    std::optional<Color> tagColour;
    uint32_t glyphColor = color;
    for (size_t i = 0; i < chars.size();) {
        if (const size_t tag = ColorTag(chars, i, tagColour)) {
            i += tag;
            // A tag replaces the label's colour but still fades with it: tag alpha 0.5 in a label
            // at 0.5 is drawn at 0.25.
            glyphColor = tagColour ? PackColor(*tagColour, alpha * tagColour->a) : color;
            continue;
        }
        if (!Utf8::Next(chars, i, cp)) break;
        if (cp == '\n') {
            ++line;
            top -= lineHeight;
            pen = lineStart(line);
            previous = 0;
            continue;
        }
        const GlyphInfo* g = atlas->Glyph(cp);
        if (!g) continue;
        if (previous) pen += float(atlas->Kerning(previous, cp)) * unit;
        previous = cp;
        // A glyph without a picture, such as a space, adds no quad but still moves the pen.
        if (g->Width > 0 && g->Height > 0) {
            const float left = pen + float(g->OffsetX) * unit;
            // OffsetY counts down from the top of the line, so it is subtracted.
            const float glyphTop = top - float(g->OffsetY) * unit;
            const UIRect quad{{left, glyphTop - float(g->Height) * unit},
                              {left + float(g->Width) * unit, glyphTop}};
            Quad(place, quad, {float(g->X), float(g->Y + g->Height)},
                 {float(g->X + g->Width), float(g->Y)}, glyphColor);
        }
        pen += float(g->Advance) * unit;
    }
    End();
}
