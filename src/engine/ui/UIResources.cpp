/*
 * Makes sprites and glyph atlases on first request and hands back the cached ones afterwards. A
 * sprite name is tried as the empty name, a cached sprite, an icon table entry, an emoji prefix
 * and a procedural shape, in that order; one that yields no picture is cached as null and answered
 * with the white block. Setting an icon drops its cached sprite, so the next request builds it
 * again. Fonts are cached by name and clamped size, failures included.
 */
#include "engine/ui/UIResources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/core/Log.h"

namespace {

constexpr int SamplesPerSide = 4;

// A white picture whose alpha is the share of the pixel `inside` covers, sampled 4 × 4 per
// pixel; `inside` takes coordinates in 0..1 from the top-left.
std::unique_ptr<SpritePicture> Rasterise(int width, int height, int border,
                                         const std::function<float(float, float)>& inside) {
    auto sprite = std::make_unique<SpritePicture>();
    sprite->Border = border;
    RgbaImage& img = sprite->Pixels;
    img.Resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float covered = 0.0f;
            for (int sy = 0; sy < SamplesPerSide; ++sy)
                for (int sx = 0; sx < SamplesPerSide; ++sx) {
                    // Samples sit at the centres of a 4 × 4 grid within the pixel: for x = 0 in a
                    // picture 128 wide, sx = 0 gives u = 0.125 / 128 and sx = 3 gives 0.875 / 128.
                    const float u = (float(x) + (float(sx) + 0.5f) / SamplesPerSide) / float(width);
                    const float v =
                        (float(y) + (float(sy) + 0.5f) / SamplesPerSide) / float(height);
                    covered += inside(u, v);
                }
            uint8_t* p = img.At(x, y);
            p[0] = p[1] = p[2] = 255;
            // Eight full samples of 16 give 255 * 8 / 16 = 127.5, rounded to 128. `inside` must
            // return values within 0..1, or the alpha would not fit in a byte.
            p[3] = uint8_t(std::lround(255.0f * covered / (SamplesPerSide * SamplesPerSide)));
        }
    return sprite;
}

float Inside(bool b) { return b ? 1.0f : 0.0f; }

