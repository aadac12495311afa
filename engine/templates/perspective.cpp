/*
 * Builds the perspective guide templates (one-point, one-point room, two-point and three-point)
 * and their vanishing-point handles. All geometry is in page units inside a drawing area inset by
 * the margin. The room, two-point and three-point builds first collect labelled GuideSegments
 * through Guides, which clips each line to the area, and then style each segment by its label.
 * One-point emits its lines directly. Each estimate gives an upper count of primitives, and
 * setHandle turns a dragged pointer back into params. The list builders throw TooDense once a list
 * reaches kPrimitiveBudget.
 */
#include "engine/templates/perspective.hpp"

#include "engine/geometry.hpp"
#include "engine/schema.hpp"
#include "engine/templates/counting.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmo {

using namespace schema;

namespace {

constexpr double kTwoPi = 2 * M_PI;

// The margin applies on all four sides. A margin over half the page gives a negative width or
// height, which isEmpty catches.
DrawingArea areaOf(double w, double h, const Json& p) {
    const double m = num(p, "margin");
    return {m, w - 2 * m, h - 2 * m};
}

bool isEmpty(const DrawingArea& a) {
    // Written as !(x > 0) so that a NaN size also counts as empty.
    return !(a.aw > 0) || !(a.ah > 0);
}

void checkListSize(std::size_t size) {
    // The check runs before each push, so it throws once a list already holds kPrimitiveBudget
    // entries and no list grows past that size.
    if (size >= kPrimitiveBudget) throw TooDense{};
}

// Collects guide lines clipped to the drawing area, in order; what misses it is dropped.
class Guides {
  public:
    explicit Guides(const DrawingArea& area) : a_(area) {}

    // The guard is stepped before clipping, so lines that fall outside the area still count; the
    // size check runs only for kept lines.
    void add(double x1, double y1, double x2, double y2, const char* kind) {
        guard_.step();
        const auto s = clipSegment(x1, y1, x2, y2, a_.m, a_.m, a_.m + a_.aw, a_.m + a_.ah);
        if (!s) return;
        checkListSize(lines_.size());
        lines_.push_back({s->x1, s->y1, s->x2, s->y2, kind});
    }

    // Traces the area's edges from the top-left corner around to it again, each edge lying on the
    // clip boundary.
    void addFrame() {
        const double m = a_.m, r = m + a_.aw, b = m + a_.ah;
        add(m, m, r, m, "frame");
        add(r, m, r, b, "frame");
        add(r, b, m, b, "frame");
        add(m, b, m, m, "frame");
    }

    // The rays of a vanishing point, carried `len` beyond it.
    void addFan(double px, double py, double n, double len) {
        for (const double theta : fanAngles(px, py, a_, n))
            add(px, py, px + len * std::cos(theta), py + len * std::sin(theta), "ray");
    }

    // Moves the list out, leaving this Guides empty, so call it once after all adds.
    std::vector<GuideSegment> take() { return std::move(lines_); }

