#pragma once

#include <cstdint>
#include <string_view>

namespace Utf8 {
// Decodes the code point at `index` and moves past it. A malformed byte reads as U+FFFD and
// advances by one, so a broken label still shows something and never stalls. False at the end.
bool Next(std::string_view text, size_t& index, uint32_t& codepoint);
}  // namespace Utf8
