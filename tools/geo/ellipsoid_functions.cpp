// Radii of curvature and latitude functions.
#include "tools/geo/ellipsoid_functions.h"

#include <cmath>
#include <numbers>

namespace geo {

namespace {
constexpr double kPi = std::numbers::pi;
}

void set_eccentricity_powers(GeoState& g) {
  const double e2 = g.EC2;
  g.E = std::sqrt(e2);
  g.ED = g.E / 2.0;
  g.EC4 = e2 * e2;
  g.EC6 = g.EC4 * e2;
  g.EC8 = g.EC6 * e2;
  g.EC10 = g.EC8 * e2;
  g.EC12 = g.EC10 * e2;
  g.EC14 = g.EC12 * e2;
}

double Enne(const GeoState& g, double phi) {
  const double s = std::sin(phi);
  return g.SEQ / std::sqrt(1.0 - g.EC2 * s * s);
}

double Erre(const GeoState& g, double phi) {
  const double s = std::sin(phi);
  const double w2 = 1.0 - g.EC2 * s * s;
  return g.SEQ * (1.0 - g.EC2) / std::pow(w2, 1.5);
}

double Elle(const GeoState& g, double phi) {
  // Computed for |φ| and given the sign of φ, so that the south pole is as finite as the north.
  const double a = std::fabs(phi);
  const double es = g.E * std::sin(a);
  const double psi = std::log(std::tan(a / 2.0 + kPi / 4.0) * std::pow((1.0 - es) / (1.0 + es), g.ED));
  return phi < 0 ? -psi : psi;
}

double Chi(const GeoState& g, double phi) {
  const double es = g.E * std::sin(phi);
  return 2.0 * std::atan(std::tan(phi / 2.0 + kPi / 4.0) * std::pow((1.0 - es) / (1.0 + es), g.ED)) -
         kPi / 2.0;
}

double CfToQ(const GeoState& g, double phi) {
  const double s = std::sin(phi);
  const double es = g.E * s;
  return (1.0 - g.EC2) * (s / (1.0 - g.EC2 * s * s) - std::log((1.0 - es) / (1.0 + es)) / (2.0 * g.E));
}

double QToCf(const GeoState& g, double q) {
  double phi = std::asin(q / 2.0);
  for (int i = 0; i < kMaxIterations; ++i) {
    const double s = std::sin(phi);
    const double es = g.E * s;
    const double w = 1.0 - g.EC2 * s * s;
    const double next = phi + w * w / (2.0 * std::cos(phi)) *
                                  (q / (1.0 - g.EC2) - s / w + std::log((1.0 - es) / (1.0 + es)) / (2.0 * g.E));
    const bool done = !(std::fabs(next - phi) > kAngleTolerance);
    phi = next;
    if (done) break;
  }
  return phi;
}

double SiLat(const GeoState& g, double psi) {
  const double t = std::tanh(psi);
  const double u = t * t;
  const double c = t * (1.0 - u);
  const double t1 = 1.0;
  const double t2 = 1.0 - 5.0 * u / 3.0;
  const double t3 = 1.0 + u * (-4.0 + u * 16.0 / 5.0);
  const double t4 = 1.0 + u * (-7.0 + u * (188.0 / 15.0 - u * 2069.0 / 315.0));
  const double t5 = 1.0 + u * (-32.0 / 3.0 + u * (95.0 / 3.0 + u * (-11344.0 / 315.0 + u * 883.0 / 63.0)));
  const double t6 =
      1.0 + u * (-15.0 + u * (65.0 + u * (-37636.0 / 315.0 + u * (281107.0 / 2835.0 - u * 1594444.0 / 51975.0))));
  const double t7 =
      1.0 + u * (-20.0 + u * (353.0 / 3.0 +
                              u * (-13904.0 / 45.0 +
                                   u * (1157437.0 / 2835.0 + u * (-13841536.0 / 51975.0 + u * 2199332.0 / 32175.0)))));
  const double sum = g.EC2 * t1 + g.EC4 * t2 + g.EC6 * t3 + g.EC8 * t4 + g.EC10 * t5 + g.EC12 * t6 + g.EC14 * t7;
  return t + c * sum;
}

double Emme(const GeoState& g, double phi) {
  return g.SEQ * (g.P0 * phi - g.P2 * std::sin(2 * phi) + g.P4 * std::sin(4 * phi) - g.P6 * std::sin(6 * phi) +
                  g.P8 * std::sin(8 * phi));
}

double EmmeD(const GeoState& g, double phi) {
  return g.P0 - 2 * g.P2 * std::cos(2 * phi) + 4 * g.P4 * std::cos(4 * phi) - 6 * g.P6 * std::cos(6 * phi) +
         8 * g.P8 * std::cos(8 * phi);
}

double Conver(const GeoState& g, double phi, double dlam) {
  const double ep2 = g.EC2 / (1.0 - g.EC2);
  const double c2 = std::cos(phi) * std::cos(phi);
  return dlam * std::sin(phi) * (1.0 + (dlam * dlam * c2 / 3.0) * (1.0 + 3.0 * ep2 * c2));
}

}  // namespace geo
