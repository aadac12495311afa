/*
 * The fixed list of fifteen templates, built once on the first call. Its order is the picker
 * order. findTemplate searches it in that order, so the first entry with an id wins.
 */
#include "engine/template.hpp"
#include "engine/templates/basic.hpp"
#include "engine/templates/grids.hpp"
#include "engine/templates/layout.hpp"
#include "engine/templates/perspective.hpp"

namespace velmo {

const std::vector<Template>& templateRegistry() {
    static const std::vector<Template> registry = {
        blankTemplate(),      gridTemplate(),       lineSingleTemplate(), lineDoubleTemplate(),
        dotsTemplate(),       isoTemplate(),        hexTemplate(),        polarTemplate(),
        persp1Template(),     persp1RoomTemplate(), persp2Template(),     persp3Template(),
        storyboardTemplate(), caligrafiaTemplate(), pentagramaTemplate(),
    };
    return registry;
}

}  // namespace velmo
