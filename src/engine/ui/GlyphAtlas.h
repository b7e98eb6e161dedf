#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/ui/RgbaImage.h"

struct _TTF_Font;

// Where one character lives in the atlas and how it sits on the line. The cell is the glyph's
// inked area: draw it with its top-left at (pen x + OffsetX, line top + OffsetY), then move the
// pen by Advance (plus kerning, see Kerning).
struct GlyphInfo {
    uint32_t Codepoint = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int OffsetX = 0, OffsetY = 0;
    int Advance = 0;
};

struct TextExtent {
    int Width = 0;
    int Height = 0;
};

// The glyphs of one font at one size, rasterised with SDL_ttf into one RGBA image: white, with
// the coverage in alpha, so the renderer tints it with the label's colour. Printable ASCII is
// added when the font opens; other characters the first time they are asked for. The image
// grows taller when full; Version() changes whenever it does or gains glyphs.
class GlyphAtlas {
public:
    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // False (with one log line) when the font cannot be opened.
    bool Open(const std::string& fontPath, int pixelSize, int atlasWidth = 512);
    bool IsOpen() const { return font != nullptr; }
    void Close();

    // The glyph, rasterised on first use; null when the font has no such character.
    const GlyphInfo* Glyph(uint32_t codepoint);
    bool Contains(uint32_t codepoint) const { return glyphs.count(codepoint) != 0; }
    size_t GlyphCount() const { return glyphs.size(); }
    int Kerning(uint32_t previous, uint32_t codepoint) const;

    // The advance width of the text, kerning included, and its height as lines of LineHeight
    // ('\n' starts a new line; the width is the widest line).
    TextExtent Measure(std::string_view utf8);
    int MeasureWidth(std::string_view utf8) { return Measure(utf8).Width; }

    int PixelSize() const { return pixelSize; }
    int Ascent() const { return ascent; }
    int LineHeight() const { return lineHeight; }
    const RgbaImage& Image() const { return image; }
    uint32_t Version() const { return version; }

    // The DejaVu Sans file, or empty when it cannot be found.
    static std::string DefaultFontPath();
    // A font file by name: the usual Debian place first, then every font directory fontconfig
    // searches by default (system, local and the user's own), depth first.
    static std::string FindFont(std::string_view fileName);

private:
    bool Place(int width, int height, int& x, int& y);

    _TTF_Font* font = nullptr;
    bool ttfStarted = false;
    int pixelSize = 0;
    int ascent = 0;
    int lineHeight = 0;
    RgbaImage image;
    std::unordered_map<uint32_t, GlyphInfo> glyphs;
    std::unordered_map<uint32_t, bool> missing;
    int penX = 1, penY = 1, rowHeight = 0;
    uint32_t version = 0;
};

// Colour pictures from an emoji font (Noto Color Emoji carries bitmaps at 109 pixels only, so it
// is opened at that size and the pictures are scaled down for icons).
class IconFont {
public:
    static constexpr int NativeSize = 109;

    IconFont() = default;
    ~IconFont();
    IconFont(const IconFont&) = delete;
    IconFont& operator=(const IconFont&) = delete;

    // Empty path: NotoColorEmoji.ttf found like GlyphAtlas::FindFont.
    bool Open(const std::string& fontPath = {});
    bool IsOpen() const { return font != nullptr; }

    // The picture of `utf8` (one emoji, or a short sequence), scaled to fit a square of
    // `size` pixels keeping its shape (0 keeps the native size). Empty when nothing renders.
    RgbaImage RenderIcon(std::string_view utf8, int size = 0) const;

    static std::string DefaultFontPath();

private:
    _TTF_Font* font = nullptr;
    bool ttfStarted = false;
};
