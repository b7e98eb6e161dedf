/*
 * Rasterises font glyphs into one growing RGBA image and renders single icons from a colour font.
 * Opening an atlas loads the font and fills in printable ASCII; other glyphs are added the first
 * time they are looked up, which measuring text does too. Each new glyph is rendered by SDL_ttf,
 * trimmed to its visible pixels, given a spot by a row packer and copied in, and the version
 * number rises. Icons share the conversion and trimming helpers but are returned as separate,
 * scaled images. Both classes pair each successful SDL_ttf start with one stop.
 */
#include "engine/ui/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"

namespace {

bool StartTtf() {
    // TTF_Init counts its callers, so each atlas or icon font starts and stops it once.
    if (TTF_Init() != 0) {
        Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// The surface as RGBA bytes, rows from the top.
RgbaImage ToRgba(SDL_Surface* surface) {
    RgbaImage out;
    if (!surface) return out;
    // RGBA32 means the byte order R, G, B, A on every platform, so the alpha that InkBox and
    // ScaleToFit read is byte 3.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return out;
    out.Resize(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be wider than its pixels.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        std::copy(row, row + size_t(rgba->w) * 4, out.At(0, y));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The smallest box holding every pixel with some alpha; false when there is none.
bool InkBox(const RgbaImage& img, int& left, int& top, int& right, int& bottom) {
    // The box starts inside out, so the first visible pixel sets all four sides and right stays -1
    // when there is none.
    left = img.Width, top = img.Height, right = -1, bottom = -1;
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x)
            if (img.At(x, y)[3] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right >= 0;
}

// Scales so that the longer side becomes `size` and the proportions stay: 120x60 at size 32
// becomes 32x16. A very thin image keeps at least one pixel across, and a size of 0 or less
// returns the source as it is.
RgbaImage ScaleToFit(const RgbaImage& source, int size) {
    if (size <= 0 || source.Empty()) return source;
    const float scale = float(size) / float(std::max(source.Width, source.Height));
    RgbaImage out;
    out.Resize(std::max(1, int(float(source.Width) * scale + 0.5f)),
               std::max(1, int(float(source.Height) * scale + 0.5f)));
    // An area average: each target pixel takes the mean of the source pixels it covers, weighting
    // colour by alpha so transparent edges do not darken.
    for (int ty = 0; ty < out.Height; ++ty)
        for (int tx = 0; tx < out.Width; ++tx) {
            // Integer spans cover the source without gaps when shrinking: 5 pixels into 2 gives
            // 0-1 and 2-4. When enlarging, a span could be empty, so it is widened to one pixel,
            // which also keeps n above zero.
            const int x0 = tx * source.Width / out.Width,
                      x1 = std::max(x0 + 1, (tx + 1) * source.Width / out.Width);
            const int y0 = ty * source.Height / out.Height,
                      y1 = std::max(y0 + 1, (ty + 1) * source.Height / out.Height);
            double r = 0, g = 0, b = 0, a = 0;
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = source.At(x, y);
                    r += p[0] * double(p[3]), g += p[1] * double(p[3]), b += p[2] * double(p[3]),
                        a += p[3];
                    ++n;
                }
            uint8_t* q = out.At(tx, ty);
            // Dividing by the summed alpha undoes the weighting: an opaque red pixel averaged with
            // a clear one stays full red, with alpha 128. Where all are clear there is nothing to
            // divide by.
            if (a > 0) {
                q[0] = uint8_t(r / a + 0.5), q[1] = uint8_t(g / a + 0.5),
                q[2] = uint8_t(b / a + 0.5);
            }
            q[3] = uint8_t(a / n + 0.5);
        }
    return out;
}

}  // namespace

GlyphAtlas::~GlyphAtlas() { Close(); }

// Returns the atlas to its unopened state and can be called repeatedly. The font must be closed
// before TTF_Quit. Pointers handed out by Glyph are invalid afterwards, and the version rises
// because the image is gone.
void GlyphAtlas::Close() {
    if (font) TTF_CloseFont(font);
    font = nullptr;
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
    glyphs.clear();
    missing.clear();
    image = RgbaImage{};
    penX = penY = 1;
    rowHeight = 0;
    ++version;
}

// Closes whatever was open first, so a failed call leaves the atlas empty rather than with its
// earlier font.
bool GlyphAtlas::Open(const std::string& fontPath, int size, int atlasWidth) {
    Close();
    if (size <= 0 || atlasWidth < 64) {
        Log::Error("GlyphAtlas::Open: bad size " + std::to_string(size) + " or atlas width " +
                   std::to_string(atlasWidth));
        return false;
    }
    if (fontPath.empty()) {
        Log::Error("GlyphAtlas::Open: no font file given");
        return false;
    }
    if (!StartTtf()) return false;
    // Set before the font is opened, so that Close on the failure path balances the start.
    ttfStarted = true;
    font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font) {
        Log::Error("GlyphAtlas::Open: cannot open '" + fontPath + "': " + TTF_GetError());
        Close();
        return false;
    }
    pixelSize = size;
    ascent = TTF_FontAscent(font);
    lineHeight = TTF_FontLineSkip(font);
    // Room for about four lines to begin with; Place doubles the height when that runs out.
    image.Resize(atlasWidth, std::max(64, lineHeight * 4));
    for (uint32_t c = 0x20; c < 0x7F; ++c) Glyph(c);
    return true;
}

// Fills rows from left to right, each as tall as its tallest glyph, with a one-pixel gap around
// every cell. A 10-pixel-wide glyph placed at x = 1 moves the pen to 12. It fails when the glyph
// is wider than the image less its borders, or when the image may not grow further.
bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    if (width + 2 > image.Width) return false;
    if (penX + width + 1 > image.Width) {
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
    }
    while (penY + height + 1 > image.Height) {
        // Tested before doubling, so the final height can pass this limit: 6400 still grows to
        // 12800.
        if (image.Height >= 8192) return false;
        RgbaImage taller;
        taller.Resize(image.Width, image.Height * 2);
        // The width is unchanged, so the old pixels form the top rows as they are and the
        // positions of placed glyphs stay valid in pixels. Coordinates taken as a fraction of the
        // height do not.
        std::copy(image.Pixels.begin(), image.Pixels.end(), taller.Pixels.begin());
        image = std::move(taller);
    }
    x = penX;
    y = penY;
    penX += width + 1;
    rowHeight = std::max(rowHeight, height);
    return true;
}

// Returns the cached glyph or rasterises it now; null means that no font is open, the font lacks
// it or the atlas had no room for it.
const GlyphInfo* GlyphAtlas::Glyph(uint32_t codepoint) {
    if (auto it = glyphs.find(codepoint); it != glyphs.end()) return &it->second;
    if (!font || missing.count(codepoint)) return nullptr;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    // Asked first because SDL_ttf would otherwise draw the font's placeholder shape for an unknown
    // character.
    if (!TTF_GlyphIsProvided32(font, codepoint) ||
        TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        missing[codepoint] = true;
        return nullptr;
    }
    GlyphInfo info;
    info.Codepoint = codepoint;
    info.Advance = advance;
    SDL_Surface* surface =
        TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    const RgbaImage cell = ToRgba(surface);
    if (surface) SDL_FreeSurface(surface);
    int left = 0, top = 0, right = 0, bottom = 0;
    // A blank glyph such as the space skips this block: it takes no room in the image but is still
    // cached with its advance.
    if (InkBox(cell, left, top, right, bottom)) {
        info.Width = right - left + 1;
        info.Height = bottom - top + 1;
        // A glyph reaching left of the pen starts its cell there.
        info.OffsetX = left + std::min(0, minX);
        info.OffsetY = top;
        if (!Place(info.Width, info.Height, info.X, info.Y)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codepoint));
            Log::Warning(std::string("GlyphAtlas: the atlas is full; ") + name + " is left out");
            // Remembered as missing, so the warning comes once per character and later lookups
            // return at once, until the atlas is closed or reopened.
            missing[codepoint] = true;
            return nullptr;
        }
        for (int y = 0; y < info.Height; ++y)
            std::copy(cell.At(left, top + y), cell.At(left, top + y) + size_t(info.Width) * 4,
                      image.At(info.X, info.Y + y));
    }
    ++version;
    return &glyphs.emplace(codepoint, info).first->second;
}

