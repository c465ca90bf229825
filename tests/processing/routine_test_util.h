// Small helpers of the routine tests: traces on the heap filled from a list.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "formats/limits.h"
#include "formats/trace_state.h"

namespace tarvolin::test {

inline std::unique_ptr<DATAREA> make_trace(std::initializer_list<double> v) {
  auto t = std::make_unique<DATAREA>();
  int i = 1;
  for (double d : v) t->SWEEP[i++] = d;
  return t;
}

inline std::unique_ptr<DATAREA> make_trace(const std::vector<double>& v) {
  auto t = std::make_unique<DATAREA>();
  for (std::size_t i = 0; i < v.size(); ++i) t->SWEEP[i + 1] = v[i];
  return t;
}

// Samples from..to (1-based, inclusive).
inline std::vector<double> slice(const DATAREA& t, int from, int to) {
  return std::vector<double>(t.SWEEP.begin() + from, t.SWEEP.begin() + to + 1);
}

inline std::unique_ptr<TraceState> make_state(int ncamp, double s_r = 20.0) {
  auto s = std::make_unique<TraceState>();
  s->NCAMP = ncamp;
  s->S_R = s_r;
  return s;
}

// A deterministic pseudo-random trace (LCG), amplitude within +-amp.
inline std::vector<double> noise(int n, double amp, unsigned seed = 12345) {
  std::vector<double> v(n);
  unsigned x = seed;
  for (auto& d : v) {
    x = x * 1664525u + 1013904223u;
    d = amp * (double(x >> 8) / double(1u << 24) * 2.0 - 1.0);
  }
  return v;
}

}  // namespace tarvolin::test
