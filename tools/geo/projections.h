// Map projections of the current ellipsoid, selected by KPRJ:
//   1 Mercator, 2 transverse Mercator (UTM, Gauss-Boaga), 4 Cassini-Soldner,
//   5 Lambert conformal conic (one or two standard parallels), 8 stereographic (polar, oblique).
// Codes 3, 6, 7 and 9 (oblique Mercator, Albers, polyconic, azimuthal equal-area) get their
// constants from PrjPar but are not projected: no option selects them.
// Plane coordinates are scaled by K0 and offset by the false northing Cn0 and easting Ce0.
#pragma once

#include "tools/geo/geo_state.h"

namespace geo {

// Derives E, ED, the powers of e² and the constants of projection `code`. Returns false when
// the projection's parameters are degenerate (a Lambert cone that does not exist).
bool PrjPar(GeoState& g, int code);

// Projects φ, λ to northing N and easting E. Returns false, writing nothing, for a code that
// is not projected; returns false when the point has no finite image (or its iteration does
// not settle).
bool GeoPrj(const GeoState& g, int code, double phi, double lam, double& N, double& E);

// Inverts northing N and easting E to φ, λ; false as for GeoPrj.
bool PrjGeo(const GeoState& g, int code, double N, double E, double& phi, double& lam);

}  // namespace geo
