// Gains and amplitude routines.
#include "processing/gains.h"

#include <cmath>
#include <cstdlib>

#include "processing/trace_kernels.h"
#include "processing/work_buffers.h"

namespace tarvolin {

namespace {

// A running sum with an error-free transformation of every addition (Knuth's two-sum, no
// branches), so that a sliding window's sum stays as exact as one summed afresh, whatever the
// trace length.
struct RunningSum {
  double s = 0.0, c = 0.0;
  void add(double v) {
    const double t = s + v;
    const double bp = t - s;
    c += (s - (t - bp)) + (v - bp);
    s = t;
  }
  double value() const { return s + c; }
  void clear() { s = c = 0.0; }
};

}  // namespace

void AGC(int NCAMP, const DATAREA& IN_SIG, int LENWIN, DATAREA& OUT_SIG) {
  const int n = work::live_count(NCAMP);
  if (LENWIN <= 0 || n == 0) return;
  if (LENWIN % 2 == 0) LENWIN += 1;
  const int h = LENWIN / 2;
  const int istart = h + 1;
  const int iend = n - h;
  if (iend < istart) return;  // no full window fits
  const double* x = work::copy_live(work::kInput, IN_SIG, n);
  double* out = OUT_SIG.SWEEP.data();

  double total = 0.0;
  for (int i = 1; i <= n; ++i) total += std::fabs(x[i]);
  const double ampmed = total / double(n);

  // First window summed afresh, then slid one sample at a time.
  RunningSum s;
  int nonzero = 0;
  for (int i = 1; i <= istart + h; ++i) {
    s.add(std::fabs(x[i]));
    if (x[i] != 0.0) ++nonzero;
  }
  for (int k = istart; k <= iend; ++k) {
    if (k > istart) {
      const double leaving = x[k - h - 1], entering = x[k + h];
      if (leaving != 0.0) {
        --nonzero;
        s.add(-std::fabs(leaving));
      }
      if (entering != 0.0) {
        ++nonzero;
        s.add(std::fabs(entering));
      }
      if (nonzero == 0) s.clear();  // an all-zero window sums to exactly 0
    }
    const double rmslev = nonzero > 0 ? s.value() / double(nonzero) : 0.0;
    const double scalar = rmslev != 0.0 ? ampmed / rmslev : ampmed;
    out[k] = x[k] * scalar;
    if (k == istart)
      for (int i = 1; i < istart; ++i) out[i] = x[i] * scalar;
    if (k == iend)
      for (int i = iend + 1; i <= n; ++i) out[i] = x[i] * scalar;
  }
}

void TVG(const TraceState& state, double TVGSLOPE, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = work::live_count(state.NCAMP);
  for (int i = 1; i <= n; ++i) OUT_SIG.SWEEP[i] = double(i) * TVGSLOPE * IN_SIG.SWEEP[i];
}

void LINEAR(const TraceState& state, int NSAMPLE, double LINGAIN, const DATAREA& IN_SIG,
            DATAREA& OUT_SIG) {
  const int n = work::live_count(NSAMPLE);
  const double full = double(state.FULLRANGE);
  for (int i = 1; i <= n; ++i) {
    const double v = IN_SIG.SWEEP[i] * LINGAIN;
    if (std::fabs(v) < full)
      OUT_SIG.SWEEP[i] = v;
    else
      OUT_SIG.SWEEP[i] = v > 0.0 ? full : -full;  // the sign of the product, not of the sample
  }
}

void NORMALIZE(int NCAMP, double MINVAL, double MAXVAL, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  kernels::normalize(work::live_count(NCAMP), MINVAL, MAXVAL, IN_SIG.SWEEP.data(),
                     OUT_SIG.SWEEP.data());
}

void DEBIAS(int NCAMP, const DATAREA& INP_SIG, DATAREA& OUTP_SIG) {
  kernels::debias(work::live_count(NCAMP), INP_SIG.SWEEP.data(), OUTP_SIG.SWEEP.data());
}

void ABS_VALUE(const TraceState& state, int, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = work::live_count(state.NCAMP);
  for (int i = 1; i <= n; ++i) OUT_SIG.SWEEP[i] = std::fabs(IN_SIG.SWEEP[i]);
}

void DERIVATIVE(const TraceState& state, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = work::live_count(state.NCAMP);
  // Ascending: sample i+1 is read before it is overwritten in an in-place call.
  for (int i = 1; i <= n - 1; ++i) OUT_SIG.SWEEP[i] = IN_SIG.SWEEP[i] - IN_SIG.SWEEP[i + 1];
}

void GRADIENT(const TraceState& state, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = work::live_count(state.NCAMP);
  for (int i = 1; i <= n - 2; ++i) {
    const double y0 = IN_SIG.SWEEP[i];
    const double y1 = IN_SIG.SWEEP[i + 1];
    const double m = y0 - y1;
    const double q = y1 * double(i) - y0 * double(i + 1);
    OUT_SIG.SWEEP[i] = m != 0.0 ? q * std::cos(std::atan(1.0 / m)) : q;
  }
}

void SPIKE_NOISE_FILTER(const TraceState& state, int, int THR, const DATAREA& INSIG,
                        DATAREA& OUTSIG) {
  const int n = work::live_count(state.NCAMP);
  const double thr = double(THR);
  for (int i = 1; i <= n; ++i) OUTSIG.SWEEP[i] = INSIG.SWEEP[i] < thr ? INSIG.SWEEP[i] : 0.0;
}

void RANDOM_NOISE_FILTER(const DATAREA&, DATAREA&) {}

}  // namespace tarvolin
