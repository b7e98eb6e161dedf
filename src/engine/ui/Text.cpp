/*
 * Sets a label's text and style, calling MarkChanged when the result differs so that the layout is
 * redone only then. SetLength is the exception: the writer has already changed the bytes in place,
 * so there is nothing to compare with and it marks the label every time.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"

namespace {
// The longest prefix of `text` no longer than `limit` bytes that does not end inside a
// multi-byte character.
size_t WholeCharacterPrefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    // text[end] is the first byte left out; while it continues a character, the cut moves back.
    // With a limit of 512 and a three-byte character starting at 511, end goes from 512 to 511 and
    // the whole character is dropped.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}
}  // namespace

void Text::SetText(std::string_view value) {
    const size_t n = WholeCharacterPrefix(value, Capacity);
    if (n < value.size() && !warnedTooLong) {
        warnedTooLong = true;
        Log::Warning("Text::SetText: '" + Name() + "' keeps " + std::to_string(n) + " of " +
                     std::to_string(value.size()) + " bytes");
    }
    if (n == length && (n == 0 || std::memcmp(chars.data(), value.data(), n) == 0)) return;
    // memmove: the value may be a view of this label's own text.
    if (n > 0) std::memmove(chars.data(), value.data(), n);
    length = n;
    MarkChanged();
}

void Text::SetLength(size_t value) {
    if (value > Capacity) {
        Log::Warning("Text::SetLength: " + std::to_string(value) + " is beyond the capacity of '" +
                     Name() + "'");
        value = Capacity;
    }
    length = value;
    MarkChanged();
}

void Text::SetFontSize(int value) {
    if (value <= 0) {
        Log::Warning("Text::SetFontSize: ignored size " + std::to_string(value) + " on '" + Name() +
                     "'");
        return;
    }
    if (fontSize == value) return;
    fontSize = value;
    MarkChanged();
}

void Text::SetAlignment(TextAlignment value) {
    if (alignment == value) return;
    alignment = value;
    MarkChanged();
}

void Text::SetRichText(bool value) {
    if (richText == value) return;
    richText = value;
    MarkChanged();
}

void Text::SetFont(std::string name) {
    if (font == name) return;
    font = std::move(name);
    MarkChanged();
}

void Text::Awake() {
    // Text that code set before the label woke wins over the authored text.
    if (!authoredText.empty() && length == 0) SetText(authoredText);
    authoredText.clear();
    authoredText.shrink_to_fit();
}
