/*
 * Recognises colour tags in label text and removes them. Read examines a single position and keeps
 * no state, so pairing opening and closing tags is left to the caller; Strip applies it at each
 * '<' and copies everything else.
 */
#include "engine/ui/RichText.h"

#include <cstdint>

namespace RichText {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "rrggbb" or "rrggbbaa".
bool ReadHex(std::string_view hex, Color& out) {
    // On failure `out` is left untouched.
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint32_t value = 0;
    for (char c : hex) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        value = value << 4 | uint32_t(digit);
    }
    if (hex.size() == 6) {
        out = Color::FromRgb(value);
    } else {
        // Eight digits fill all 32 bits with alpha in the lowest byte: "ff000080" gives red
        // 0xff0000 and alpha 128 / 255, about 0.5.
        out = Color::FromRgb(value >> 8, float(value & 0xFF) / 255.0f);
    }
    return true;
}

}  // namespace

// A result of Kind None may carry End 0, so check Kind before moving to End.
Tag Read(std::string_view text, size_t index) {
    if (index >= text.size() || text[index] != '<') return {};
    const size_t close = text.find('>', index + 1);
    if (close == std::string_view::npos) return {};
    std::string_view body = text.substr(index + 1, close - index - 1);
    Tag tag;
    tag.End = close + 1;
    if (body == "/color") {
        tag.Kind = TagKind::Close;
        return tag;
    }
    // The prefix is optional and quotes are dropped only as a pair; both spellings then go through
    // the same '#' check.
    if (body.substr(0, 6) == "color=") {
        body.remove_prefix(6);
        if (body.size() >= 2 && body.front() == '"' && body.back() == '"')
            body = body.substr(1, body.size() - 2);
    }
    if (body.empty() || body.front() != '#' || !ReadHex(body.substr(1), tag.Value)) return {};
    tag.Kind = TagKind::Open;
    return tag;
}

std::string Strip(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const Tag tag = Read(text, i);
            if (tag.Kind != TagKind::None) {
                i = tag.End;
                continue;
            }
        }
        // Only one character is copied after a failed read, so a real tag behind a stray '<' is
        // still found: "<b <#ff0000>x" becomes "<b x".
        out.push_back(text[i++]);
    }
    return out;
}

}  // namespace RichText
