#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"

// The colour tags a label's text may carry: "<#rrggbb>" or "<#rrggbbaa>" (also written
// "<color=#rrggbb>") starts a run in that colour and "</color>" ends the innermost one. Anything
// else between angle brackets is shown as it stands, so a stray '<' never hides text.
namespace RichText {

enum class TagKind { None, Open, Close };

struct Tag {
    TagKind Kind = TagKind::None;
    Color Value;     // for Open
    size_t End = 0;  // the index just past the tag
};

// The tag starting at `index` (where `text[index]` is '<'), or Kind None.
Tag Read(std::string_view text, size_t index);

// The text as shown: the tags taken out.
std::string Strip(std::string_view text);

}  // namespace RichText
