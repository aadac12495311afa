#pragma once
// The grid templates: isometric, hexagonal, polar.

#include "engine/geometry.hpp"
#include "engine/template.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmo {

Template isoTemplate();
Template hexTemplate();
Template polarTemplate();

// An insertion-ordered set of segments. A segment and its reverse are the same, and
// two segments whose end points agree to 0.001 mm are the same: edges shared by two
// cells, or made identical by clipping, are drawn once. Throws TooDense once it would
// hold more segments than a page may draw.
class SegmentSet {
  public:
    void add(double x1, double y1, double x2, double y2);
    void add(const Segment& s) { add(s.x1, s.y1, s.x2, s.y2); }
    // Appends a segment that the caller knows no other segment of the set can equal (a
    // lattice edge away from every clipped piece), without looking it up.
    void addDistinct(const Segment& s);
    void reserve(std::size_t n) { order_.reserve(n); }
    // Room for `n` segments looked up by add() without the table growing on the way.
    void reserveLookups(std::size_t n);

    const std::vector<Segment>& segments() const { return order_; }
    std::size_t size() const { return order_.size(); }
    auto begin() const { return order_.begin(); }
    auto end() const { return order_.end(); }

  private:
    // Identities whose four thousandths lie below 2^50 live in an open-addressed table;
    // any other (coordinates past a thousand kilometres, from a file) in a node set. No
    // identity of one kind equals one of the other.
    using Key = std::array<long double, 4>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    using Small = std::array<std::int64_t, 4>;
    bool insertSmall(const Small& key);
    void grow(std::size_t size);  // a power of two
    void append(const Segment& s);

    std::vector<Small> table_;  // slots; the first element is kEmptySlot when free
    std::size_t used_ = 0;
    std::unordered_set<Key, KeyHash> wide_;
    std::vector<Segment> order_;
};

// Four lines around (x, y, w, h) in `colour`: top, right, bottom, left.
Primitives borderLines(double x, double y, double w, double h, const std::string& colour);

struct IsoLattice {
    double s = 0;
    double mx = 0, my = 0;
    double innerW = 0, innerH = 0;
    double colStep = 0, rowStep = 0;
    double nCols = 0, nRows = 0;
};

IsoLattice isoLattice(double w, double h, double margin, double s, bool snap);
SegmentSet isoSegments(const IsoLattice& lattice, const Json& params);

struct HexLattice {
    double r = 0;
    double mx = 0, my = 0;
    double innerW = 0, innerH = 0;
    double colStep = 0, rowStep = 0;
    double nCols = 0, nRows = 0;
    std::string orientation;  // "pointy"; anything else is flat
    bool snapped = false;
};

HexLattice hexLattice(double w, double h, double margin, double r, const std::string& orientation,
                      bool snap);
SegmentSet hexSegments(const HexLattice& lattice);

}  // namespace velmo
