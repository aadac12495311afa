#include "engine/templates/grids.hpp"

#include "engine/schema.hpp"
#include "engine/templates/counting.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace velmo {

using namespace schema;

namespace {

const double kSqrt3 = std::sqrt(3.0);

bool isOdd(double n) {
    return std::fmod(n, 2.0) != 0;
}

// A lattice of more cells than a page may draw lines is refused before it is walked:
// where its coordinates outgrow double precision the cells collapse onto each other,
// and the walk would add nothing for a long time.
void checkLatticeSize(double cols, double rows) {
    if (!(cols * rows <= static_cast<double>(kPrimitiveBudget))) throw TooDense{};
}

// A coordinate to 0.001 mm, exact halves away from zero, judged on the exact binary
// value: the product by 1000 is exact in the 64-bit mantissa of x87 long double.
long double identityOf(double v) {
    const long double k = std::roundl(static_cast<long double>(v) * 1000);
    return k == 0 ? 0.0L : k;  // -0 and 0 are one position
}

std::size_t hashOf(long double k) {
    // Split into two doubles, exact for every finite key. Not through an integer: the
    // truncating cast from long double switches the x87 rounding mode twice per value,
    // which cost the densest isometric page more than half of its build.
    // Equal keys have equal halves, bit for bit: keys are never -0.
    const double hi = static_cast<double>(k);
    const double lo = static_cast<double>(k - hi);
    return std::bit_cast<std::uint64_t>(hi) * 31 + std::bit_cast<std::uint64_t>(lo);
}

Primitives linesOf(const SegmentSet& set) {
    Primitives out;
    out.reserve(set.size() + 4);  // and the border
    for (const Segment& s : set)
        emit(out, makeLine(s.x1, s.y1, s.x2, s.y2));
    return out;
}

void appendBorder(Primitives& out, double x, double y, double w, double h,
                  const std::string& colour) {
    for (Primitive& p : borderLines(x, y, w, h, colour))
        emit(out, std::move(p));
}

Primitives buildIso(double w, double h, const Json& p, const std::string&, double) {
    const IsoLattice l = isoLattice(w, h, num(p, "margin"), num(p, "spacing"), on(p, "snap"));
    if (!(l.innerW > 0) || !(l.innerH > 0)) return {};
    Primitives out = linesOf(isoSegments(l, p));
    if (on(p, "border")) appendBorder(out, l.mx, l.my, l.innerW, l.innerH, text(p, "colBorder"));
    return out;
}

// Two segments of each even cell at most, the verticals and the border.
double estimateIso(double w, double h, const Json& p) {
    const IsoLattice l = isoLattice(w, h, num(p, "margin"), num(p, "spacing"), on(p, "snap"));
    if (!(l.innerW > 0) || !(l.innerH > 0)) return 0;
    return (l.nCols + 1) * (l.nRows + 1) + (l.nCols + 1) + 6;
}

Primitives buildHex(double w, double h, const Json& p, const std::string&, double) {
    const HexLattice l =
        hexLattice(w, h, num(p, "margin"), num(p, "size"), text(p, "orientation"), on(p, "snap"));
    if (!(l.innerW > 0) || !(l.innerH > 0)) return {};
    Primitives out = linesOf(hexSegments(l));
    if (on(p, "border")) appendBorder(out, l.mx, l.my, l.innerW, l.innerH, text(p, "colBorder"));
    return out;
}

// Hexagons share their edges: R rows of C cells have 6RC edges and at most 4(R + C) + 4
// on the outline, so at most 3RC + 2(R + C) + 2 distinct ones. Then the border.
double estimateHex(double w, double h, const Json& p) {
    const HexLattice l =
        hexLattice(w, h, num(p, "margin"), num(p, "size"), text(p, "orientation"), on(p, "snap"));
    if (!(l.innerW > 0) || !(l.innerH > 0)) return 0;
    const double rows = l.nRows + 3, cols = l.nCols + 3;
    return 3 * rows * cols + 2 * (rows + cols) + 6;
}

Primitives buildPolar(double w, double h, const Json& p, const std::string& ink, double) {
    const double cx = w / 2, cy = h / 2;
    const double r = std::min(w, h) / 2 - num(p, "margin");
    const double rings = num(p, "rings"), spokes = num(p, "spokes");
    Primitives out;
    // A margin past the page's half leaves no circle to draw rings or spokes in.
    if (r > 0) {
        for (double i = 1; i <= rings; ++i)
            emit(out, makeCircle(cx, cy, r * (i / rings)));
        for (double i = 0; i < spokes; ++i) {
            const double a = i / spokes * 2 * M_PI;
            emit(out, makeLine(cx, cy, cx + r * std::cos(a), cy + r * std::sin(a)));
        }
    }
    Circle dot = makeCircle(cx, cy, 0.6);
    dot.fill = ink;
    emit(out, std::move(dot));
    return out;
}

double estimatePolar(double w, double h, const Json& p) {
    const double r = std::min(w, h) / 2 - num(p, "margin");
    if (!(r > 0)) return 1;
    return counting::upTo(num(p, "rings")) + counting::below(num(p, "spokes")) + 1;
}

}  // namespace