  private:
    DrawingArea a_;
    std::vector<GuideSegment> lines_;
    // One guard per Guides, so its count covers every add of one build: fans, walls, grids and
    // frame.
    StepGuard guard_;
};

Line lineOf(const GuideSegment& s) {
    return makeLine(s.x1, s.y1, s.x2, s.y2);
}

// Every horizon here is drawn in the grid color at 0.4 opacity with horizonDash.
Line horizonLine(Line l, const std::string& colGrid) {
    l.color = colGrid;
    l.opacity = 0.4;
    l.dash = horizonDash;
    return l;
}

Circle vpDot(double x, double y, const std::string& ink) {
    Circle c = makeCircle(x, y, 0.8);
    c.fill = ink;
    return c;
}

// ---- one point

Primitives buildPersp1(double w, double h, const Json& p, const std::string& ink, double) {
    const DrawingArea a = areaOf(w, h, p);
    if (isEmpty(a)) return {};
    const double m = a.m, right = m + a.aw, bottom = m + a.ah;
    const double vx = m + a.aw * num(p, "vpX"), vy = m + a.ah * num(p, "vpY");
    const double rays = num(p, "rays"), len = 4 * std::max(w, h);
    const std::string colGrid = text(p, "colGrid");
    Primitives out;
    StepGuard guard;  // rays of a vanishing point outside the area may miss it
    for (double i = 0; i < rays; ++i) {
        guard.step();
        // Ray i points (i + 0.5)/rays of a full turn from the right, so with an even count no ray
        // lies along the horizon: with 28 rays the first is at about 6.4°.
        const double theta = (i + 0.5) / rays * kTwoPi;
        if (auto s = clipSegment(vx, vy, vx + len * std::cos(theta), vy + len * std::sin(theta), m,
                                 m, right, bottom))
            emit(out, makeLine(s->x1, s->y1, s->x2, s->y2));
    }
    // Depth lines and horizon are not clipped: the handle keeps the vanishing point inside.
    const double count = num(p, "depthCount"), tilt = num(p, "depthTilt");
    const auto depthLines = [&](double to) {
        // Depth lines cross the whole area width, placed from the horizon towards the edge; with
        // one line and tilt 2 it sits a quarter of the way.
        for (const double y : depthPositions(vy, to, count, tilt)) {
            Line l = makeLine(m, y, right, y);
            l.color = colGrid;
            l.opacity = 0.75;
            emit(out, std::move(l));
        }
    };
    // A floor needs the horizon above the bottom edge and a ceiling needs it below the top edge,
    // otherwise the range would be empty or inverted.
    if (on(p, "floor") && vy < bottom) depthLines(bottom);
    if (on(p, "ceiling") && vy > m) depthLines(m);
    if (on(p, "horizon")) emit(out, horizonLine(makeLine(m, vy, right, vy), colGrid));
    if (on(p, "border")) {
        Rect r = makeRect(m, m, a.aw, a.ah);
        r.stroke = text(p, "colBorder");
        emit(out, std::move(r));
    }
    emit(out, vpDot(vx, vy, ink));
    return out;
}

double estimatePersp1(double w, double h, const Json& p) {
    if (isEmpty(areaOf(w, h, p))) return 0;
    // Rays, floor and ceiling depth lines, horizon, border and the vanishing point.
    return counting::below(num(p, "rays")) + 2 * counting::upTo(num(p, "depthCount")) + 3;
}

Primitives buildPersp1Room(double w, double h, const Json& p, const std::string& ink, double) {
    const auto room = roomSegments(w, h, p);
    if (!room) return {};
    const std::string colGrid = text(p, "colGrid"), colBorder = text(p, "colBorder");
    Primitives out;
    for (const GuideSegment& s : room->lines)
        emit(out, roomPrimitive(s, ink, colGrid, colBorder));
    // roomSegments reports whether the vanishing point is inside the area; the dot is drawn only
    // then.
    if (room->vpInside) emit(out, vpDot(room->vx, room->vy, ink));
    return out;
}

double estimatePersp1Room(double w, double h, const Json& p) {
    if (isEmpty(areaOf(w, h, p))) return 0;
    const double n = num(p, "gridCount");
    // Horizon and surfaces are counted from the toggles alone, though the build may skip them or
    // clip lines away, so this is an upper count.
    double surfaces = 0;
    for (const char* surface : {"floor", "ceiling", "leftWall", "rightWall"})
        surfaces += on(p, surface) ? 1 : 0;
    // Back wall, corners, frame and horizon; the surfaces' grids; the back wall's; the dot.
    return 13 + surfaces * (counting::below(n) + counting::upTo(n)) +
           (on(p, "backWall") ? 2 * counting::upTo(n) : 0) + 1;
}

// vpX and vpY are fractions of the drawing area; dragVp inverts this mapping.
std::vector<Handle> vpHandles(const Json& p, double w, double h) {
    const double m = num(p, "margin");
    return {{"vp", m + (w - 2 * m) * num(p, "vpX"), m + (h - 2 * m) * num(p, "vpY"), "VP"}};
}

// The vanishing point follows the pointer as fractions of the area, held within [lo, hi].
Json dragVp(const Json& p, double x, double y, double w, double h, double lo, double hi) {
    const DrawingArea a = areaOf(w, h, p);
    if (isEmpty(a)) return p;
    Json out = p;
    // With margin 15 on a 210-wide page the area is 180 wide, so a pointer at x = 105 gives vpX =
    // 0.5.
    out["vpX"] = clamp((x - a.m) / a.aw, lo, hi);
    out["vpY"] = clamp((y - a.m) / a.ah, lo, hi);
    return out;
}

Json setPersp1Handle(const Json& p, const std::string&, double x, double y, double w, double h) {
    return dragVp(p, x, y, w, h, 0, 1);
}

Json setPersp1RoomHandle(const Json& p, const std::string&, double x, double y, double w,
                         double h) {
    // Holding the point within 10–90 % of the area keeps the back wall's centre off the area's
    // edge.
    return dragVp(p, x, y, w, h, 0.1, 0.9);
}

// ---- two and three points

Line pointPrimitive(const GuideSegment& s, const std::string& colGrid, const std::string& colBorder,
                    double weight) {
    // Leading edges and ticks are heavier than the given weight; rays keep makeLine's defaults;
    // the frame takes the border color.
    Line l = lineOf(s);
    if (s.kind == "horizon") return horizonLine(l, colGrid);
    if (s.kind == "leading") {
        l.opacity = 0.85;
        l.weight = weight * 1.4;
    } else if (s.kind == "tick") {
        l.opacity = 0.9;
        l.weight = weight * 1.2;
    } else if (s.kind == "frame") {
        l.color = colBorder;
    }
    return l;
}

Primitives pointPrimitives(const std::optional<std::vector<GuideSegment>>& segments, const Json& p,
                           double weight) {
    Primitives out;
    if (!segments) return out;
    const std::string colGrid = text(p, "colGrid"), colBorder = text(p, "colBorder");
    for (const GuideSegment& s : *segments)
        emit(out, pointPrimitive(s, colGrid, colBorder, weight));
    return out;
}

Primitives buildPersp2(double w, double h, const Json& p, const std::string&, double weight) {
    return pointPrimitives(twoPointSegments(w, h, p), p, weight);
}

// Two fans or the rays through the leading edge, its ticks, the horizon and the frame.
double estimatePersp2(double w, double h, const Json& p) {
    if (isEmpty(areaOf(w, h, p))) return 0;
    // The leading-edge case is the larger: 2n rays, n ticks, the edge, the horizon and 4 frame
    // edges give 3n + 6, against 2n + 5 for two fans.
    return 3 * counting::below(num(p, "rays")) + 6;
}

Primitives buildPersp3(double w, double h, const Json& p, const std::string&, double weight) {
    return pointPrimitives(threePointSegments(w, h, p), p, weight);
}

double estimatePersp3(double w, double h, const Json& p) {
    if (isEmpty(areaOf(w, h, p))) return 0;
    // Three fans of n rays, the horizon and 4 frame edges give 3n + 5.
    return 3 * counting::below(num(p, "rays")) + 5;
}

double horizonY(const Json& p, double h) {
    const double m = num(p, "margin");
    // horizonY is a fraction of the area height and may lie outside [0, 1].
    return m + (h - 2 * m) * num(p, "horizonY");
}

std::vector<Handle> persp2Handles(const Json& p, double w, double h) {
    const double hy = horizonY(p, h);
    // Unlike the one-point handle, vpLX and vpRX are fractions of the full page width, so the
    // defaults −0.4 and 1.4 put both points off the page.
    return {{"vpL", num(p, "vpLX") * w, hy, "VPL"}, {"vpR", num(p, "vpRX") * w, hy, "VPR"}};
}

std::vector<Handle> persp3Handles(const Json& p, double w, double h) {
    auto handles = persp2Handles(p, w, h);
    handles.push_back({"vpV", num(p, "vpVX") * w, num(p, "vpVY") * h, "VPV"});
    return handles;
}

// The horizon vanishing points share the horizon: dragging either moves both vertically,
// at most half an area height beyond the area.
Json setPersp2Handle(const Json& p, const std::string& key, double x, double y, double w,
                     double h) {
    // Any other key, or an area without height, leaves the params unchanged.
    if (key != "vpL" && key != "vpR") return p;
    const double m = num(p, "margin"), ah = h - 2 * m;
    if (!(ah > 0)) return p;
    Json out = p;
    out[key == "vpL" ? "vpLX" : "vpRX"] = x / w;
    // With margin 15 on a 297 page (area 267), y = 0 gives −0.056, which is kept, and y = −200
    // gives about −0.81, which is held at −0.5; x is not clamped.
    out["horizonY"] = clamp((y - m) / ah, -0.5, 1.5);
    return out;
}

Json setPersp3Handle(const Json& p, const std::string& key, double x, double y, double w,
                     double h) {
    // The vertical point is stored as page fractions without clamping.
    if (key != "vpV") return setPersp2Handle(p, key, x, y, w, h);
    Json out = p;
    out["vpVX"] = x / w;
    out["vpVY"] = y / h;
    return out;
}

// Shared by all four perspective templates.
ParamSchema marginSlider() {
    return slider("margin", "Margin", 0, 40, 1, "mm");
}

}  // namespace

