// Geocentric conversions and datum shifts.
#include "tools/geo/geocentric.h"

#include <cmath>
#include <numbers>

#include "tools/geo/angle_formats.h"
#include "tools/geo/ellipsoid_functions.h"

namespace geo {

// Turns latitude, longitude and height (radians and length units) into geocentric X, Y, Z and
// back, and moves positions between datums. brennet chains the two conversions, GeoXYZ on the
// source ellipsoid and XYZGeo on the target, with a linear step between, so SEQ and EC2 have to be
// switched before each call. MldSkj skips cartesian coordinates and adds small corrections
// computed from the SEQ and Effe in force.
void GeoXYZ(const GeoState& g, double phi, double lam, double h, double& X, double& Y, double& Z) {
  const double n = Enne(g, phi);
  X = (n + h) * std::cos(phi) * std::cos(lam);
  Y = (n + h) * std::cos(phi) * std::sin(lam);
  Z = (n * (1.0 - g.EC2) + h) * std::sin(phi);
}

bool XYZGeo(const GeoState& g, double X, double Y, double Z, double& phi, double& lam, double& h) {
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return false;
  const double p = std::hypot(X, Y);
  if (p == 0.0) {
    if (Z == 0.0) return false;
    const double b = g.SEQ * std::sqrt(1.0 - g.EC2);
    phi = Z > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    lam = std::atan2(Y, X);
    h = std::fabs(Z) - b;
    return true;
  }
  lam = std::atan2(Y, X);
  double f = std::atan(Z / p);
  // Fixed point of tan φ = (Z + N e² sin φ) / p, started from the geocentric latitude. If the
  // passes run out, the last value is used.
  for (int i = 0; i < kMaxIterations; ++i) {
    const double s = std::sin(f);
    const double next = std::atan((Z + Enne(g, f) * g.EC2 * s) / p);
    const bool done = !(std::fabs(next - f) > kAngleTolerance);
    f = next;
    if (done) break;
  }
  phi = f;
  // p cosφ + Z sinφ − a W: the same height as p / cosφ − N, without its loss of precision
  // near the poles.
  const double s = std::sin(f);
  h = p * std::cos(f) + Z * s - g.SEQ * std::sqrt(1.0 - g.EC2 * s * s);
  return true;
}

void brennet(GeoState& g, double phi, double lam, double h, double& phi2, double& lam2, double& h2) {
  g.SEQ = g.SEQON[0];
  g.EC2 = g.EC2ON[0];
  double x[3];
  GeoXYZ(g, phi, lam, h, x[0], x[1], x[2]);
  double y[3];
  for (int i = 0; i < 3; ++i) {
    y[i] = 0;
    // The translation comes off first, along the source axes; the differences are then scaled and
    // rotated.
    for (int j = 0; j < 3; ++j) y[i] += g.SM[j] * g.RM[i][j] * (x[j] - g.TM[j]);
  }
  g.SEQ = g.SEQON[1];
  g.EC2 = g.EC2ON[1];
  set_eccentricity_powers(g);
  // A point at the centre has no latitude, so the input position is handed back unshifted.
  if (!XYZGeo(g, y[0], y[1], y[2], phi2, lam2, h2)) {
    phi2 = phi;
    lam2 = lam;
    h2 = h;
  }
}

void MldSkj(const GeoState& g, double phi, double lam, double h, double& phi2, double& lam2, double& h2) {
  const double s1 = std::sin(4.84813681109536e-6);
  const double sp = std::sin(phi), cp = std::cos(phi), sl = std::sin(lam), cl = std::cos(lam);
  const double a = g.SEQ, f = g.Effe;
  const double term = a * g.DEffe + f * g.DSEQ;
  // s1 is the sine of one arc second: the quotient is in seconds, 3600 makes it degrees and
  // kDegToRad radians.
  phi2 = phi + (-g.DDX * sp * cl - g.DDY * sp * sl + g.DDZ * cp + term * std::sin(2 * phi)) /
                   (Erre(g, phi) * s1 * 3600.0) * kDegToRad;
  lam2 = lam + (-g.DDX * sl + g.DDY * cl) / (Enne(g, phi) * cp * s1 * 3600.0) * kDegToRad;
  h2 = h + g.DDX * cp * cl + g.DDY * cp * sl + g.DDZ * sp + term * sp * sp - g.DSEQ;
}

}  // namespace geo
