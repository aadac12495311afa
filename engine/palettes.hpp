#pragma once
// The only colours the editor offers, in display order.

#include <array>
#include <string_view>

namespace velmo {

// Ink for pages and for every colour parameter; the first is the default ink.
extern const std::array<std::string_view, 6> inkPalette;
// Paper; the first is the default paper.
extern const std::array<std::string_view, 5> paperPalette;

}  // namespace velmo
