// POWER and ATAN2.
#include "processing/math_fun.h"

#include <cmath>
#include <numbers>

#include "formats/errors.h"

namespace tarvolin {

// Real-number helpers that test signs before calling the library, so log never receives a
// non-positive X.
double POWER(double X, double Y) {
  if (!(X > 0.0)) throw TarvolinError("Invalid floating point operation");
  return std::exp(std::log(X) * Y);
}

double ATAN2(double A1, double A2) {
  constexpr double pi = std::numbers::pi;
  if (A2 == 0.0) {
    if (A1 > 0.0) return pi / 2;
    if (A1 < 0.0) return -pi / 2;
    return 0.0;
  }
  if (A1 == 0.0) return A2 > 0.0 ? 0.0 : pi;
  const double r = std::atan(std::fabs(A1 / A2));
  if (A2 > 0.0) return A1 > 0.0 ? r : -r;
  // For A1 = 1 and A2 = -1, r is pi/4 and the result 3*pi/4.
  return A1 > 0.0 ? pi - r : r - pi;
}

}  // namespace tarvolin
