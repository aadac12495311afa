#pragma once
// The basic templates: blank, grid, single and double ruled lines, dots.

#include "engine/template.hpp"

#include <string>
#include <vector>

namespace velmo {

Template blankTemplate();
Template gridTemplate();
Template lineSingleTemplate();
Template lineDoubleTemplate();
Template dotsTemplate();

// Layout of the "dots" lattice: up to nCols + 1 dots a row, nRows + 1 rows.
struct DotLattice {
    std::string mode;
    double mx = 0, my = 0;
    double innerW = 0, innerH = 0;
    double colStep = 0, rowStep = 0;
    double nCols = 0, nRows = 0;
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

DotLattice dotLattice(double w, double h, double margin, double spacing, const std::string& mode,
                      bool snap);
// Dot centres row by row from the top, each row left to right. Throws TooDense past the budget.
std::vector<Point> dotPoints(const DotLattice& lattice, bool border);

}  // namespace velmo
