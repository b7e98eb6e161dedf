#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
// The label's storage is what the game's formatters write into; the interface is header-only.
#include "engine/core/ITextBuffer.h"

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A label: UTF-8 text kept in the label's own fixed storage, so that labels rewritten every frame
// (money, timers) never allocate. Formatters write straight into it through ITextBuffer; the
// renderer re-lays the text out when Version() changes.
class Text final : public Graphic, public ITextBuffer {
public:
    static constexpr size_t Capacity = 512;

    std::string_view GetText() const { return std::string_view(chars.data(), length); }
    // Longer text is cut at the last whole character that fits (one warning per label).
    void SetText(std::string_view value);

    int FontSize() const { return fontSize; }
    void SetFontSize(int value);
    TextAlignment Alignment() const { return alignment; }
    void SetAlignment(TextAlignment value);
    const std::string& Font() const { return font; }
    void SetFont(std::string name);
    // Whether colour tags in the text colour it (see RichText.h) or show as written.
    bool RichText() const { return richText; }
    void SetRichText(bool value);

    // ITextBuffer: the writer fills at most `capacity` bytes, then states the length.
    char* Buffer(size_t& capacity) override {
        capacity = Capacity;
        return chars.data();
    }
    void SetLength(size_t value) override;

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("text", authoredText);
        a("color", color);
        a("fontSize", fontSize);
        a("alignment", alignment);
        a("font", font);
        a("richText", richText);
        a("raycastTarget", RaycastTarget);
    }

private:
    std::array<char, Capacity> chars{};
    size_t length = 0;
    int fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    std::string font = "DejaVuSans";
    bool richText = true;
    // What a template or scene wrote; moved into the storage when the label wakes.
    std::string authoredText;
    bool warnedTooLong = false;
};
