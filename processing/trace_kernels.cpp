// Inner loops of the trace routines.
#include "processing/trace_kernels.h"

#include <algorithm>
#include <cmath>

namespace tarvolin::kernels {

void crossauto(int lx, int ly, int lg, const double* x, const double* y, double* g) {
  if (lg <= 0) return;
  std::fill(g + 1, g + 1 + lg, 0.0);
  // Loop order j outer, i inner: every g[i] still receives its terms in increasing j, and
  // the inner loop is a plain multiply-add over contiguous samples.
  const int jmax = std::min(ly, lx);
  for (int j = 1; j <= jmax; ++j) {
    const double yj = y[j];
    const int imax = std::min(lg, lx - j + 1);  // i + j - 1 <= lx
    const double* xs = x + j - 1;
    for (int i = 1; i <= imax; ++i) g[i] += xs[i] * yj;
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

void convolve(int nx, const double* x, int nh, const double* h, int lenswp, double* out) {
  if (lenswp <= 0) return;
  std::fill(out + 1, out + 1 + lenswp, 0.0);
  // out[i+j-1] += x[i] * h[j-1], i outer and j inner, as the direct form adds them.
  for (int i = 1; i <= nx; ++i) {
    const int jmax = std::min(nh, lenswp - i + 1);
    if (jmax <= 0) break;
    const double xi = x[i];
    double* o = out + i;
    for (int j = 0; j < jmax; ++j) o[j] += xi * h[j];
  }
}

}  // namespace tarvolin::kernels
