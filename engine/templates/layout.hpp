#pragma once
// The layout templates: storyboard panels, calligraphy guides, music staves.

#include "engine/template.hpp"

namespace velmo {

Template storyboardTemplate();
Template caligrafiaTemplate();
Template pentagramaTemplate();

}  // namespace velmo