// A previous codepoint of 0 marks the start of a line, where there is nothing to kern against.
int GlyphAtlas::Kerning(uint32_t previous, uint32_t codepoint) const {
    if (!font || previous == 0) return 0;
    return TTF_GetFontKerningSizeGlyphs32(font, previous, codepoint);
}

// Adds up advances and kerning, not visible pixels, and may add glyphs to the atlas on the way.
// The width is that of the widest line. Empty text is 0 wide and one line high, and a trailing
// newline counts as another line.
TextExtent GlyphAtlas::Measure(std::string_view utf8) {
    TextExtent extent;
    if (!font) return extent;
    int lines = 1, width = 0;
    uint32_t previous = 0, codepoint = 0;
    for (size_t i = 0; Utf8::Next(utf8, i, codepoint);) {
        if (codepoint == '\n') {
            extent.Width = std::max(extent.Width, width);
            width = 0;
            previous = 0;
            ++lines;
            continue;
        }
        const GlyphInfo* glyph = Glyph(codepoint);
        // Characters without a glyph are measured as '?', and kerned as such; if that is missing
        // too, they take no width.
        if (!glyph) glyph = Glyph('?');
        if (!glyph) continue;
        width += Kerning(previous, glyph->Codepoint) + glyph->Advance;
        previous = glyph->Codepoint;
    }
    extent.Width = std::max(extent.Width, width);
    extent.Height = lines * lineHeight;
    return extent;
}

