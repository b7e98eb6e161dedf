#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RgbaImage.h"

// A picture an image draws: its pixels, the version the renderer compares to know when to
// upload them again, and for stretchable frames the width of the border kept unscaled (nine
// slices: corners keep their size, edges stretch one way, the middle both).
struct SpritePicture {
    RgbaImage Pixels;
    uint32_t Version = 1;
    int Border = 0;
};

// What the interface draws with: sprites by name and fonts by name and size, made when first
// asked for and kept for the run (so the renderer may key its textures by their address).
//
// Sprite names:
//   ""                   a plain white block, tinted by the image's colour;
//   "Circle", "Ring", "RoundedRect", "RoundedFrame", "Star", "Triangle", "Glow"
//                        procedural shapes, white so that the colour tints them;
//   a name of the icon table ("icons/item_money", ...): the picture it gives an item, animal,
//                        staff kind, site or button, drawn from the colour emoji font;
//   "emoji:<text>"       that emoji itself.
// An unknown name or a picture the font cannot draw gives the plain block, with one warning per
// name.
class UIResources {
public:
    UIResources();
    ~UIResources();
    UIResources(const UIResources&) = delete;
    UIResources& operator=(const UIResources&) = delete;

    const SpritePicture& Sprite(std::string_view name);
    const SpritePicture& White() const { return *white; }

    // Icon names and their emoji, from a JSON object {"Money": "💵", ...}. False (with the
    // reason in `error`) when the file cannot be read or is not such an object; the table is then
    // left as it was.
    bool LoadIconTable(const std::string& path, std::string& error);
    void SetIcon(std::string name, std::string emoji);
    bool HasIcon(std::string_view name) const;

    // The font by name ("DejaVuSans", "DejaVuSans-Bold", ...; the file <name>.ttf in the system's
    // font folders) at a pixel size clamped to 6..160; null when it cannot be opened (one warning).
    GlyphAtlas* Font(std::string_view name, int pixelSize);

private:
    const SpritePicture& Fallback(std::string_view name, const char* why);
    std::unique_ptr<SpritePicture> MakeIcon(std::string_view emoji);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

    std::unique_ptr<SpritePicture> white;
    // Null entries remember names that fell back to the plain block.
    NameMap<std::unique_ptr<SpritePicture>> sprites;
    NameMap<std::string> icons;
    // Looked up every frame for every label, so by name view and size without making a string.
    struct FontKey {
        std::string Name;
        int Size = 0;
    };
    struct FontKeyLess {
        using is_transparent = void;
        static std::pair<int, std::string_view> Key(const FontKey& k) { return {k.Size, k.Name}; }
        static std::pair<int, std::string_view> Key(const std::pair<std::string_view, int>& k) {
            return {k.second, k.first};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return Key(a) < Key(b);
        }
    };
    std::map<FontKey, std::unique_ptr<GlyphAtlas>, FontKeyLess> fonts;
    // Fonts that could not be opened at some size, so the others warn no more.
    NameMap<bool> missingFonts;
    std::unique_ptr<IconFont> iconFont;
    bool iconFontFailed = false;
};

// The procedural sprite pictures, for the library and for tests.
namespace UISprites {
// Icons are drawn scaled to fit a square of this many pixels.
inline constexpr int IconSize = 96;
// Null when `name` is not a procedural shape.
std::unique_ptr<SpritePicture> Make(std::string_view name);
// The pixel size a sprite is drawn at, known from its name alone, so that an image can be sized
// to its picture without the pictures at hand (headless): a shape's own size, and IconSize square
// for any other name, which can only be an icon. False for the plain block, which has no size.
bool NativeSize(std::string_view name, glm::ivec2& size);
}  // namespace UISprites
