#include "engine/palettes.hpp"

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

}  // namespace velmo