std::vector<double> depthPositions(double a, double b, double n, double e) {
    std::vector<double> out;
    for (double s = 1; s <= n; ++s) {
        checkListSize(out.size());
        // s runs 1..n over n + 1 equal parts, so the ends a and b themselves are not produced; n =
        // 3 with e = 1 gives a quarter, half and three quarters of the way.
        out.push_back(a + (b - a) * std::pow(s / (n + 1), e));
    }
    return out;
}

std::vector<double> recessionFractions(double n, double e) {
    std::vector<double> out;
    for (double r = 0; r < n; ++r) {
        checkListSize(out.size());
        // For e > 0 the first value is 0 and 1 is never reached: n = 4 with e = 2 gives 0, 0.0625,
        // 0.25 and 0.5625.
        out.push_back(std::pow(r / n, e));
    }
    return out;
}

// Lays out a box room around the vanishing point in this order: the back wall, four corner lines
// from the area's corners to the back wall's, the frame, the horizon, then grids on the enabled
// surfaces.
std::optional<RoomSegments> roomSegments(double w, double h, const Json& p) {
    const DrawingArea a = areaOf(w, h, p);
    if (isEmpty(a)) return std::nullopt;
    const double m = a.m, aw = a.aw, ah = a.ah, right = m + aw, bottom = m + ah;
    RoomSegments room;
    const double vx = m + aw * num(p, "vpX"), vy = m + ah * num(p, "vpY");
    const double size = num(p, "size");
    // The back wall is centred on the vanishing point, in the area's proportions.
    const double bw = aw * size, bh = ah * size, bx = vx - bw / 2, by = vy - bh / 2;
    const double n = num(p, "gridCount"), e = num(p, "gridTilt");
    Guides g(a);

    g.add(bx, by, bx + bw, by, "wall");
    g.add(bx + bw, by, bx + bw, by + bh, "wall");
    g.add(bx + bw, by + bh, bx, by + bh, "wall");
    g.add(bx, by + bh, bx, by, "wall");
    g.add(m, m, bx, by, "wall");
    g.add(right, m, bx + bw, by, "wall");
    g.add(right, bottom, bx + bw, by + bh, "wall");
    g.add(m, bottom, bx, by + bh, "wall");
    g.addFrame();
    if (on(p, "horizon")) g.add(m, vy, right, vy, "horizon");

    // Floor and ceiling: cross lines between the corner lines, then lines from the area's
    // edge to the back wall's.
    const auto horizontalSurface = [&](double g0, double g1) {
        // g0 is the back wall's edge and g1 the area's. Each cross line ends on the two corner
        // lines, so f = 0 lies on the back wall's edge. The second loop joins evenly spaced points
        // on both edges, t = 1/7 … 6/7 for n = 6.
        for (const double f : recessionFractions(n, e)) {
            const double y = g0 + (g1 - g0) * f;
            g.add(bx + (m - bx) * f, y, bx + bw + (right - (bx + bw)) * f, y, "grid");
        }
        for (double k = 1; k <= n; ++k) {
            const double t = k / (n + 1);
            g.add(m + aw * t, g1, bx + bw * t, g0, "grid");
        }
    };
    const auto verticalSurface = [&](double g0, double g1) {
        // The same for side walls with x and y swapped, so the cross lines run vertically between
        // the top and bottom corner lines.
        for (const double f : recessionFractions(n, e)) {
            const double x = g0 + (g1 - g0) * f;
            g.add(x, by + (m - by) * f, x, by + bh + (bottom - (by + bh)) * f, "grid");
        }
        for (double k = 1; k <= n; ++k) {
            const double t = k / (n + 1);
            g.add(g1, m + ah * t, g0, by + bh * t, "grid");
        }
    };
    // A surface is drawn only when the back wall leaves room before that area edge, so a back wall
    // reaching past an edge skips it.
    if (on(p, "floor") && by + bh < bottom) horizontalSurface(by + bh, bottom);
    if (on(p, "ceiling") && by > m) horizontalSurface(by, m);
    if (on(p, "leftWall") && bx > m) verticalSurface(bx, m);
    if (on(p, "rightWall") && bx + bw < right) verticalSurface(bx + bw, right);
    if (on(p, "backWall")) {
        for (double k = 1; k <= n; ++k) {
            const double t = k / (n + 1);
            g.add(bx + bw * t, by, bx + bw * t, by + bh, "grid");
            g.add(bx, by + bh * t, bx + bw, by + bh * t, "grid");
        }
    }

    room.lines = g.take();
    room.vx = vx;
    room.vy = vy;
    // Tested on the unclipped position, since the dot is not a segment and Guides never sees it.
    room.vpInside = m <= vx && vx <= right && m <= vy && vy <= bottom;
    return room;
}

