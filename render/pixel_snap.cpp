#include "render/pixel_snap.hpp"

#include <algorithm>
#include <cmath>

namespace velmo {

namespace {

// Whole pixels of a stroke `widthPx` wide: 1.5 or less is one.
double wholeWidth(double widthPx) {
    return std::max(1.0, std::round(widthPx));
}

// Where a stroke `pixels` wide centres so that it covers whole pixels, nearest to `centre`:
// a pixel's centre for an odd width, a pixel's edge for an even one.
double snappedCentre(double centrePx, double pixels) {
    return static_cast<long long>(pixels) % 2 == 1 ? std::floor(centrePx) + 0.5
                                                   : std::round(centrePx);
}

}  // namespace

std::vector<ResolvedElement> inPixels(std::vector<ResolvedElement> elements, double pxPerMm) {
    for (ResolvedElement& e : elements) {
        for (double& v : e.geometry)
            v *= pxPerMm;
        e.width *= pxPerMm;
        if (e.dash)
            for (double& d : *e.dash)
                d *= pxPerMm;
    }
    return elements;
}

std::vector<ResolvedElement> snapToPixels(std::vector<ResolvedElement> elements, double pxPerMm) {
    elements = inPixels(std::move(elements), pxPerMm);
    std::vector<ResolvedElement> out;
    out.reserve(elements.size());
    for (ResolvedElement& e : elements) {
        auto& g = e.geometry;
        switch (e.kind) {
            case ElementKind::Line: {
                const bool vertical = g[0] == g[2], horizontal = g[1] == g[3];
                if (!vertical && !horizontal) break;  // slanted: antialiased where it is
                e.width = wholeWidth(e.width);
                // Across the line: its centre; along it: its ends on pixel edges.
                const int across = vertical ? 0 : 1, along = vertical ? 1 : 0;
                g[across] = g[across + 2] = snappedCentre(g[across], e.width);
                g[along] = std::round(g[along]);
                g[along + 2] = std::round(g[along + 2]);
                if (g[along] == g[along + 2]) continue;  // shorter than half a pixel
                if (e.dash)
                    for (double& d : *e.dash)
                        d = std::max(1.0, std::round(d));
                break;
            }
            case ElementKind::Circle:
                g[0] = std::floor(g[0]) + 0.5;
                g[1] = std::floor(g[1]) + 0.5;
                break;
            case ElementKind::Rect: {
                double left = g[0], top = g[1], right = g[0] + g[2], bottom = g[1] + g[3];
                if (e.filled) {
                    left = std::round(left), top = std::round(top);
                    right = std::round(right), bottom = std::round(bottom);
                } else {
                    e.width = wholeWidth(e.width);
                    left = snappedCentre(left, e.width), right = snappedCentre(right, e.width);
                    top = snappedCentre(top, e.width), bottom = snappedCentre(bottom, e.width);
                }
                if (right <= left || bottom <= top) continue;  // under half a pixel
                g = {left, top, right - left, bottom - top};
                break;
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace velmo
