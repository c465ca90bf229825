// Per-thread work buffers of the trace routines: each grows to the largest size asked of it
// and is reused, so routines copy only the live samples of their inputs and allocate nothing
// per trace once warmed up.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "formats/limits.h"

namespace tarvolin::work {

enum Buffer { kInput = 0, kInput2, kAux, kAux2, kAux3, kCount };

inline std::vector<double>& buffer(Buffer which, std::size_t size) {
  thread_local std::vector<double> buffers[kCount];
  auto& v = buffers[which];
  if (v.size() < size) v.resize(size);
  return v;
}

// A sample count limited to what a trace array holds.
inline int live_count(int n) { return std::clamp(n, 0, MAX_TRACE_SAMPLES); }

// Copies samples 1..n of a trace into a work buffer at the same indices (index 0 = 0).
inline const double* copy_live(Buffer which, const DATAREA& src, int n) {
  auto& v = buffer(which, std::size_t(n) + 1);
  v[0] = 0.0;
  std::copy(src.SWEEP.begin() + 1, src.SWEEP.begin() + 1 + n, v.begin() + 1);
  return v.data();
}

}  // namespace tarvolin::work
