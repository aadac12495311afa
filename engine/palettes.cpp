/*
 * Defines the ink and paper palettes as hex texts, normalises typed colour text to "#RRGGBB", and
 * names a colour by the nearest entry in a fixed list. colourName runs normalColour first, so
 * every form it accepts can be named, and text it refuses gives an empty name.
 */
#include "engine/palettes.hpp"

#include <cctype>
#include <string>

namespace velmo {

const std::array<std::string_view, 6> inkPalette = {
    "#7AA5D2",  // light blue
    "#8C8C8C",  // grey
    "#D27A7A",  // soft red
    "#7DBE9E",  // sage green
    "#1A1A1A",  // near black
    "#B8421F",  // brick red
};

const std::array<std::string_view, 5> paperPalette = {
    "#FFFFFF",  // white
    "#FAF7EE",  // off-white
    "#F4ECD8",  // cream
    "#EDE9E1",  // light warm grey
    "#1A1A1A",  // near black
};

std::optional<std::string> normalColour(std::string_view text) {
    // Only spaces and tabs are trimmed; a newline makes the text fail.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // At most one '#' is removed, so "##7AA5D2" fails the length check.
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Only the six-digit form passes; the shorthand "#FFF" is refused.
    if (text.size() != 6) return std::nullopt;
    std::string out = "#";
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string colourName(std::string_view colour) {
    const auto hex = normalColour(colour);
    if (!hex) return {};
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named names[] = {
        {"Black", 0, 0, 0},
        {"Dark grey", 64, 64, 64},
        {"Grey", 140, 140, 140},
        {"Light grey", 210, 210, 210},
        {"White", 255, 255, 255},
        {"Cream", 244, 236, 216},
        {"Red", 220, 40, 40},
        {"Soft red", 210, 122, 122},
        {"Brick red", 184, 66, 31},
        {"Orange", 240, 140, 30},
        {"Yellow", 240, 220, 50},
        {"Brown", 120, 80, 40},
        {"Green", 40, 160, 60},
        {"Sage green", 125, 190, 158},
        {"Dark green", 20, 80, 40},
        {"Teal", 30, 140, 140},
        {"Light blue", 122, 165, 210},
        {"Blue", 40, 90, 200},
        {"Navy", 20, 30, 90},
        {"Purple", 120, 60, 160},
        {"Pink", 240, 150, 190},
    };
    // Reads channel i from the normalised text: "#7AA5D2" gives 0x7A=122, 0xA5=165, 0xD2=210. stoi
    // cannot fail here because every digit was checked.
    const auto digit = [&](int i) {
        return std::stoi(hex->substr(static_cast<std::size_t>(1 + 2 * i), 2), nullptr, 16);
    };
    const int r = digit(0), g = digit(1), b = digit(2);
    const Named* best = &names[0];
    // A value of -1 means no candidate yet. The strict comparison keeps the earlier name on a tie.
    // "#7AA5D2" matches "Light blue" at distance 0.
    long bestDistance = -1;
    for (const Named& n : names) {
        // Weighted as the eye weighs the channels, near enough.
        const long d =
            3L * (r - n.r) * (r - n.r) + 4L * (g - n.g) * (g - n.g) + 2L * (b - n.b) * (b - n.b);
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = &n;
        }
    }
    return best->name;
}

}  // namespace velmo
