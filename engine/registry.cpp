#include "engine/template.hpp"
#include "engine/templates/basic.hpp"

namespace velmo {

const std::vector<Template>& templateRegistry() {
    static const std::vector<Template> registry = {
        blankTemplate(), gridTemplate(), lineSingleTemplate(), lineDoubleTemplate(), dotsTemplate(),
    };
    return registry;
}

}  // namespace velmo