Line roomPrimitive(const GuideSegment& s, const std::string& ink, const std::string& colGrid,
                   const std::string& colBorder) {
    Line l = lineOf(s);
    // Grid lines take the grid color at 0.7 opacity, the frame takes the border color, and walls
    // and corner lines take the ink.
    if (s.kind == "horizon") return horizonLine(l, colGrid);
    if (s.kind == "grid") {
        l.color = colGrid;
        l.opacity = 0.7;
    } else if (s.kind == "frame") {
        l.color = colBorder;
    } else {
        l.color = ink;
    }
    return l;
}

std::vector<double> fanAngles(double px, double py, const DrawingArea& a, double n) {
    const double m = a.m, right = m + a.aw, bottom = m + a.ah;
    // A point inside the area, edges included, gets n rays round the full circle with a half-step
    // offset, as in buildPersp1.
    const bool inside = m <= px && px <= right && m <= py && py <= bottom;
    double start = 0, span = kTwoPi;
    if (!inside) {
        std::array<double, 4> c = {std::atan2(m - py, m - px), std::atan2(m - py, right - px),
                                   std::atan2(bottom - py, right - px),
                                   std::atan2(bottom - py, m - px)};
        // atan2 gives values in (−π, π], so the corner directions are wrapped into [0, 2π) before
        // sorting.
        for (double& v : c)
            v = std::fmod(v + kTwoPi, kTwoPi);
        // Non-finite positions can make a direction NaN: order those last, consistently.
        std::sort(c.begin(), c.end(),
                  [](double x, double y) { return x < y || (!std::isnan(x) && std::isnan(y)); });
        // The area is seen under the whole circle less its widest gap between corners.
        double gap = kTwoPi - c[3] + c[0];
        start = c[0];
        for (int k = 0; k < 3; ++k) {
            if (c[k + 1] - c[k] > gap) {
                gap = c[k + 1] - c[k];
                start = c[k + 1];
            }
        }
        span = kTwoPi - gap;
    }
    std::vector<double> out;
    for (double k = 0; k < n; ++k) {
        checkListSize(out.size());
        out.push_back(inside ? (k + 0.5) / n * kTwoPi : start + span * (k + 0.5) / n);
    }
    return out;
}

