// Inner loops of the trace routines.
#include "processing/trace_kernels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/sample_copy.h"

namespace tarvolin::kernels {

namespace {

constexpr int kBlock = 16;  // outputs computed side by side, one per vector lane

// Work buffer with `front` zeros, then src[1..n], then `back` zeros; returns a pointer p
// such that p[1..n] are the samples and p[1-front..0], p[n+1..n+back] the zeros.
const double* padded(const double* src, int n, int front, int back) {
  thread_local std::vector<double> buf;
  const std::size_t size = std::size_t(front) + std::size_t(n) + std::size_t(back) + 1;
  if (buf.size() < size) buf.resize(size);
  double* p = buf.data() + front;
  std::fill(buf.data(), p + 1, 0.0);
  copy_doubles(p + 1, src + 1, std::size_t(n));
  std::fill(p + 1 + n, buf.data() + size, 0.0);
  return p;
}

// result[u] := sum over k = 0..count-1 of row_k[u] * c_k, u = 0..kBlock-1, with
// row_k = base + k * step and c_k = c[k * cstep]: kBlock independent sums, one per lane,
// each added in the order of k.
inline void block_sums(const double* base, int step, const double* c, int cstep, int count,
                       double* __restrict result) {
#if defined(__SSE2__)
  __m128d a[kBlock / 2];
  for (auto& v : a) v = _mm_setzero_pd();
  for (int k = 0; k < count; ++k) {
    const __m128d ck = _mm_set1_pd(*c);
    for (int v = 0; v < kBlock / 2; ++v) a[v] = _mm_add_pd(a[v], _mm_mul_pd(_mm_loadu_pd(base + 2 * v), ck));
    base += step;
    c += cstep;
  }
  for (int v = 0; v < kBlock / 2; ++v) _mm_storeu_pd(result + 2 * v, a[v]);
#else
  double acc[kBlock] = {};
  for (int k = 0; k < count; ++k) {
    for (int u = 0; u < kBlock; ++u) acc[u] += base[u] * *c;
    base += step;
    c += cstep;
  }
  for (int u = 0; u < kBlock; ++u) result[u] = acc[u];
#endif
}

}  // namespace

void crossauto(int lx, int ly, int lg, const double* __restrict x, const double* __restrict y,
               double* __restrict g) {
  if (lg <= 0) return;
  lx = std::max(lx, 0);
  ly = std::max(ly, 0);
  // g[i] = sum_{j=1}^{ly} xp[i+j-1] y[j], with x zero-padded beyond lx: the padded terms add
  // exact zeros, so every g[i] is the direct sum in increasing j. Outputs are computed
  // kBlock at a time, one per lane, so no sum is reordered.
  const int jmax = std::min(ly, lx);
  const double* xp = padded(x, lx, 0, jmax + kBlock + lg);
  int i = 1;
  for (; i + kBlock - 1 <= lg; i += kBlock) {
    // Lane 0 has the most terms; the other lanes' extra ones read the zero padding.
    const int last = std::max(0, std::min(jmax, lx - i + 1));
    block_sums(xp + i, 1, y + 1, 1, last, g + i);
  }
  for (; i <= lg; ++i) {
    double acc = 0.0;
    const int last = std::min(jmax, lx - i + 1);
    for (int j = 1; j <= last; ++j) acc += xp[i + j - 1] * y[j];
    g[i] = acc;
  }
}

bool normalize(int n, double minval, double maxval, const double* in, double* out) {
  double ampmin = 0.0, ampmax = 0.0;
  for (int i = 1; i <= n; ++i) {
    ampmin = std::min(ampmin, in[i]);
    ampmax = std::max(ampmax, in[i]);
  }
  const double range = std::fabs(ampmin) + ampmax;
  if (range == 0.0) return false;
  const double scaler = std::fabs(minval) + maxval;
  for (int i = 1; i <= n; ++i) out[i] = scaler * in[i] / range;
  return true;
}

void debias(int n, const double* in, double* out) {
  if (n <= 0) return;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += in[i];
  const double mean = sum / double(n);
  for (int i = 1; i <= n; ++i) out[i] = in[i] - mean;
}

void convolve(int nx, const double* __restrict x, int nh, const double* __restrict h, int lenswp,
              double* __restrict out) {
  if (lenswp <= 0) return;
  nx = std::max(nx, 0);
  nh = std::max(nh, 0);
  // out[m] = sum over i of x[i] h[m-i] (h 0-based) in increasing i, as the direct form
  // out[i+j-1] += x[i] h[j-1] adds them: with x zero-padded on both sides that is the sum
  // over j = nh-1 down to 0 of h[j] xp[m-j]. Outputs kBlock at a time, one per lane.
  const double* xp = padded(x, nx, nh, lenswp + kBlock);
  int m = 1;
  for (; m + kBlock - 1 <= lenswp; m += kBlock) {
    if (nh > 0)
      block_sums(xp + m - (nh - 1), 1, h + nh - 1, -1, nh, out + m);
    else
      std::fill(out + m, out + m + kBlock, 0.0);
  }
  for (; m <= lenswp; ++m) {
    double acc = 0.0;
    for (int j = nh - 1; j >= 0; --j) acc += h[j] * xp[m - j];
    out[m] = acc;
  }
}

}  // namespace tarvolin::kernels
