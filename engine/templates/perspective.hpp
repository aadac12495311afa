#pragma once
// The perspective templates: one-point, room one-point, two-point and three-point, with
// their vanishing-point handles.

#include "engine/template.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmo {

Template persp1Template();
Template persp1RoomTemplate();
Template persp2Template();
Template persp3Template();

// A clipped guide line; its kind ("wall", "frame", "horizon", "grid", "ray", "leading",
// "tick") alone decides how it is drawn.
struct GuideSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string kind;
    bool operator==(const GuideSegment&) const = default;
};

// The area inside the page margin: from (m, m), aw wide and ah high.
struct DrawingArea {
    double m = 0, aw = 0, ah = 0;
};

// The lists below hold one value per line to draw; asking for more than a page may
// draw throws TooDense.

// n values strictly between a and b, from a towards b, crowding towards a as e grows.
std::vector<double> depthPositions(double a, double b, double n, double e);

// n values from 0 upwards, below 1, crowding towards 0 as e grows.
std::vector<double> recessionFractions(double n, double e);

struct RoomSegments {
    std::vector<GuideSegment> lines;
    double vx = 0, vy = 0;
    bool vpInside = false;
};

// The room's guide lines, clipped to the drawing area; nothing when the area is empty.
std::optional<RoomSegments> roomSegments(double w, double h, const Json& params);

Line roomPrimitive(const GuideSegment& segment, const std::string& ink, const std::string& colGrid,
                   const std::string& colBorder);

// The directions of the n rays of a vanishing point at (px, py): a full circle when it
// lies in the area, otherwise n equal slices of the angle under which it sees the area.
std::vector<double> fanAngles(double px, double py, const DrawingArea& area, double n);

std::optional<std::vector<GuideSegment>> twoPointSegments(double w, double h, const Json& params);
std::optional<std::vector<GuideSegment>> threePointSegments(double w, double h, const Json& params);

}  // namespace velmo
