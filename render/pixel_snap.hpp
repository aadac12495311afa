#pragma once
// Drawings moved onto a screen's pixel grid, so that an e-ink tablet shows each thin line as
// whole pixels rather than grey smears.

#include "render/resolve.hpp"

#include <vector>

namespace velmo {

// The elements in a screen's pixels (`pxPerMm` of them per millimetre, the page's origin on a
// pixel corner), as it shows them crisply. Everything is given in pixels, so that what lands
// on whole pixels is painted there exactly, at one pixel per unit:
// - every horizontal or vertical line (and the edges of an outlined rectangle) takes a whole
//   number of pixels of width (at least one; 1.5 pixels or less is one) and lies on whole
//   pixel rows or columns, its ends on pixel edges; each place is rounded from its exact
//   value, so that spacing varies by at most a pixel between neighbours and never adds up;
// - dashes and gaps of such a line last whole pixels;
// - dots and circles are centred on pixel centres;
// - filled rectangles cover whole pixels;
// - slanted lines are left where they are, to be drawn antialiased.
std::vector<ResolvedElement> snapToPixels(std::vector<ResolvedElement> elements, double pxPerMm);

// The elements in pixels without moving them: what snapToPixels gives without snapping.
std::vector<ResolvedElement> inPixels(std::vector<ResolvedElement> elements, double pxPerMm);

}  // namespace velmo
