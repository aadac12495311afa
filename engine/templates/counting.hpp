#pragma once
// Counting a build's loops without running them, for the estimates that refuse a page
// before it is built.

#include <cmath>
#include <limits>

namespace velmo::counting {

inline constexpr double kEndless = std::numeric_limits<double>::infinity();

// Passes of `for (x = start; x <= limit; x += step)`, or with `<`, and one more for the
// rounding of the running sum; endless when the loop would never stop.
inline double steps(double start, double limit, double step) {
    if (!(start <= limit)) return 0;
    if (std::isnan(step)) return 1;  // the sum turns NaN after the first pass
    if (!(step > 0) || start + step == start) return kEndless;
    return std::floor((limit - start) / step) + 2;
}

// Passes of `for (i = 0; i < n; ++i)`.
inline double below(double n) {
    return n > 0 ? std::ceil(n) : 0;
}

// Passes of `for (i = 1; i <= n; ++i)`.
inline double upTo(double n) {
    return n >= 1 ? std::floor(n) : 0;
}

}  // namespace velmo::counting