std::optional<std::vector<GuideSegment>> twoPointSegments(double w, double h, const Json& p) {
    const DrawingArea a = areaOf(w, h, p);
    if (isEmpty(a)) return std::nullopt;
    const double m = a.m, aw = a.aw, ah = a.ah;
    // The vanishing points sit on the horizon at fractions of the page width. len is 10·max(w, h)
    // because they usually lie off the page.
    const double lx = w * num(p, "vpLX"), rx = w * num(p, "vpRX");
    const double hy = m + ah * num(p, "horizonY");
    const double n = num(p, "rays"), len = 10 * std::max(w, h);
    const bool leading = on(p, "leadingEdge");
    const double ex = m + aw * num(p, "leadingEdgeX");
    Guides g(a);
    if (leading) {
        // Each pair of rays passes through one point of the edge, from the top down.
        for (double j = 0; j < n; ++j) {
            const double ey = m + ah * (j + 0.5) / n;
            for (const double vpx : {lx, rx}) {
                const double dx = ex - vpx, dy = ey - hy;
                // d runs from the vanishing point to the mark on the edge, and the segment goes
                // from vp − len·d to vp + len·d. It therefore passes through both points, and its
                // length scales with |d|.
                g.add(vpx - len * dx, hy - len * dy, vpx + len * dx, hy + len * dy, "ray");
            }
        }
        g.add(ex, m, ex, m + ah, "leading");
    } else {
        g.addFan(lx, hy, n, len);
        g.addFan(rx, hy, n, len);
    }
    if (on(p, "horizon")) g.add(m, hy, m + aw, hy, "horizon");
    if (leading && on(p, "tickMarks")) {
        // The tick half-length is 1.2 % of the area width (2.16 on a 180-wide area), set at the
        // heights where the ray pairs cross the edge.
        const double t = aw * 0.012;
        for (double j = 0; j < n; ++j) {
            const double y = m + ah * (j + 0.5) / n;
            g.add(ex - t, y, ex + t, y, "tick");
        }
    }
    g.addFrame();
    return g.take();
}

