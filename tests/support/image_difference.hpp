#pragma once
// How far two renderings of the same page are apart, for tests that hold one output
// against another.

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace velmo::testing {

// How far two renderings of the same page are apart: the largest difference of any colour
// channel between the averages of any 4 x 4 pixel window (at 300 dpi, say). Averaging evens out
// how the two renderers antialias and snap thin lines to pixels (up to about 30 here);
// a missing, moved, miscoloured or wider element shows up as 60 or more.
inline int windowDifference(const QImage& a, const QImage& b) {
    constexpr int kWindow = 4;
    const int w = a.width(), h = a.height();
    // Summed-area tables of a minus b, per channel.
    std::vector<std::array<long, 3>> sums(static_cast<std::size_t>((w + 1) * (h + 1)));
    const auto at = [&](int x, int y) -> std::array<long, 3>& {
        return sums[static_cast<std::size_t>(y * (w + 1) + x)];
    };
    for (int y = 0; y < h; ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int d[3] = {qRed(pa[x]) - qRed(pb[x]), qGreen(pa[x]) - qGreen(pb[x]),
                              qBlue(pa[x]) - qBlue(pb[x])};
            for (int c = 0; c < 3; ++c)
                at(x + 1, y + 1)[c] = d[c] + at(x, y + 1)[c] + at(x + 1, y)[c] - at(x, y)[c];
        }
    }
    long worst = 0;
    for (int y = 0; y + kWindow <= h; ++y)
        for (int x = 0; x + kWindow <= w; ++x)
            for (int c = 0; c < 3; ++c) {
                const long s = at(x + kWindow, y + kWindow)[c] - at(x, y + kWindow)[c] -
                               at(x + kWindow, y)[c] + at(x, y)[c];
                worst = std::max(worst, std::abs(s) / (kWindow * kWindow));
            }
    return static_cast<int>(worst);
}

}  // namespace velmo::testing
