// Spectra and the frequency-domain sequence routines.
#include "processing/spectra.h"

#include <cmath>
#include <string>

#include "formats/errors.h"
#include "processing/fft.h"
#include "processing/math_fun.h"
#include "processing/work_buffers.h"

namespace tarvolin {

namespace {

constexpr int kMaxSpectrumPoints = 32768;  // the largest power of two a REALARRAY holds at 1..N

TCOMPLEXARRAY& complex_buffer() {
  thread_local TCOMPLEXARRAY buf;
  return buf;
}

// The trace in a transform buffer of N points: sample i at index i mod N (so a trace of N
// samples puts its last one at index 0, the periodic position of N), zeros elsewhere.
// Returns N.
int load_trace(int numsam, int ncamp, const DATAREA& in, TCOMPLEXARRAY& buf) {
  int m = 0, n = 1;
  CALC_FFTPOINTS(work::live_count(numsam), m, n);
  if (buf.size() < std::size_t(n)) buf.resize(n);
  std::fill(buf.begin(), buf.begin() + n, TCOMPLEX{});
  const int last = std::min(ncamp, n);
  for (int i = 1; i <= last; ++i) buf[i % n] = {in.SWEEP[i], 0.0};
  return n;
}

}  // namespace

void CALC_FFTPOINTS(int N, int& M, int& NFFTPOINTS) {
  M = 0;
  long long p = 1;
  while (p < N) {
    p *= 2;
    ++M;
  }
  NFFTPOINTS = int(p);
}

void FFT_OLD(const TraceState& state, const DATAREA& IN_SIG, int M, int NFFTPOINTS,
             REALARRAY& OUTRA, REALARRAY& OUTIA) {
  if (NFFTPOINTS > kMaxSpectrumPoints)
    throw TarvolinError("The trace is too long for the spectrum: at most " +
                        std::to_string(kMaxSpectrumPoints) + " samples");
  if (M < 0 || M > 15 || NFFTPOINTS != (1 << M))
    throw TarvolinError("Invalid transform length: " + std::to_string(NFFTPOINTS));
  const int n = NFFTPOINTS;
  const int ncamp = work::live_count(state.NCAMP);
  auto& buf = complex_buffer();
  if (buf.size() < std::size_t(n)) buf.resize(n);
  for (int i = 1; i <= n; ++i) buf[i - 1] = {i <= ncamp ? IN_SIG.SWEEP[i] : 0.0, 0.0};
  fourier_transform_in_place(std::span<TCOMPLEX>(buf.data(), std::size_t(n)), +1);
  for (int i = 1; i <= n; ++i) {
    OUTRA[i] = buf[i - 1].REAL;
    OUTIA[i] = buf[i - 1].IMAG;
  }
}

void SPECTRUM(const TraceState& state, int NFFTPOINTS, const REALARRAY& RA, const REALARRAY& IA,
              REALARRAY& AMP_SPECTRUM, REALARRAY& PHS_SPECTRUM) {
  const int n = NFFTPOINTS;
  if (n > kMaxSpectrumPoints)
    throw TarvolinError("The trace is too long for the spectrum: at most " +
                        std::to_string(kMaxSpectrumPoints) + " samples");
  if (n < 1) throw TarvolinError("Invalid transform length: " + std::to_string(NFFTPOINTS));
  const int ncamp = work::live_count(state.NCAMP);
  // Element i is read before either output element i is written, so aliasing is safe.
  for (int i = 1; i <= n; ++i) {
    if (i <= ncamp) {
      const double re = RA[i], im = IA[i];
      AMP_SPECTRUM[i] = std::sqrt(re * re + im * im);
      PHS_SPECTRUM[i] = ATAN2(-im, re);
    } else {
      AMP_SPECTRUM[i] = 0.0;
      PHS_SPECTRUM[i] = 0.0;
    }
  }
  const int half = n / 2;
  // The largest from index 2 on, starting with index 2 itself: a transform of 2 points has
  // nothing else to normalise by.
  double ampmax = n >= 2 ? AMP_SPECTRUM[2] : 0.0;
  for (int i = 3; i <= half; ++i) ampmax = std::max(ampmax, AMP_SPECTRUM[i]);
  const int last = std::min(ncamp, MAX_TRACE_SAMPLES);
  for (int i = 1; i <= last; ++i) {
    if (i > half)
      AMP_SPECTRUM[i] = 0.0;
    else if (ampmax != 0.0)
      AMP_SPECTRUM[i] = AMP_SPECTRUM[i] / ampmax;
  }
}

void FFT_NEW(const TraceState& state, int, int NUMSAM, const DATAREA& INSIG, DATAREA& OUTSIG) {
  const int ncamp = work::live_count(state.NCAMP);
  auto& buf = complex_buffer();
  const int n = load_trace(NUMSAM, ncamp, INSIG, buf);
  FASTFOURIER& unit = fourier_unit();
  unit.SETNUMSAMPLES(n);
  unit.FFT(buf, buf);
  for (int i = 1; i <= ncamp; ++i) {
    const TCOMPLEX& c = buf[i % n];
    OUTSIG.SWEEP[i] = std::sqrt(std::fabs(c.REAL) + std::fabs(c.IMAG));
  }
}

void FFT_FILTER(const TraceState& state, int, int CUTFREQ, std::string_view FT, int NUMSAM,
                const DATAREA& INSIG, DATAREA& OUTSIG) {
  const int ncamp = work::live_count(state.NCAMP);
  auto& buf = complex_buffer();
  const int n = load_trace(NUMSAM, ncamp, INSIG, buf);
  FASTFOURIER& unit = fourier_unit();
  unit.SETNUMSAMPLES(n);
  unit.FFT(buf, buf);
  const bool low_pass = FT == "LP";
  for (int i = 1; i < n; ++i) {  // bin 0 passes unmasked
    const bool keep = low_pass ? i < CUTFREQ : i > CUTFREQ;
    if (!keep) buf[i] = {0.0, 0.0};
  }
  unit.IFFT(buf, buf);
  for (int i = 1; i <= ncamp; ++i) OUTSIG.SWEEP[i] = buf[i % n].REAL;
}

}  // namespace tarvolin
