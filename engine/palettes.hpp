#pragma once
// The only colours the editor offers, in display order.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// Ink for pages and for every colour parameter; the first is the default ink.
extern const std::array<std::string_view, 6> inkPalette;
// Paper; the first is the default paper.
extern const std::array<std::string_view, 5> paperPalette;

// A colour as typed: "#RRGGBB" or "RRGGBB", either case, with spaces round it; given back as
// "#" and six upper-case digits. Nothing for anything else.
std::optional<std::string> normalColour(std::string_view text);

// The nearest of a short list of colour names ("Light blue"), for a person who cannot see
// the colour; empty for text that is no colour.
std::string colourName(std::string_view colour);

}  // namespace velmo
