// Windowed-sinc FIR filter, its half windows and convolution, and the horizontal-bands filter.
#include "processing/filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "formats/errors.h"
#include "processing/trace_kernels.h"
#include "processing/work_buffers.h"

namespace tarvolin {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxHalfTaps = 32766;  // last index of the half response

int half_length(int odd_len) { return (odd_len + 1) / 2; }

// Distance k-1 of a half-window entry from the centre as an angle fraction; a length of 1
// has only the centre, where every window is 1.
template <typename F>
void fill_half(int LENFLT, std::vector<double>& W, F value) {
  const int n = half_length(std::max(LENFLT, 1));
  W.assign(std::size_t(n) + 1, 0.0);
  W[1] = 1.0;
  for (int k = 2; k <= n; ++k) W[k] = value(double(k - 1), double(LENFLT), double(n));
}

}  // namespace

void HANWND(int LENFLT, std::vector<double>& W) {
  fill_half(LENFLT, W, [](double d, double L, double) { return 0.5 + 0.5 * std::cos(2 * kPi * d / (L + 1)); });
}

void HAMWND(int LENFLT, std::vector<double>& W) {
  fill_half(LENFLT, W, [](double d, double L, double) { return 0.54 + 0.46 * std::cos(2 * kPi * d / (L - 1)); });
}

void COSWND(int LENFLT, std::vector<double>& W) {
  fill_half(LENFLT, W, [](double d, double L, double) { return std::cos(kPi * d / (L - 1)); });
}

void TRNWND(int LENFLT, std::vector<double>& W) {
  fill_half(LENFLT, W, [](double d, double, double n) { return 1.0 - d / n; });
}

void FILTER_DESIGN(double S_R, int LENFLT, int TAPER, int FLT_TYPE, double LCUT, double HCUT,
                   std::vector<double>& FLTRSP, std::vector<double>& H) {
  // At most 2 x 32,766 - 1 taps, checked before the odd length and its half are formed, so
  // that the largest integers cannot overflow them.
  if (LENFLT < 1 || LENFLT > 2 * kMaxHalfTaps - 1)
    throw TarvolinError("'" + std::to_string(LENFLT) + "' is not a valid filter length");
  const int L = LENFLT % 2 == 0 ? LENFLT + 1 : LENFLT;
  const int N = half_length(L);
  if (FLT_TYPE < 0 || FLT_TYPE > 3)
    throw TarvolinError("'" + std::to_string(FLT_TYPE) + "' is not a valid filter type");
  if (!(S_R > 0.0)) throw TarvolinError("The sampling rate is zero: the filter cannot be designed");

  const double a = LCUT / (S_R * 1000.0);
  const double b = HCUT / (S_R * 1000.0);
  double f1 = 0.0, f2 = 0.0;
  switch (FLT_TYPE) {
    case 0: f1 = b - a; f2 = b + a; break;
    case 1: f1 = b; f2 = b; break;
    case 2: f1 = a; f2 = a; break;
    default: f1 = b - a; f2 = b + a; break;
  }
  const bool invert = FLT_TYPE == 2 || FLT_TYPE == 3;

  H.assign(std::size_t(N) + 1, 0.0);
  H[1] = 2.0 * f1;
  for (int i = 2; i <= N; ++i) {
    const double p = kPi * double(i - 1);
    H[i] = 2.0 * std::sin(p * f1) * std::cos(p * f2) / p;
  }

  std::vector<double> W;
  switch (TAPER) {
    case 0: HANWND(L, W); break;
    case 1: HAMWND(L, W); break;
    case 2: COSWND(L, W); break;
    case 3: TRNWND(L, W); break;
    default: W.assign(std::size_t(N) + 1, 1.0); break;  // no window (the editor's "Kaiser")
  }
  for (int i = 1; i <= N; ++i) H[i] *= W[i];

  if (invert) {  // spectral inversion, after the window
    H[1] = 1.0 - H[1];
    for (int i = 2; i <= N; ++i) H[i] = -H[i];
  }

  FLTRSP.assign(std::size_t(L), 0.0);
  for (int i = 1; i <= N; ++i) {
    FLTRSP[i - 1] = H[N + 1 - i];
    FLTRSP[L - i] = H[N + 1 - i];
  }
}

int CONVOLUTION(int NCAMP, int LENFLT, int LENSWP, bool REC_PH, const DATAREA& IN_SIG,
                std::span<const double> FILTER, DATAREA& OUT_SIG) {
  const int n = work::live_count(NCAMP);
  const int lenflt = std::max(LENFLT, 0);
  const int lenswp = work::live_count(LENSWP);
  const int ntaps = int(std::min<std::size_t>(std::size_t(lenflt), FILTER.size()));
  // The kernel copies the samples it reads first, so OUT_SIG may be IN_SIG.
  kernels::convolve(n, IN_SIG.SWEEP.data(), ntaps, FILTER.data(), lenswp, OUT_SIG.SWEEP.data());
  if (!REC_PH) return 0;
  const int phase = (lenflt + 1) / 2;
  // Ascending, so every source index is read before it is overwritten; sources beyond the
  // written convolution count as 0.
  double* out = OUT_SIG.SWEEP.data();
  const int last = std::min(n, lenswp);
  for (int i = 1; i <= last; ++i) out[i] = i + phase <= lenswp ? out[i + phase] : 0.0;
  return phase;
}

void FILTER(FilterSlots& slots, const TraceState& state, int SI, int NCAMP, const DATAREA& IN_SIG,
            double LCUT, double HCUT, int LENFLT, bool DESIGN, int, DATAREA& OUT_SIG) {
  if (SI < 1 || SI > MAXPROCITEM)
    throw TarvolinError("'" + std::to_string(SI) + "' is not a valid filter item number");
  filter_with_slot(slots, slots.items[SI], state.S_R, NCAMP, IN_SIG, LCUT, HCUT, LENFLT, DESIGN,
                   OUT_SIG);
}

void filter_with_slot(FilterSlots& slots, FilterSlot& slot, double S_R, int NCAMP,
                      const DATAREA& IN_SIG, double LCUT, double HCUT, int LENFLT, bool DESIGN,
                      DATAREA& OUT_SIG) {
  const int n = work::live_count(NCAMP);
  if (LENFLT < 1 || LENFLT > MAX_TRACE_SAMPLES - n)
    throw TarvolinError("'" + std::to_string(LENFLT) + "' is not a valid filter length");
  if (DESIGN || !slot.designed) {
    FILTER_DESIGN(S_R, LENFLT, slots.TAPER, slots.FLT_TYPE, LCUT, HCUT, slot.taps, slots.H);
    slot.designed = true;
  }
  slots.PHASE = CONVOLUTION(n, LENFLT, n + LENFLT, true, IN_SIG, slot.taps, OUT_SIG);
}

void HOR_BAND_FILTER(const TraceState& state, int, int PERCENT, const DATAREA& INSIG,
                     const DATAREA& RMSTRACE, DATAREA& OUTSIG) {
  const int n = work::live_count(state.NCAMP);
  // 0 percent asks for no filtering; the integer multiple is kept as it stands otherwise.
  const int times = PERCENT == 0 ? 0 : 100 / PERCENT;
  for (int i = 1; i <= n; ++i) OUTSIG.SWEEP[i] = INSIG.SWEEP[i] - double(times) * RMSTRACE.SWEEP[i];
}

}  // namespace tarvolin