// Distance outside a rounded rectangle of half size `half` and corner radius `r`, centred at 0.
float RoundedBoxDistance(float x, float y, float half, float r) {
    // With half 32 and r 20, the point (32, 0) gives qx = 20 and qy = -12, so 20 + 0 - 20 = 0: on
    // the edge. The corner (32, 32) gives about 28.3 - 20 = 8.3, outside, and the centre gives -12
    // - 20 = -32. Negative results are depths inside the shape.
    const float qx = std::abs(x) - (half - r), qy = std::abs(y) - (half - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Even-odd rule: each edge crossed by a ray towards greater x flips the answer. Comparing both
// ends with `y` the same way counts a shared corner once and skips level edges, so the division
// never meets yi == yj.
bool InPolygon(const std::array<float, 2>* points, size_t count, float x, float y) {
    bool in = false;
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const float xi = points[i][0], yi = points[i][1], xj = points[j][0], yj = points[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

}  // namespace

namespace UISprites {

std::unique_ptr<SpritePicture> Make(std::string_view name) {
    if (name == "Circle")
        return Rasterise(128, 128, 0, [](float u, float v) {
            const float x = u - 0.5f, y = v - 0.5f;
            return Inside(x * x + y * y <= 0.25f);
        });
    if (name == "Ring")
        return Rasterise(128, 128, 0, [](float u, float v) {
            const float d2 = (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f);
            // The band runs from radius 0.37 to 0.5, which is 0.13 * 128, or about 16.6 pixels
            // wide.
            return Inside(d2 <= 0.25f && d2 >= 0.37f * 0.37f);
        });
    // 64 pixels with 20-pixel corners, sliced 24 in from each edge.
    if (name == "RoundedRect")
        return Rasterise(64, 64, 24, [](float u, float v) {
            return Inside(RoundedBoxDistance(u * 64.0f - 32.0f, v * 64.0f - 32.0f, 32.0f, 20.0f) <=
                          0.0f);
        });
    if (name == "RoundedFrame")
        return Rasterise(64, 64, 24, [](float u, float v) {
            const float d = RoundedBoxDistance(u * 64.0f - 32.0f, v * 64.0f - 32.0f, 32.0f, 20.0f);
            // One unit of distance is one pixel here, so the frame is 6 pixels thick, measured
            // inwards from the outline.
            return Inside(d <= 0.0f && d >= -6.0f);
        });
    if (name == "Star") {
        std::array<std::array<float, 2>, 10> points{};
        for (size_t i = 0; i < points.size(); ++i) {
            // Even points are the tips and odd ones the notches, 36 degrees apart. For i = 0 the
            // angle is 90 degrees and the tip lands at (0.5, 0.03), at the top because v grows
            // downwards. The centre at 0.53 keeps that tip off the picture's edge.
            const float radius = i % 2 == 0 ? 0.5f : 0.2f;
            const float angle = float(std::numbers::pi) * (0.5f + float(i) / 5.0f);
            points[i] = {0.5f + radius * std::cos(angle), 0.53f - radius * std::sin(angle)};
        }
        return Rasterise(128, 128, 0, [points](float u, float v) {
            return Inside(InPolygon(points.data(), points.size(), u, v));
        });
    }
    if (name == "Triangle") {
        const std::array<std::array<float, 2>, 3> points{
            {{0.5f, 0.05f}, {0.97f, 0.95f}, {0.03f, 0.95f}}};
        return Rasterise(128, 128, 0, [points](float u, float v) {
            return Inside(InPolygon(points.data(), points.size(), u, v));
        });
    }
    if (name == "Glow")
        return Rasterise(128, 128, 0, [](float u, float v) {
            // Here the function returns a fraction, not just 0 or 1: r is 0 in the middle and 1 at
            // the edge, so halfway out the alpha is 0.5 * 0.5 = 0.25. In the picture's corners r
            // passes 1 and the clamp holds it at 0.
            const float r = 2.0f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
            const float fade = std::max(0.0f, 1.0f - r);
            return fade * fade;
        });
    return nullptr;
}

// These sizes repeat the ones Make passes to Rasterise, so a shape added or resized there must be
// changed here too; an unlisted name is given the icon size. When the result is false, `size` is
// left untouched.
bool NativeSize(std::string_view name, glm::ivec2& size) {
    if (name.empty()) return false;
    for (std::string_view small : {"RoundedRect", "RoundedFrame"})
        if (name == small) {
            size = glm::ivec2(64);
            return true;
        }
    for (std::string_view large : {"Circle", "Ring", "Star", "Triangle", "Glow"})
        if (name == large) {
            size = glm::ivec2(128);
            return true;
        }
    size = glm::ivec2(IconSize);
    return true;
}

}  // namespace UISprites

UIResources::UIResources() : white(std::make_unique<SpritePicture>()) {
    white->Pixels.Resize(4, 4);
    std::fill(white->Pixels.Pixels.begin(), white->Pixels.Pixels.end(), uint8_t(255));
}

UIResources::~UIResources() = default;

const SpritePicture& UIResources::Fallback(std::string_view name, const char* why) {
    // Remembered as missing, so the warning comes once.
    Log::Warning("UI: sprite '" + std::string(name) + "' " + why + "; drawn as a plain block");
    // The null entry sends later lookups straight to the white block. SetIcon erases it, which
    // gives the name another try.
    sprites.emplace(std::string(name), nullptr);
    return *white;
}

const SpritePicture& UIResources::Sprite(std::string_view name) {
    if (name.empty()) return *white;
    if (auto it = sprites.find(name); it != sprites.end()) return it->second ? *it->second : *white;
    std::unique_ptr<SpritePicture> made;
    // The table is asked before the shapes, so an icon that has a shape's name takes its place.
    if (auto icon = icons.find(name); icon != icons.end()) {
        made = MakeIcon(icon->second);
    } else if (name.starts_with("emoji:")) {
        made = MakeIcon(name.substr(6));
    } else {
        made = UISprites::Make(name);
        if (!made) return Fallback(name, "is neither a shape nor in the icon table");
    }
    if (!made) return Fallback(name, "could not be drawn");
    // Taken before the pointer is moved into the map. The picture itself stays where it is on the
    // heap, so the reference outlives later insertions, but not a SetIcon call for the same name.
    const SpritePicture& result = *made;
    sprites.emplace(std::string(name), std::move(made));
    return result;
}

std::unique_ptr<SpritePicture> UIResources::MakeIcon(std::string_view emoji) {
    // The font is opened at most once: after a failure the flag makes every later icon return null
    // without another try.
    if (!iconFont && !iconFontFailed) {
        iconFont = std::make_unique<IconFont>();
        if (!iconFont->Open()) {
            iconFont.reset();
            iconFontFailed = true;
        }
    }
    if (!iconFont) return nullptr;
    RgbaImage picture = iconFont->RenderIcon(emoji, UISprites::IconSize);
    if (picture.Empty()) return nullptr;
    auto sprite = std::make_unique<SpritePicture>();
    // Centred in a square so icons of any shape keep their proportions in a square image.
    const int side = std::max(picture.Width, picture.Height);
    sprite->Pixels.Resize(side, side);
    // A 96 × 60 picture goes into a 96 × 96 square with ox = 0 and oy = 18. An odd difference
    // rounds down, leaving the spare row or column after the picture.
    const int ox = (side - picture.Width) / 2, oy = (side - picture.Height) / 2;
    for (int y = 0; y < picture.Height; ++y)
        std::copy(picture.At(0, y), picture.At(0, y) + size_t(picture.Width) * 4,
                  sprite->Pixels.At(ox, oy + y));
    return sprite;
}

bool UIResources::LoadIconTable(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the icon table '" + path + "'";
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "the icon table '" + path + "' is not a JSON object of names and emoji";
        return false;
    }
    // Entries are gathered here first, so a bad one late in the file changes no icon.
    std::unordered_map<std::string, std::string> table;
    for (const auto& [name, value] : doc.items()) {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
            error = "the icon table '" + path + "': \"" + name + "\" must be a non-empty text";
            return false;
        }
        table[name] = value.get<std::string>();
    }
    // Loading merges: names the file does not mention keep the icons they had.
    for (auto& [name, emoji] : table) SetIcon(name, std::move(emoji));
    return true;
}

void UIResources::SetIcon(std::string name, std::string emoji) {
    // A changed icon is drawn anew the next time it is asked for.
    if (auto it = sprites.find(name); it != sprites.end()) sprites.erase(it);
    icons[std::move(name)] = std::move(emoji);
}

bool UIResources::HasIcon(std::string_view name) const { return icons.find(name) != icons.end(); }

GlyphAtlas* UIResources::Font(std::string_view name, int pixelSize) {
    // Clamped before the key is built, so requests for 160 and 200 share one atlas.
    pixelSize = std::clamp(pixelSize, 6, 160);
    const std::pair<std::string_view, int> key{name, pixelSize};
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    auto atlas = std::make_unique<GlyphAtlas>();
    std::string path = name == "DejaVuSans" || name.empty()
                           ? GlyphAtlas::DefaultFontPath()
                           : GlyphAtlas::FindFont(std::string(name) + ".ttf");
    bool ok = !path.empty() && atlas->Open(path, pixelSize);
    if (!ok) {
        // Each size of a font fails separately, but this map is keyed by name alone, so only the
        // first failure warns.
        auto [it, first] = missingFonts.try_emplace(std::string(name), true);
        if (first)
            Log::Warning("UI: the font '" + std::string(name) +
                         "' cannot be opened; its labels are not drawn");
        atlas.reset();
    }
    GlyphAtlas* result = atlas.get();
    // A null atlas is stored too, so a font that failed at this size is not searched for again on
    // every request.
    fonts.emplace(FontKey{std::string(name), pixelSize}, std::move(atlas));
    return result;
}