std::optional<std::vector<GuideSegment>> threePointSegments(double w, double h, const Json& p) {
    const DrawingArea a = areaOf(w, h, p);
    if (isEmpty(a)) return std::nullopt;
    const double m = a.m;
    const double hy = m + a.ah * num(p, "horizonY");
    const double n = num(p, "rays"), len = 10 * std::max(w, h);
    Guides g(a);
    g.addFan(w * num(p, "vpLX"), hy, n, len);
    g.addFan(w * num(p, "vpRX"), hy, n, len);
    // The third point uses page fractions for both coordinates; all three fans share n and len.
    g.addFan(w * num(p, "vpVX"), h * num(p, "vpVY"), n, len);
    if (on(p, "horizon")) g.add(m, hy, m + a.aw, hy, "horizon");
    g.addFrame();
    return g.take();
}

Template persp1Template() {
    Template t;
    t.id = t.icon = "persp1";
    t.label = "1-point";
    t.category = "perspective";
    t.defaultParams = {{"margin", 15},
                       {"rays", 28},
                       {"horizon", 1},
                       {"border", 1},
                       {"floor", 1},
                       {"ceiling", 1},
                       {"depthCount", 8},
                       {"depthTilt", 2.2},
                       {"colGrid", defaultGuideColor},
                       {"colBorder", defaultGuideColor},
                       {"vpX", 0.5},
                       {"vpY", 0.5}};
    t.paramSchema = {marginSlider(),
                     slider("rays", "Rays", 4, 72, 2),
                     toggle("horizon", "Horizon line"),
                     toggle("border", "Area border"),
                     toggle("floor", "Depth lines (floor)"),
                     toggle("ceiling", "Depth lines (ceiling)"),
                     slider("depthCount", "Depth lines", 1, 20, 1),
                     slider("depthTilt", "Perspective intensity", 1, 4, 0.1),
                     color("colGrid", "Grid color"),
                     color("colBorder", "Border color")};
    t.build = buildPersp1;
    t.estimate = estimatePersp1;
    t.handles = vpHandles;
    // Handles keep the vanishing point inside the area, so build skips clipping the depth lines
    // and horizon.
    t.setHandle = setPersp1Handle;
    return t;
}