// Searches the system and user font folders, in that order, for an exact file name at any depth.
// Returns the first match, or an empty string when there is none.
std::string GlyphAtlas::FindFont(std::string_view fileName) {
    namespace fs = std::filesystem;
    if (fileName.empty()) return {};
    std::vector<fs::path> roots{"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        roots.emplace_back(fs::path(dataHome) / "fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        roots.emplace_back(fs::path(home) / ".local/share/fonts");
        roots.emplace_back(fs::path(home) / ".fonts");
    }
    std::error_code ec;
    for (const auto& root : roots) {
        if (!fs::is_directory(root, ec)) continue;
        // The error_code forms do not throw on file system errors; an error while walking ends the
        // search of this root only.
        for (auto it = fs::recursive_directory_iterator(
                 root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->path().filename() == fileName && it->is_regular_file(ec))
                return it->path().string();
    }
    return {};
}

std::string GlyphAtlas::DefaultFontPath() {
    const std::string usual = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::error_code ec;
    // Trying the usual place first spares a walk through the font folders.
    if (std::filesystem::is_regular_file(usual, ec)) return usual;
    return FindFont("DejaVuSans.ttf");
}

IconFont::~IconFont() {
    if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();
}

std::string IconFont::DefaultFontPath() {
    const std::string usual = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(usual, ec)) return usual;
    return GlyphAtlas::FindFont("NotoColorEmoji.ttf");
}

// Once a font is open, further calls succeed without looking at the path. An empty path picks the
// default font. After a failure it can be called again; ttfStarted keeps SDL_ttf from being
// started twice.
bool IconFont::Open(const std::string& fontPath) {
    if (font) return true;
    const std::string path = fontPath.empty() ? DefaultFontPath() : fontPath;
    if (path.empty()) {
        Log::Error(
            "IconFont::Open: NotoColorEmoji.ttf was not found (package fonts-noto-color-emoji)");
        return false;
    }
    if (!ttfStarted) {
        if (!StartTtf()) return false;
        ttfStarted = true;
    }
    // Opened at one fixed size; RenderIcon does the scaling to the size asked for.
    font = TTF_OpenFont(path.c_str(), NativeSize);
    if (!font) {
        Log::Error("IconFont::Open: cannot open '" + path + "': " + TTF_GetError());
        return false;
    }
    return true;
}

// Renders the text, trims it to its visible pixels and scales the result. Returns an empty image
// when the font is not open, the text is empty or nothing visible was drawn.
RgbaImage IconFont::RenderIcon(std::string_view utf8, int size) const {
    if (!font) {
        Log::Warning("IconFont::RenderIcon: the font is not open");
        return {};
    }
    if (utf8.empty()) return {};
    // SDL_ttf needs a null-terminated string, which a string_view does not promise.
    const std::string text(utf8);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) {
        Log::Warning("IconFont::RenderIcon: nothing rendered for '" + text +
                     "': " + TTF_GetError());
        return {};
    }
    RgbaImage full = ToRgba(surface);
    SDL_FreeSurface(surface);
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!InkBox(full, left, top, right, bottom)) return {};
    RgbaImage cropped;
    cropped.Resize(right - left + 1, bottom - top + 1);
    for (int y = 0; y < cropped.Height; ++y)
        std::copy(full.At(left, top + y), full.At(left, top + y) + size_t(cropped.Width) * 4,
                  cropped.At(0, y));
    // Trimming comes before scaling so that the visible part, not the font's margins, fills
    // `size`.
    return ScaleToFit(cropped, size);
}
