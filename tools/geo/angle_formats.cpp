// Angle format conversions.
#include "tools/geo/angle_formats.h"

#include <cmath>

namespace geo {

namespace {

// Rounds v to `decimals` places; a negative count leaves it as it is.
double round_to(double v, int decimals) {
  if (decimals < 0) return v;
  if (decimals > 12) decimals = 12;
  const double scale = std::pow(10.0, decimals);
  const double r = std::nearbyint(v * scale) / scale;
  return std::isfinite(r) ? r : v;
}

}  // namespace

double DmsD60(double x) {
  const double d = std::trunc(x / 10000.0);
  const double m = std::trunc((x - 10000.0 * d) / 100.0);
  const double s = x - 10000.0 * d - 100.0 * m;
  return d + m / 60.0 + s / 3600.0;
}

double DmhD60(double x) {
  const double d = std::trunc(x / 100.0);
  return d + (x - 100.0 * d) / 60.0;
}

double D60Dms(double x, int decimals) {
  const double sign = (x >= 0 || x == 0) ? 1.0 : -1.0;
  const double ax = std::fabs(x);
  double d = std::trunc(ax);
  const double f = (ax - d) * 60.0;
  double m = std::trunc(f);
  double s = round_to((f - m) * 60.0, decimals);
  if (s >= 60.0) {
    s = 0.0;
    m += 1.0;
  }
  if (m >= 60.0) {
    m = 0.0;
    d += 1.0;
  }
  return sign * (d * 10000.0 + m * 100.0 + s);
}

double D60Dmh(double x, int decimals) {
  const double sign = (x >= 0 || x == 0) ? 1.0 : -1.0;
  const double ax = std::fabs(x);
  double d = std::trunc(ax);
  double m = round_to((ax - d) * 60.0, decimals);
  if (m >= 60.0) {
    m = 0.0;
    d += 1.0;
  }
  return sign * (d * 100.0 + m);
}

double DegRad(double x, int code) {
  switch (code) {
    case 1: return DmsD60(x) * kDegToRad;
    case 2: return DmhD60(x) * kDegToRad;
    case 3: return x * kDegToRad;
    case 4: return x * 0.9 * kDegToRad;
    case 5: return DmsD60(x) * kDegToRad * 15.0;
    default: return x;
  }
}

double RadDeg(double x, int code, int decimals) {
  const double d = x * kRadToDeg;
  switch (code) {
    case 1: return D60Dms(d, decimals);
    case 2: return D60Dmh(d, decimals);
    case 3: return d;
    case 4: return d / 0.9;
    case 5: return D60Dms(d / 15.0, decimals);
    default: return x;
  }
}

double RadDeg(double x, int code) {
  if (code == 2) return D60Dmh(x * kRadToDeg);
  return RadDeg(x, code, 3);
}

double anglet(double value, int from, int to) { return RadDeg(DegRad(value, from), to); }

double dmin(double a, double b) { return a < b ? a : b; }
double dmax(double a, double b) { return a > b ? a : b; }

double monte_mario_meridian() { return DmsD60(122708.4) * kDegToRad; }

}  // namespace geo