namespace {

// No identity has this as its first thousandth: it lies beyond what the table holds.
constexpr std::int64_t kEmptySlot = std::numeric_limits<std::int64_t>::min();

Segment normalised(double x1, double y1, double x2, double y2) {
    if (x1 > x2 || (x1 == x2 && y1 > y2)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return {x1, y1, x2, y2};
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

}  // namespace

namespace {

// The identity of a coordinate (identityOf) as a whole number of thousandths when it lies
// below 2^50, in double arithmetic where it can be: v * 1000 rounded to a double rounds to
// the same whole number as the exact product, unless it lands on a half exactly, when
// the exact product decides.
bool smallIdentity(double v, std::int64_t& out) {
    const double p = v * 1000;
    if (!(std::fabs(p) < 0x1p51)) return false;
    // Rounded halves away from zero without the library's calls (a hexagonal page asks
    // for a hundred thousand): below 2^51 the whole part and the rest are exact.
    const auto whole = static_cast<std::int64_t>(p);
    const double rest = p - static_cast<double>(whole);
    std::int64_t k = whole + (rest > 0.5) - (rest < -0.5);
    if (rest == 0.5 || rest == -0.5) k = identityOf(v);
    if (!(k < (std::int64_t(1) << 50) && k > -(std::int64_t(1) << 50))) return false;
    out = k;
    return true;
}

}  // namespace

void SegmentSet::add(double x1, double y1, double x2, double y2) {
    const Segment s = normalised(x1, y1, x2, y2);
    Small small;
    if (smallIdentity(s.x1, small[0]) && smallIdentity(s.y1, small[1]) &&
        smallIdentity(s.x2, small[2]) && smallIdentity(s.y2, small[3])) {
        if (!insertSmall(small)) return;
    } else if (!wide_
                    .insert(
                        {identityOf(s.x1), identityOf(s.y1), identityOf(s.x2), identityOf(s.y2)})
                    .second) {
        return;
    }
    append(s);
}

void SegmentSet::addDistinct(const Segment& s) {
    append(normalised(s.x1, s.y1, s.x2, s.y2));
}

void SegmentSet::append(const Segment& s) {
    if (order_.size() >= kPrimitiveBudget) throw TooDense{};
    order_.push_back(s);
}

void SegmentSet::reserveLookups(std::size_t n) {
    std::size_t size = std::max<std::size_t>(64, table_.size());
    while (size < 2 * n)
        size *= 2;
    if (size > table_.size()) grow(size);
}

void SegmentSet::grow(std::size_t size) {
    std::vector<Small> old(size, Small{kEmptySlot, 0, 0, 0});
    old.swap(table_);
    used_ = 0;
    for (const Small& k : old)
        if (k[0] != kEmptySlot) insertSmall(k);
}

bool SegmentSet::insertSmall(const Small& key) {
    if (2 * (used_ + 1) > table_.size()) grow(std::max<std::size_t>(64, 2 * table_.size()));
    std::uint64_t h = 0;
    for (const std::int64_t v : key)
        h = mix(h ^ static_cast<std::uint64_t>(v));
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
        if (table_[i][0] == kEmptySlot) {
            table_[i] = key;
            ++used_;
            return true;
        }
        const Small& k = table_[i];
        if (k[0] == key[0] && k[1] == key[1] && k[2] == key[2] && k[3] == key[3]) return false;
    }
}

std::size_t SegmentSet::KeyHash::operator()(const Key& k) const {
    std::size_t h = 0;
    for (const long double v : k)
        h = (h ^ hashOf(v)) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

Primitives borderLines(double x, double y, double w, double h, const std::string& colour) {
    Primitives out;
    for (Line l : {makeLine(x, y, x + w, y), makeLine(x + w, y, x + w, y + h),
                   makeLine(x, y + h, x + w, y + h), makeLine(x, y, x, y + h)}) {
        l.color = colour;
        out.push_back(std::move(l));
    }
    return out;
}

IsoLattice isoLattice(double w, double h, double margin, double s, bool snap) {
    IsoLattice l;
    l.s = s;
    l.colStep = s * kSqrt3 / 2;
    l.rowStep = s / 2;
    if (snap) {
        l.nCols = std::max(1.0, roundHalfUp((w - 2 * margin) / l.colStep));
        l.innerW = l.nCols * l.colStep;
        l.mx = (w - l.innerW) / 2;
        const double target = (h - 2 * margin) / l.rowStep;
        l.nRows = std::max(1.0, roundHalfUp(target));
        // An even nCols + nRows puts a lattice point at the bottom-right corner as at the
        // top-left one, so the pattern is symmetric about the centre of the area.
        if (isOdd(l.nCols + l.nRows)) {
            const double up = l.nRows + 1, down = std::max(1.0, l.nRows - 1);
            l.nRows = std::abs(up - target) <= std::abs(target - down) ? up : down;
        }
        l.innerH = l.nRows * l.rowStep;
        l.my = (h - l.innerH) / 2;
    } else {
        l.mx = l.my = margin;
        l.innerW = w - 2 * margin;
        l.innerH = h - 2 * margin;
        l.nCols = std::max(1.0, roundHalfUp(l.innerW / l.colStep));
        l.nRows = std::max(1.0, roundHalfUp(l.innerH / l.rowStep));
    }
    return l;
}

SegmentSet isoSegments(const IsoLattice& l, const Json& params) {
    checkLatticeSize(l.nCols + 1, l.nRows + 1);
    SegmentSet set;
    set.reserve(static_cast<std::size_t>(
        std::min((l.nCols + 1) * (l.nRows + 2), static_cast<double>(kPrimitiveBudget))));
    StepGuard guard;
    const double xmax = l.mx + l.innerW, ymax = l.my + l.innerH;
    // Lattice edges are s apart, and a clipped piece always has an end on the area's edge:
    // an edge that lies inside the area cannot equal any other segment to a thousandth of
    // a millimetre, so only the pieces that touch the edge are looked up. Where s is too
    // small for that, or the numbers too large, every segment is.
    const bool separated = l.s >= 0.01 && l.innerW >= 0.01 && l.innerH >= 0.01 &&
                           std::abs(l.mx) < 1e9 && std::abs(l.my) < 1e9 && xmax < 1e9 && ymax < 1e9;
    const auto inside = [&](double x, double y) {
        return x >= l.mx && x <= xmax && y >= l.my && y <= ymax;
    };
    const auto addClipped = [&](double x1, double y1, double x2, double y2) {
        if (separated && inside(x1, y1) && inside(x2, y2)) {
            // What clipping leaves of a segment wholly inside, to the bit, without its
            // four divisions.
            const double dx = x2 - x1, dy = y2 - y1;
            set.addDistinct({x1 + 0.0 * dx, y1 + 0.0 * dy, x1 + 1.0 * dx, y1 + 1.0 * dy});
            return;
        }
        if (const auto s = clipSegment(x1, y1, x2, y2, l.mx, l.my, xmax, ymax)) set.add(*s);
    };
    // Cells where m + d is even; the counts are whole and within the budget, so the first
    // such row of a column follows from its parity.
    for (double m = 0; m <= l.nCols; ++m) {
        for (double d = isOdd(m) ? 1 : 0; d <= l.nRows; d += 2) {
            guard.step();
            const double x = l.mx + m * l.colStep, y = l.my + d * l.rowStep;
            const double below = l.my + (d + 1) * l.rowStep;
            addClipped(x, y, l.mx + (m + 1) * l.colStep, below);
            addClipped(x, y, l.mx + (m - 1) * l.colStep, below);
        }
    }
    // Verticals are not clipped: without snap the last one may stand right of the area.
    // They are colStep apart and, upright and as long as the area, equal no diagonal.
    if (on(params, "includeVertical")) {
        for (double m = 0; m <= l.nCols; ++m) {
            const double x = l.mx + m * l.colStep;
            if (separated)
                set.addDistinct({x, l.my, x, ymax});
            else
                set.add(x, l.my, x, ymax);
        }
    }
    return set;
}

HexLattice hexLattice(double w, double h, double margin, double r, const std::string& orientation,
                      bool snap) {
    HexLattice l;
    l.r = r;
    l.orientation = orientation;
    l.snapped = snap;
    const bool pointy = orientation == "pointy";
    l.colStep = pointy ? r * kSqrt3 : 1.5 * r;
    l.rowStep = pointy ? 1.5 * r : r * kSqrt3;
    if (!snap) {
        l.mx = l.my = margin;
        l.innerW = w - 2 * margin;
        l.innerH = h - 2 * margin;
    }
    if (pointy) {
        if (snap) {
            l.nCols = std::max(1.0, roundHalfUp((w - 2 * margin) / l.colStep));
            l.innerW = l.nCols * l.colStep;
            l.mx = (w - l.innerW) / 2;
            const double t = ((h - 2 * margin) / r + 0.5) / 1.5;
            l.nRows = std::max(1.0, roundHalfUp(t));
            l.innerH = r * (1.5 * l.nRows - 0.5);
            l.my = (h - l.innerH) / 2;
        } else {
            l.nCols = std::max(1.0, roundHalfUp(l.innerW / l.colStep));
            l.nRows = std::max(1.0, roundHalfUp((l.innerH / r - 0.5) / 1.5));
        }
    } else {
        if (snap) {
            l.nRows = std::max(1.0, roundHalfUp((h - 2 * margin) / l.rowStep));
            l.innerH = l.nRows * l.rowStep;
            l.my = (h - l.innerH) / 2;
            const double t = ((w - 2 * margin) / r + 0.5) / 1.5;
            l.nCols = std::max(1.0, roundHalfUp(t));
            l.innerW = r * (1.5 * l.nCols - 0.5);
            l.mx = (w - l.innerW) / 2;
        } else {
            l.nRows = std::max(1.0, roundHalfUp(l.innerH / l.rowStep));
            l.nCols = std::max(1.0, roundHalfUp((l.innerW / r - 0.5) / 1.5));
        }
    }
    return l;
}

SegmentSet hexSegments(const HexLattice& l) {
    checkLatticeSize(l.nCols + 3, l.nRows + 3);
    const bool pointy = l.orientation == "pointy";
    const double xmax = l.mx + l.innerW, ymax = l.my + l.innerH;
    std::array<double, 6> cosA, sinA;
    for (int k = 0; k < 6; ++k) {
        const double a = pointy ? k * M_PI / 3 - M_PI / 2 : k * M_PI / 3;
        cosA[k] = std::cos(a);
        sinA[k] = std::sin(a);
    }
    SegmentSet set;
    const auto distinct = static_cast<std::size_t>(
        std::min(3 * (l.nCols + 3) * (l.nRows + 3), static_cast<double>(kPrimitiveBudget)));
    set.reserve(distinct);
    // Every edge is looked up.
    set.reserveLookups(distinct);
    StepGuard guard;  // hexagons wholly outside the area add nothing
    const auto addHexagon = [&](double cx, double cy) {
        guard.step();
        for (int k = 0; k < 6; ++k) {
            const int n = (k + 1) % 6;
            if (auto s = clipSegment(cx + l.r * cosA[k], cy + l.r * sinA[k], cx + l.r * cosA[n],
                                     cy + l.r * sinA[n], l.mx, l.my, xmax, ymax))
                set.add(*s);
        }
    };
    // One extra row and column on each side cover the clipped border cells.
    if (pointy) {
        const double base = l.snapped ? l.my + l.r / 2 : l.my + l.r;
        for (double a = -1; a <= l.nRows + 1; ++a) {
            const double cy = base + a * l.rowStep;
            const double offset = isOdd(a) ? l.colStep / 2 : 0;
            for (double c = -1; c <= l.nCols + 1; ++c)
                addHexagon(l.mx + l.colStep / 2 + c * l.colStep + offset, cy);
        }
    } else {
        const double base = l.snapped ? l.mx + l.r / 2 : l.mx + l.r;
        for (double a = -1; a <= l.nCols + 1; ++a) {
            const double cx = base + a * l.colStep;
            const double offset = isOdd(a) ? l.rowStep / 2 : 0;
            for (double c = -1; c <= l.nRows + 1; ++c)
                addHexagon(cx, l.my + l.rowStep / 2 + c * l.rowStep + offset);
        }
    }
    return set;
}

Template isoTemplate() {
    Template t;
    t.id = t.icon = "iso";
    t.label = "Isometric";
    t.category = "grids";
    t.defaultParams = {{"spacing", 10}, {"margin", 15}, {"includeVertical", 1},
                       {"snap", 1},     {"border", 1},  {"colBorder", defaultGuideColor}};
    t.paramSchema = {slider("spacing", "Triangle side", 3, 25, 0.5, "mm"),
                     slider("margin", "Min margin", 0, 40, 1, "mm"),
                     toggle("includeVertical", "Verticals"),
                     toggle("snap", "Snap margin to fit"),
                     toggle("border", "Area border"),
                     color("colBorder", "Border color", "border")};
    t.build = buildIso;
    t.estimate = estimateIso;
    return t;
}

Template hexTemplate() {
    Template t;
    t.id = t.icon = "hex";
    t.label = "Hexagonal";
    t.category = "grids";
    t.defaultParams = {{"size", 8}, {"margin", 15}, {"orientation", "pointy"},
                       {"snap", 1}, {"border", 1},  {"colBorder", defaultGuideColor}};
    t.paramSchema = {slider("size", "Hex radius", 3, 20, 0.5, "mm"),
                     slider("margin", "Min margin", 0, 40, 1, "mm"),
                     radio("orientation", "Orientation", {{"pointy", "Pointy"}, {"flat", "Flat"}}),
                     toggle("snap", "Snap margin to fit"),
                     toggle("border", "Area border"),
                     color("colBorder", "Border color", "border")};
    t.build = buildHex;
    t.estimate = estimateHex;
    return t;
}

Template polarTemplate() {
    Template t;
    t.id = t.icon = "polar";
    t.label = "Polar";
    t.category = "grids";
    t.defaultParams = {{"rings", 10}, {"spokes", 24}, {"margin", 8}};
    t.paramSchema = {slider("rings", "Rings", 3, 25, 1), slider("spokes", "Spokes", 4, 72, 2),
                     slider("margin", "Margin", 0, 30, 1, "mm")};
    t.build = buildPolar;
    t.estimate = estimatePolar;
    return t;
}

}  // namespace velmo
