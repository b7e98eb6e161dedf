/*
 * Decodes one UTF-8 code point per call, moving the caller's index on so that a loop can run until
 * the result is false. The lead byte sets the length, and each following byte adds six bits.
 */
#include "engine/ui/Utf8.h"

namespace Utf8 {

bool Next(std::string_view text, size_t& index, uint32_t& codepoint) {
    if (index >= text.size()) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
        codepoint = lead;
        ++index;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        codepoint = 0xFFFD;
        ++index;
        return true;
    }
    if (index + size_t(extra) >= text.size()) {
        codepoint = 0xFFFD;
        ++index;
        return true;
    }
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(index + size_t(i));
        if ((next & 0xC0) != 0x80) {
            codepoint = 0xFFFD;
            ++index;
            return true;
        }
        // The bytes E2 82 AC build 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
    // Overlong forms, surrogates and values past 0x10FFFF are replaced, but the whole sequence is
    // skipped: C0 80 gives 0, below 0x80, so its two bytes read as one U+FFFD.
    if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    codepoint = cp;
    index += size_t(extra) + 1;
    return true;
}

}  // namespace Utf8
