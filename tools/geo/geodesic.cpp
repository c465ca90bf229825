// Sodano's inverse and direct geodesic solutions.
#include "tools/geo/geodesic.h"

#include <cmath>
#include <numbers>

namespace geo {

namespace {

// Solves the two geodesic problems by closed series on an auxiliary sphere: latitudes become
// reduced latitudes β, a spherical triangle is solved, and terms in the flattening correct its arc
// and longitude. GeoPol goes from two points to distance and azimuths, PolGeo from a point,
// distance and azimuth to the end point. Both read SEQ and Effe, which must describe the same
// ellipsoid, and both pass computed azimuths through reduce_azimuth.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// An azimuth reduced to [0, 2π), never −0.
double reduce_azimuth(double a) {
  // Handles one turn either way. A value such as -1e-20 becomes exactly 2π when the turn is added,
  // so the upper test has to follow.
  if (a < 0) a += kTwoPi;
  if (a >= kTwoPi) a -= kTwoPi;
  if (a < 0 || a == 0) a = 0.0;  // clears −0 and a value that rounded below 0
  return a;
}

}  // namespace

void GeoPol(const GeoState& g, double phi1, double lam1, double phi2, double lam2, double& s, double& az12,
            double& az21) {
  double L = lam2 - lam1;
  // Takes the short way round: from 179° to -179° the difference -358° becomes 2°. One turn is
  // enough while both longitudes lie within ±π.
  if (std::fabs(L) > kPi) L = L - kTwoPi * (L > 0 ? 1.0 : -1.0);
  if (phi1 == phi2 && L == 0.0) {
    s = 0;
    az12 = 0;
    az21 = kPi;
    return;
  }
  const double a = g.SEQ, f = g.Effe;
  const double b = a * (1.0 - f);
  const double beta1 = std::atan((1.0 - f) * std::tan(phi1));
  const double beta2 = std::atan((1.0 - f) * std::tan(phi2));
  const double s1 = std::sin(beta1), c1 = std::cos(beta1);
  const double s2 = std::sin(beta2), c2 = std::cos(beta2);
  const double A = s1 * s2, B = c1 * c2;
  const double n = (a - b) / (a + b);
  const double n2 = n * n, n3 = n2 * n;
  const double dphi = phi2 - phi1;
  // Stands for sin(β2 − β1), developed from dphi so that nearby latitudes do not lose digits in a
  // subtraction of two arc tangents.
  const double D = std::sin(dphi + 2.0 * std::sin(dphi) * ((n + n2 + n3) * A - (n - n2 + n3) * B));

  const double sinL2 = std::sin(L / 2.0);
  const double cosd = B * std::cos(L) + A;
  // Same as c1 s2 − s1 c2 cos L, but the half-angle form stays accurate for short lines.
  const double north0 = D + 2.0 * c2 * s1 * sinL2 * sinL2;
  const double east0 = c2 * std::sin(L);
  const double sind = std::sqrt(north0 * north0 + east0 * east0);
  // sind is a divisor from here on, so this exit must come first.
  if (sind == 0.0) {
    // Nothing separates the two points at double precision.
    s = 0;
    az12 = 0;
    az21 = kPi;
    return;
  }
  const double delta = std::atan2(sind, cosd);
  const double c = B * std::sin(L) / sind;
  // c is the cosine of the highest reduced latitude the great circle reaches, and m the square of
  // its sine.
  const double m = 1.0 - c * c;
  const double f2 = f * f;
  const double d2 = delta * delta;
  const double sc = sind * cosd;
  s = b * ((1.0 + f + f2) * delta + A * ((f + f2) * sind - (f2 / 2.0) * d2 / sind) -
           m * (((f + f2) / 2.0) * (delta + sc) - (f2 / 2.0) * d2 * cosd / sind) - A * A * (f2 / 2.0) * sc +
           m * m * ((f2 / 16.0) * (delta + sc) - (f2 / 2.0) * d2 * cosd / sind - (f2 / 8.0) * sc * cosd * cosd) +
           A * m * ((f2 / 2.0) * d2 / sind + (f2 / 2.0) * sind * cosd * cosd));
  // Longitude difference on the sphere. The azimuths need this one, not L, hence the new
  // half-angle sine below.
  const double lam = L + c * ((f + f2) * delta - A * ((f2 / 2.0) * sind + f2 * d2 / sind) +
                              m * (-(5.0 / 4.0) * f2 * delta + (f2 / 4.0) * sc + f2 * d2 * cosd / sind));
  const double sl2 = std::sin(lam / 2.0);
  az12 = reduce_azimuth(std::atan2(c2 * std::sin(lam), D + 2.0 * c2 * s1 * sl2 * sl2));
  // The added π turns the forward direction at point 2 into the back azimuth: for a line due south
  // atan2 gives π, the sum is 2π, and the reduction makes it 0.
  az21 = reduce_azimuth(std::atan2(c1 * std::sin(lam), D - 2.0 * c1 * s2 * sl2 * sl2) + kPi);
}

void PolGeo(const GeoState& g, double phi1, double lam1, double s, double az12, double& phi2, double& lam2,
            double& az21) {
  if (s == 0.0) {
    phi2 = phi1;
    lam2 = lam1;
    az21 = 0;
    return;
  }
  const double a = g.SEQ, f = g.Effe;
  const double b = a * (1.0 - f);
  const double ep2 = (a * a - b * b) / (b * b);
  const double ep4 = ep2 * ep2;
  const double beta1 = std::atan((1.0 - f) * std::tan(phi1));
  const double s1 = std::sin(beta1), c1 = std::cos(beta1);
  const double ca = std::cos(az12), sa = std::sin(az12);
  const double gg = c1 * ca, hh = c1 * sa;
  // First guess of the arc, as if the radius were b throughout; sig adds the series in the second
  // eccentricity.
  const double sig0 = s / b;
  const double ss0 = std::sin(sig0), cs0 = std::cos(sig0);
  const double K = 1.0 + (ep2 / 2.0) * s1 * s1;
  const double m = (1.0 - hh * hh) * K;
  const double a1 = K * (s1 * s1 * cs0 + gg * s1 * ss0);
  const double sig = sig0 + m * (-(ep2 / 4.0) * sig0 + (ep2 / 4.0) * ss0 * cs0) - a1 * (ep2 / 2.0) * ss0 +
                     a1 * a1 * (5.0 * ep4 / 8.0) * ss0 * cs0 +
                     m * m *
                         ((11.0 * ep4 / 64.0) * sig0 - (13.0 * ep4 / 64.0) * ss0 * cs0 -
                          (ep4 / 8.0) * sig0 * cs0 * cs0 + (5.0 * ep4 / 32.0) * ss0 * cs0 * cs0 * cs0) +
                     a1 * m * ((3.0 * ep4 / 8.0) * ss0 + (ep4 / 4.0) * sig0 * cs0 - (5.0 * ep4 / 8.0) * ss0 * cs0 * cs0);
  const double ssig = std::sin(sig), csig = std::cos(sig);
  az21 = reduce_azimuth(std::atan2(hh, gg * csig - s1 * ssig) + kPi);
  const double lam = std::atan2(ssig * sa, c1 * csig - s1 * ssig * ca);
  lam2 = lam1 + lam + hh * ((3.0 / 4.0) * m * (f * f * sig0 - f * f * ss0 * cs0) - f * sig0 + (3.0 / 2.0) * f * f * a1 * ss0);
  // One turn brings the result back within ±π, provided lam1 was there: 179° plus 2° becomes
  // -179°.
  if (lam2 > kPi) lam2 -= kTwoPi;
  if (lam2 < -kPi) lam2 += kTwoPi;
  const double t = gg * csig - s1 * ssig;
  const double cb2 = std::sqrt(t * t + hh * hh);
  const double zb = s1 * csig + gg * ssig;
  // atan2 keeps the pole (cos β2 = 0) finite where tan β2 would be infinite.
  const double beta2 = std::atan2(zb, cb2);
  // tan φ = tan β / (1 − f). This value only feeds the cosines of the last step.
  const double phi_first = std::atan2(zb, cb2 * (1.0 - f));
  const double n = (a - b) / (a + b);
  const double sl2 = std::sin(lam / 2.0);
  const double X = ssig * ca - 2.0 * sl2 * sl2 * s1 * cb2;
  // Built as phi1 plus a difference, with X equal to sin(β2 − β1), so a short line keeps its
  // precision.
  phi2 = phi1 + (beta2 - beta1) + 2.0 * X * ((n + n * n * n) * std::cos(phi1 + phi_first) + n * n * std::cos(phi_first - phi1));
}

}  // namespace geo
