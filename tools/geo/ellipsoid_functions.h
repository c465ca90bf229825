// Radii of curvature and latitude functions of the current ellipsoid (a = SEQ, e² = EC2,
// e = E, e/2 = ED, powers EC4..EC14): the building blocks of the map projections.
// Angles in radians, lengths in metres.
#pragma once

#include "tools/geo/geo_state.h"

namespace geo {

// Fills E, ED and the even powers EC4..EC14 from EC2.
void set_eccentricity_powers(GeoState& g);

double Enne(const GeoState& g, double phi);   // prime-vertical radius N
double Erre(const GeoState& g, double phi);   // meridian radius M
double Elle(const GeoState& g, double phi);   // isometric latitude ψ (odd in φ, finite at ±90°)
double Chi(const GeoState& g, double phi);    // conformal latitude χ
double CfToQ(const GeoState& g, double phi);  // authalic function q
double QToCf(const GeoState& g, double q);    // latitude of q, by iteration
double SiLat(const GeoState& g, double psi);  // sin φ of isometric latitude ψ, by series
double Emme(const GeoState& g, double phi);   // meridian arc with the coefficients P0..P8
double EmmeD(const GeoState& g, double phi);  // its derivative divided by a
double Conver(const GeoState& g, double phi, double dlam);  // meridian convergence

// Iterations stop at these changes, or after kMaxIterations passes.
inline constexpr double kAngleTolerance = 1e-15;   // radians
inline constexpr double kLengthTolerance = 1e-9;   // metres
inline constexpr int kMaxIterations = 100;

}  // namespace geo
