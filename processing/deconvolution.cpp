// Cross- and autocorrelation, Wiener deconvolution, the autocorrelation filter and de-chirping.
#include "processing/deconvolution.h"

#include <algorithm>
#include <memory>

#include "formats/sample_copy.h"
#include "processing/gains.h"
#include "processing/trace_kernels.h"
#include "processing/work_buffers.h"

namespace tarvolin {

// Correlates traces and derives filters from the result. The trace routines first copy their input
// into a work buffer, so a caller may pass one array as both input and output. DECONVOLUTION
// chains the Wiener steps: autocorrelation, NRMAUT for the scaled lags and the right-hand side,
// LEVINSON for the prediction coefficients, ERRPRF for the tap list, then convolution with the
// copied trace. Lag and coefficient vectors count from 1, with lag 0 at index 1, while the tap
// list counts from 0. AUTCORR_FILTER and DECHIRP instead add the autocorrelation itself to the
// filtered or plain trace.
void CROSSAUTO(int LX, int LY, int LG, const DATAREA& X, const DATAREA& Y, DATAREA& G) {
  const int lx = work::live_count(LX), ly = work::live_count(LY), lg = work::live_count(LG);
  const double* x = work::copy_live(work::kInput, X, lx);
  // One copy serves both inputs when they are the same area and X's copy is long enough; with LY
  // above LX, Y needs its own, longer copy.
  const double* y = &X == &Y && ly <= lx ? x : work::copy_live(work::kInput2, Y, ly);
  kernels::crossauto(lx, ly, lg, x, y, G.SWEEP.data());
}

int MIN0(int VAL1, int VAL2) { return VAL1 < VAL2 ? VAL1 : VAL2; }

bool NRMAUT(int NUMLAG, int LENGAP, double PREWHI, std::vector<double>& AUTFUN,
            std::vector<double>& GAMMA) {
  // A negative gap would read lags before lag 0 and write past the end of GAMMA.
  if (NUMLAG < 1 || LENGAP < 0 || AUTFUN.size() < std::size_t(NUMLAG) + 1 || AUTFUN[1] == 0.0) return false;
  // Starting at 2 keeps the divisor AUTFUN[1] intact until the next statement replaces it; a
  // PREWHI of 0.01 then makes the diagonal 1.01 against lags scaled to 1.
  for (int i = 2; i <= NUMLAG; ++i) AUTFUN[i] /= AUTFUN[1];
  AUTFUN[1] = 1.0 + PREWHI;
  // With NUMLAG 6 and LENGAP 2 the count is 4, and AUTFUN[3..6] become GAMMA[1..4]. A gap of
  // NUMLAG or more gives 0 and copies nothing.
  const int count = std::max(NUMLAG - LENGAP, 0);
  if (GAMMA.size() < std::size_t(count) + 1) GAMMA.resize(std::size_t(count) + 1);
  for (int j = LENGAP + 1; j <= NUMLAG; ++j) GAMMA[j - LENGAP] = AUTFUN[j];
  return true;
}

void LEVINSON(int LENOPD, const std::vector<double>& R, const std::vector<double>& G,
              std::vector<double>& A, double& E) {
  const int n = std::max(LENOPD, 0);
  A.assign(std::size_t(n) + 1, 0.0);
  E = 0.0;
  if (n == 0 || R.size() < std::size_t(n) + 1 || G.size() < std::size_t(n) + 1 || R[1] == 0.0) return;
  if (n == 1) {
    A[1] = G[1] / R[1];
    E = G[1] * G[1] / R[1];
    return;
  }
  // C and CBEF hold the auxiliary coefficients of the current and the previous order, ABEF the
  // previous filter. They outlive the call, so the assigns below must clear them each time.
  thread_local std::vector<double> C, CBEF, ABEF;
  C.assign(std::size_t(n) + 1, 0.0);
  CBEF.assign(std::size_t(n) + 1, 0.0);
  ABEF.assign(std::size_t(n) + 1, 0.0);

  // Order 2 in closed form.
  C[1] = R[2] / R[1];
  const double den = R[1] - C[1] * R[2];
  if (den == 0.0) {  // the order-1 solution is the best there is
    A[1] = G[1] / R[1];
    E = G[1] * G[1] / R[1];
    return;
  }
  A[2] = (G[2] - (G[1] / R[1]) * R[2]) / den;
  A[1] = G[1] / R[1] - C[1] * A[2];
  E = (G[2] - C[1] * G[1]) * A[2] + G[1] * G[1] / R[1];
  CBEF[1] = C[1];
  ABEF[1] = A[1];
  ABEF[2] = A[2];
  double EBEF = E;

  // Each pass raises the filter from order M to M + 1: CBEF enters with M - 1 values and ABEF with
  // M.
  for (int M = 2; M <= n - 1; ++M) {
    double cnum = 0.0, cden = 0.0;
    for (int i = 1; i <= M - 1; ++i) {
      cnum += CBEF[i] * R[i + 1];
      cden += CBEF[i] * R[M - i + 1];
    }
    const double den1 = R[1] - cden;
    if (den1 == 0.0) return;  // A keeps the order-M filter, the rest 0
    C[1] = (R[M + 1] - cnum) / den1;
    for (int i = 2; i <= M; ++i) C[i] = CBEF[i - 1] - C[1] * CBEF[M - i + 1];
    double anum = 0.0, aden = 0.0;
    for (int i = 1; i <= M; ++i) {
      anum += ABEF[i] * R[M - i + 2];
      aden += C[i] * R[M - i + 2];
    }
    const double den2 = R[1] - aden;
    if (den2 == 0.0) return;
    A[M + 1] = (G[M + 1] - anum) / den2;
    // A[M + 1] must be known first. The old coefficients come from ABEF, so overwriting A here
    // does not disturb the sum.
    for (int i = 1; i <= M; ++i) A[i] = ABEF[i] - C[i] * A[M + 1];
    double cg = 0.0;
    for (int i = 1; i <= M; ++i) cg += C[i] * G[i];
    E = (G[M + 1] - cg) * A[M + 1] + EBEF;
    std::copy(C.begin() + 1, C.begin() + 1 + M, CBEF.begin() + 1);
    std::copy(A.begin() + 1, A.begin() + 2 + M, ABEF.begin() + 1);
    EBEF = E;
  }
}

void ERRPRF(int LENGAP, int LENOPD, const std::vector<double>& A, int& LENFIL,
            std::vector<double>& FLTRSP) {
  const int gap = std::max(LENGAP, 1), opd = std::max(LENOPD, 0);
  // With gap 3 and two coefficients the list has 5 taps: 1, 0, 0, -A[1], -A[2].
  LENFIL = gap + opd;
  FLTRSP.assign(std::size_t(LENFIL), 0.0);
  FLTRSP[0] = 1.0;
  for (int i = 1; i <= opd; ++i) FLTRSP[std::size_t(gap + i - 1)] = std::size_t(i) < A.size() ? -A[i] : 0.0;
}

void DECONVOLUTION(const TraceState& state, int, int OPDLEN, int GAPLEN, double PREWHI,
                   const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = work::live_count(state.NCAMP);
  if (n == 0) return;
  int lenopd = OPDLEN;
  if (lenopd > 1024) lenopd = 1024;
  if (lenopd <= 1) lenopd = 128;
  int lengap = GAPLEN;
  // The sum is taken in 64 bits so that a huge gap cannot overflow. With 1000 samples, an operator
  // of 900 and a gap of 200 do not fit, and the gap becomes 1.
  if (lengap < 1 || (long long)lenopd + lengap > n) lengap = 1;
  const int numlag = lenopd + lengap;

  const double* x = work::copy_live(work::kAux, IN_SIG, n);
  thread_local std::vector<double> autfun, gamma, a, op;
  autfun.resize(std::size_t(numlag) + 1);
  kernels::crossauto(n, n, numlag, x, x, autfun.data());
  if (!NRMAUT(numlag, lengap, PREWHI, autfun, gamma)) {
    // Zero autocorrelation (an all-zero trace): nothing to deconvolve.
    copy_doubles(OUT_SIG.SWEEP.data() + 1, x + 1, std::size_t(n));
    return;
  }
  double e = 0.0;
  LEVINSON(lenopd, autfun, gamma, a, e);
  int lenfil = 0;
  ERRPRF(lengap, lenopd, a, lenfil, op);
  // Full convolution length, limited to the buffer: 1000 samples and 129 taps give 1128.
  const int lenswp = work::live_count(n + lenfil - 1);
  kernels::convolve(n, x, lenfil, op.data(), lenswp, OUT_SIG.SWEEP.data());
}

void AUTCORR_FILTER(FilterSlots& slots, const TraceState& state, int, int RATE, bool DESIGN,
                    const DATAREA& INSIG, DATAREA& OUTSIG) {
  const int rate = RATE < 1 ? 1 : RATE;
  const int n = work::live_count(state.NCAMP);
  const double* x = work::copy_live(work::kAux, INSIG, n);
  double* c = work::buffer(work::kAux2, std::size_t(n) + 1).data();
  kernels::crossauto(n, n, n, x, x, c);
  kernels::normalize(n, -1.0, 1.0, c, c);
  kernels::debias(n, c, c);

  thread_local std::unique_ptr<DATAREA> f_area = std::make_unique<DATAREA>();
  DATAREA& F = *f_area;
  const int factor = state.RESAMFACTOR < 1 ? 1 : state.RESAMFACTOR;
  const int nf = n / factor;
  constexpr int kLength = 32;
  filter_with_slot(slots, slots.autocorr, state.S_R, nf, INSIG, 300.0, 5000.0, kLength, DESIGN, F);
  // F survives between calls, so without this an earlier trace could show through. For n 1000 and
  // factor 4 the filter covers 250 + 32 samples, and clearing starts at 283.
  for (int i = nf + kLength + 1; i <= n; ++i) F.SWEEP[i] = 0.0;  // past what the filter wrote
  double* f = F.SWEEP.data();
  kernels::normalize(n, -1.0, 1.0, f, f);

  double* out = OUTSIG.SWEEP.data();
  for (int i = 1; i <= n; ++i) out[i] = c[i] / double(rate) + f[i];
  kernels::normalize(n, -1.0, 1.0, out, out);
}

void DECHIRP(int, int NCAMP, int, int, const DATAREA& INSIG, DATAREA& OUTSIG) {
  const int n = work::live_count(NCAMP);
  const double* x = work::copy_live(work::kAux, INSIG, n);
  double* c = work::buffer(work::kAux2, std::size_t(n) + 1).data();
  kernels::crossauto(n, n, n, x, x, c);
  kernels::debias(n, c, c);
  // The autocorrelation is not normalised here, so its share grows with the square of the
  // amplitude.
  for (int i = 1; i <= n; ++i) OUTSIG.SWEEP[i] = x[i] + c[i];
}

}  // namespace tarvolin
