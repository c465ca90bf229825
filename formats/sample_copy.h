// Copies of sample arrays in the hot paths, by 16-byte loads and stores. The C library's large
// copies take the processor's string-move instruction, which on some processors slows down many
// times when the two arrays lie a multiple of 4 KB apart, give or take a few bytes; these
// loops do not.
#pragma once

#include <cstddef>

#include "formats/limits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvolin {

// n doubles from src to dst, front to back: also right when dst lies before src in one array.
inline void copy_doubles(double* dst, const double* src, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= n; i += 8) {
    const __m128d a = _mm_loadu_pd(src + i), b = _mm_loadu_pd(src + i + 2);
    const __m128d c = _mm_loadu_pd(src + i + 4), d = _mm_loadu_pd(src + i + 6);
    _mm_storeu_pd(dst + i, a);
    _mm_storeu_pd(dst + i + 2, b);
    _mm_storeu_pd(dst + i + 4, c);
    _mm_storeu_pd(dst + i + 6, d);
  }
#endif
  for (; i < n; ++i) dst[i] = src[i];
}

// Samples first..last of `in` into the same places of `out` (a routine that leaves them as they
// are); nothing to do when the two are one trace or the range is empty.
inline void copy_samples(const DATAREA& in, DATAREA& out, int first, int last) {
  if (&in == &out || last < first) return;
  copy_doubles(out.SWEEP.data() + first, in.SWEEP.data() + first, std::size_t(last - first + 1));
}

}  // namespace tarvolin
