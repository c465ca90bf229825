// Conversion of a time product (ms x samples per ms) into a sample index or count by
// truncation toward zero, saturated to the 32-bit range so that absurd parameters cannot
// overflow; NaN gives 0.
#pragma once

#include <cmath>
#include <limits>

namespace tarvolin {

inline int trunc_to_int(double x) {
  if (std::isnan(x)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
  if (x <= lo) return std::numeric_limits<int>::min();
  if (x >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(x);  // truncates toward zero
}

// A sample count clamped to the samples a trace buffer holds (0..65532).
inline int clamp_count(long long n) {
  if (n < 0) return 0;
  if (n > 65532) return 65532;
  return static_cast<int>(n);
}

}  // namespace tarvolin