Template persp1RoomTemplate() {
    Template t;
    t.id = t.icon = "persp1Room";
    t.label = "Room 1-point";
    t.category = "perspective";
    // Ceiling and wall grids start off, so the default room shows the floor grid besides the
    // walls, frame and horizon.
    t.defaultParams = {{"margin", 15},
                       {"size", 0.55},
                       {"horizon", 1},
                       {"floor", 1},
                       {"ceiling", 0},
                       {"leftWall", 0},
                       {"rightWall", 0},
                       {"backWall", 0},
                       {"gridCount", 6},
                       {"gridTilt", 2},
                       {"colGrid", defaultGuideColor},
                       {"colBorder", defaultGuideColor},
                       {"vpX", 0.5},
                       {"vpY", 0.5}};
    t.paramSchema = {marginSlider(),
                     slider("size", "Size", 0.15, 0.9, 0.02, "%"),
                     toggle("horizon", "Horizon line"),
                     toggle("floor", "Floor grid"),
                     toggle("ceiling", "Ceiling grid"),
                     toggle("leftWall", "Left wall grid"),
                     toggle("rightWall", "Right wall grid"),
                     toggle("backWall", "Back wall grid"),
                     slider("gridCount", "Subdivisions", 1, 15, 1),
                     slider("gridTilt", "Perspective intensity", 1, 4, 0.1),
                     color("colGrid", "Grid color"),
                     color("colBorder", "Border color")};
    t.build = buildPersp1Room;
    t.estimate = estimatePersp1Room;
    t.handles = vpHandles;
    t.setHandle = setPersp1RoomHandle;
    return t;
}

Template persp2Template() {
    Template t;
    t.id = t.icon = "persp2";
    t.label = "2-point";
    t.category = "perspective";
    // leadingEdge starts off, so the default build draws two fans.
    t.defaultParams = {{"margin", 15},
                       {"rays", 22},
                       {"horizon", 1},
                       {"leadingEdge", 0},
                       {"leadingEdgeX", 0.5},
                       {"tickMarks", 0},
                       {"colGrid", defaultGuideColor},
                       {"colBorder", defaultGuideColor},
                       {"vpLX", -0.4},
                       {"vpRX", 1.4},
                       {"horizonY", 0.5}};
    t.paramSchema = {
        marginSlider(),
        slider("rays", "Rays / VP", 4, 50, 2),
        toggle("horizon", "Horizon line"),
        toggle("leadingEdge", "Leading edge"),
        withShowIf(slider("leadingEdgeX", "Edge position", 0, 1, 0.01, "%"), "leadingEdge"),
        toggle("tickMarks", "Edge ticks", "leadingEdge"),
        color("colGrid", "Grid color"),
        color("colBorder", "Border color")};
    t.build = buildPersp2;
    t.estimate = estimatePersp2;
    t.handles = persp2Handles;
    t.setHandle = setPersp2Handle;
    return t;
}

Template persp3Template() {
    Template t;
    t.id = t.icon = "persp3";
    t.label = "3-point";
    t.category = "perspective";
    // The vertical point defaults below the page at vpVY 1.8, with the horizon at 0.35 of the area
    // height.
    t.defaultParams = {{"margin", 15},
                       {"rays", 16},
                       {"horizon", 1},
                       {"colGrid", defaultGuideColor},
                       {"colBorder", defaultGuideColor},
                       {"vpLX", -0.5},
                       {"vpRX", 1.5},
                       {"horizonY", 0.35},
                       {"vpVX", 0.5},
                       {"vpVY", 1.8}};
    t.paramSchema = {marginSlider(), slider("rays", "Rays / VP", 4, 40, 2),
                     toggle("horizon", "Horizon line"), color("colGrid", "Grid color"),
                     color("colBorder", "Border color")};
    t.build = buildPersp3;
    t.estimate = estimatePersp3;
    t.handles = persp3Handles;
    t.setHandle = setPersp3Handle;
    return t;
}

}  // namespace velmo
