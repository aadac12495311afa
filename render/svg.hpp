#pragma once
// Pages as SVG: the preview's drawing rules written out as a standalone document.

#include "project/page.hpp"
#include "render/resolve.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

// One SVG element per element, one per line, in page millimetres. Numbers are written
// as the primitive holds them, in shortest form; colour texts are escaped.
std::string primitiveLayerSvg(const std::vector<ResolvedElement>& elements);

// The page as an SVG document: view box 0 0 W H, sized in millimetres, the sheet in the
// paper colour, then the page's elements at its own line weight. An unknown template
// gives the bare sheet; nothing when the page is too dense to draw.
std::optional<std::string> pageSvg(const Page& page);

}  // namespace velmo
