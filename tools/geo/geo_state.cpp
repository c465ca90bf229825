// The table of ellipsoids selectable with -E.
#include "tools/geo/geo_state.h"

namespace geo {

namespace {
// f is the double nearest to 1 / (inverse flattening); WGS84 is kept at 1/298.257224.
constexpr Ellipsoid kEllipsoids[] = {
    {'C', "Clarke 1880", 6378249.15, 0.003407561378699334},
    {'W', "WGS84", 6378137.0, 0.0033528106598350155},
    {'b', "Bessel 1841", 6377397.16, 0.0033427710903785016},
    {'c', "Clarke 1866", 6378206.4, 0.003390071835622197},
    {'i', "International 1924", 6378388.0, 0.003367003367003367},
    {'w', "WGS72", 6378135.0, 0.003352779454167505},
};
}  // namespace

std::optional<Ellipsoid> find_ellipsoid(char letter) {
  for (const Ellipsoid& e : kEllipsoids)
    if (e.letter == letter) return e;
  return std::nullopt;
}

}  // namespace geo
