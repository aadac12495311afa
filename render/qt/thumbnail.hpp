#pragma once
// Page thumbnails that tell the truth at their size. A page of fine lattices (5 mm dots on
// a card 40 pixels high) drawn straight onto so few pixels comes out as moiré: a cross, a
// coarse grid, or nothing. Here the page is drawn at several times the thumbnail's pixels
// and averaged down, so every pattern shows its true tone and shape; and where even that
// would leave a pattern finer than the pixels can show, a reduced drawing is shown: the
// page with its pattern drawn coarser (its pitches, dots and strokes made larger by the
// same factor, so that its tone stays), its sheet and margins as they are.

#include "project/page.hpp"
#include "render/resolve.hpp"

#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

namespace velmo {

// The finest a thumbnail draws a page: millimetres of the drawing per device pixel at
// least this many pixels apart, so that a 5 mm lattice keeps 3 pixels between its dots.
inline constexpr double kThumbnailLegiblePxPerMm = 0.6;

// How many times the thumbnail's pixels (in each direction) a page is drawn at before it is
// averaged down.
inline constexpr int kThumbnailSupersampling = 8;

// The page's thumbnail fitted into `size` logical pixels at `dpr`: the sheet centred in its
// paper colour on a transparent image, the page built and drawn at 2.2 times its line
// weight. An unknown template, or a page too dense to draw, shows the bare sheet.
QImage pageThumbnailImage(const Page& page, QSize size, double dpr);

// The factor by which a thumbnail drawn at `pxPerMm` device pixels per millimetre draws its
// page's pattern coarser (1 when the page is legible as it is).
double thumbnailReduction(double pxPerMm);

// The parameters of the reduced drawing: every length a slider sets in millimetres, but the
// margins, `factor` times larger. `params` are resolved over the template's defaults.
Json coarserPattern(const Template& tmpl, Json params, double factor);

// What the thumbnail draws of a page fitted at `pxPerMm`: the elements of its reduced
// drawing at the thumbnail's line weight; nothing for an unknown template or a page too
// dense to draw.
std::optional<std::vector<ResolvedElement>> thumbnailDrawing(const Page& page, double pxPerMm);

// Averages each `factor` x `factor` block of a premultiplied image into one pixel.
QImage averageDown(const QImage& image, int factor);

}  // namespace velmo
