// Inverse and direct geodesic problems on the current ellipsoid, by Sodano's non-iterative
// method (inverse to f², direct to e'⁴). Azimuths clockwise from north in [0, 2π).
#pragma once

#include "tools/geo/geo_state.h"

namespace geo {

// Distance s and azimuths α12 (at point 1) and α21 (at point 2) between two points.
// Coinciding points (also across the ±180° meridian) give s = 0, α12 = 0, α21 = π; the
// results are finite for every finite input.
void GeoPol(const GeoState& g, double phi1, double lam1, double phi2, double lam2, double& s, double& az12,
            double& az21);

// End point φ2, λ2 and back azimuth α21 of the geodesic of length s and azimuth α12 from φ1, λ1.
void PolGeo(const GeoState& g, double phi1, double lam1, double s, double az12, double& phi2, double& lam2,
            double& az21);

}  // namespace geo
