#include "engine/geometry.hpp"

#include <cmath>
#include <string>

namespace velmo {

double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

std::optional<Segment> clipSegment(double x1, double y1, double x2, double y2, double xmin,
                                   double ymin, double xmax, double ymax) {
    const double dx = x2 - x1, dy = y2 - y1;
    // Both ends inside: the loop below would keep the whole segment (u0 = 0, u1 = 1, as the
    // differences of rounded numbers keep their order), without its four divisions.
    if (x1 >= xmin && x1 <= xmax && x2 >= xmin && x2 <= xmax && y1 >= ymin && y1 <= ymax &&
        y2 >= ymin && y2 <= ymax)
        return Segment{x1 + 0 * dx, y1 + 0 * dy, x1 + dx, y1 + dy};
    double u0 = 0, u1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - xmin, xmax - x1, y1 - ymin, ymax - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > u1) return std::nullopt;
            if (r > u0) u0 = r;
        } else {
            if (r < u0) return std::nullopt;
            if (r < u1) u1 = r;
        }
    }
    return Segment{x1 + u0 * dx, y1 + u0 * dy, x1 + u1 * dx, y1 + u1 * dy};
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A two-character group read as base 16: the valid leading digits count, none gives 0.
int parseGroup(char a, char b) {
    const int hi = hexDigit(a);
    if (hi < 0) return 0;
    const int lo = hexDigit(b);
    return lo < 0 ? hi : hi * 16 + lo;
}

}  // namespace

Rgb parseHexColor(std::string_view text) {
    std::string rest(text);
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.erase(hash, 1);
    int parts[3] = {0, 0, 0};
    for (std::size_t g = 0; g < 3 && 2 * g + 1 < rest.size(); ++g)
        parts[g] = parseGroup(rest[2 * g], rest[2 * g + 1]);
    return {parts[0], parts[1], parts[2]};
}

}  // namespace velmo
