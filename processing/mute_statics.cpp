// Mute, statics along a curve, swell correction, constant static and automatic alignment.
#include "processing/mute_statics.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "formats/sample_copy.h"
#include "formats/trace_state.h"
#include "processing/curves.h"
#include "processing/deconvolution.h"
#include "processing/processing_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

namespace {

// Turns a curve time or a correlation peak into a whole number of samples, then zeroes, copies or
// shifts the trace by it. The curve routines load the curve when INIT is set, read its sample for
// the shot through curve_sample, and pass the samples on unshifted or unmuted when there is no
// slot. The shifting routines all end in shifted_copy, which takes a positive offset as a move
// towards lower indices.
constexpr long long kLast = MAX_TRACE_SAMPLES;  // 65532, last index of a trace buffer

// out[i] := in[i + offset] for i = first..last where i + offset >= min_src; a source beyond
// the buffer reads as 0. The order of the walk keeps in-place calls reading entry values.
void shifted_copy(const DATAREA& in, DATAREA& out, int first, int last, long long offset, long long min_src) {
  auto one = [&](int i) {
    const long long src = i + offset;
    // A skipped index keeps what the output already held; it is not zeroed.
    if (src < min_src) return;
    out.SWEEP[static_cast<std::size_t>(i)] =
        (src >= 0 && src <= kLast) ? in.SWEEP[static_cast<std::size_t>(src)] : 0.0;
  };
  // With offset -2, index 5 reads index 3, so an ascending in-place walk would read a sample it
  // had already overwritten.
  if (offset >= 0) {
    for (int i = first; i <= last; ++i) one(i);
  } else {
    for (int i = last; i >= first; --i) one(i);
  }
}

// Copies 1..n when output and input differ (the routine leaves the trace unchanged).
void copy_unchanged(const DATAREA& in, DATAREA& out, int n) {
  copy_samples(in, out, 1, n);
}

void load_if_asked(TraceState& st, ProcessingState& ps, int SI, bool INIT, const std::string& file) {
  if (!INIT) return;
  INIT_MUTE_ARRAY(st, ps, SI, file);
  // Cleared only once the load has returned, so a load that throws leaves the flag set.
  ps.MUTE_ARRAY_INIT = false;
}

// The curve's sample trunc((t - STARTSWEEP) x S_R), nullopt without a slot.
std::optional<int> curve_sample(const TraceState& st, int SHOT, int SI, int STARTSWEEP, double extra_ms = 0.0) {
  const auto t = curve_time(st, SHOT, SI);
  if (!t) return std::nullopt;
  // With a curve time of 150 ms, STARTSWEEP 100 and S_R 4, the sample is 200. A curve above the
  // window start gives a negative sample, which callers must accept.
  return trunc_to_int((*t - STARTSWEEP - extra_ms) * st.S_R);
}

}  // namespace

void APPLY_MUTE(TraceState& st, ProcessingState& ps, int SI, bool INIT, const std::string& MUTEFILENAME,
                int SHOT, int NCAMP, int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  load_if_asked(st, ps, SI, INIT, MUTEFILENAME);
  const int n = clamp_count(NCAMP);
  const auto m = curve_sample(st, SHOT, SI, STARTSWEEP);
  // A negative curve sample or a missing slot mutes nothing, and one past n mutes all n samples.
  const int mute_to = m ? std::clamp(*m, 0, n) : 0;
  for (int i = 1; i <= mute_to; ++i) OUT_SIG.SWEEP[static_cast<std::size_t>(i)] = 0.0;
  copy_samples(IN_SIG, OUT_SIG, mute_to + 1, n);
}

void STATIC_TREND_REMOVE(TraceState& st, ProcessingState& ps, int SI, bool INIT, bool RELAT, double STRCOEFF,
                         int SHOT, int NCAMP, int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = clamp_count(NCAMP);
  // The item must be checked before it indexes MUTEFILENAME and MINTWT, which end at MAXPROCITEM.
  if (!valid_item(SI)) {
    load_if_asked(st, ps, SI, INIT, std::string());  // refuses the item with its message
    return copy_unchanged(IN_SIG, OUT_SIG, n);
  }
  load_if_asked(st, ps, SI, INIT, ps.MUTEFILENAME[static_cast<std::size_t>(SI)]);
  const double mint = RELAT ? ps.MINTWT[static_cast<std::size_t>(SI)] : 0.0;
  const auto s = curve_sample(st, SHOT, SI, STARTSWEEP, mint);
  if (!s) return copy_unchanged(IN_SIG, OUT_SIG, n);
  // This is a second truncation: sample 101 with STRCOEFF 0.5 gives a shift of 50.
  const int d = trunc_to_int(static_cast<double>(*s) * STRCOEFF);
  shifted_copy(IN_SIG, OUT_SIG, 1, n, d, 1);
}

int pp_static_correction(const DATAREA& sig, int r, int PPWINDOW, int NCAMP) {
  const long long lo = static_cast<long long>(r) - PPWINDOW;
  const long long hi = static_cast<long long>(r) + PPWINDOW;
  // For r = 100 and PPWINDOW 10 the window is 90..110, so NCAMP must be at least 111. This test
  // also keeps the loop's indices inside the trace.
  if (!(lo > 0 && NCAMP > hi)) return 0;
  double best = 0.0;
  long long at = -1;
  for (long long i = lo; i <= hi; ++i) {
    const double v = sig.SWEEP[static_cast<std::size_t>(i)];
    if (v > 0.0 && v > best) {
      best = v;
      at = i;
    }
  }
  // A peak at 96 with r = 100 gives 4, and PP_STATIC then shifts by -4 so that output 100 reads
  // input 96.
  return at < 0 ? 0 : static_cast<int>(r - at);
}

void PP_STATIC(TraceState& st, ProcessingState& ps, int SI, bool INIT, int PPWINDOW, int SHOT, int NCAMP,
               int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = clamp_count(NCAMP);
  if (!valid_item(SI)) {
    load_if_asked(st, ps, SI, INIT, std::string());  // refuses the item with its message
    return copy_unchanged(IN_SIG, OUT_SIG, n);
  }
  load_if_asked(st, ps, SI, INIT, ps.MUTEFILENAME[static_cast<std::size_t>(SI)]);
  const auto r = curve_sample(st, SHOT, SI, STARTSWEEP);
  if (!r) return copy_unchanged(IN_SIG, OUT_SIG, n);
  const int correction = pp_static_correction(IN_SIG, *r, PPWINDOW, n);
  // With a correction of 4, the first index written is 6; outputs 1..5 keep their contents.
  shifted_copy(IN_SIG, OUT_SIG, 1, n, -static_cast<long long>(correction), 2);
}

void STATIC(int /*SI*/, const DATAREA& INSIG, int PHASESHIFT, DATAREA& OUTSIG) {
  shifted_copy(INSIG, OUTSIG, 1, MAXSAM, PHASESHIFT, 1);
  // Zeroing has to follow the shift, because in place these samples are still sources for higher
  // indices.
  if (PHASESHIFT < 0) {
    // Negated in 64 bits, since the smallest int has no positive counterpart, and capped so the
    // loop stays in the buffer.
    const long long z = std::min(-static_cast<long long>(PHASESHIFT), kLast);
    for (long long i = 1; i <= z; ++i) OUTSIG.SWEEP[static_cast<std::size_t>(i)] = 0.0;
  }
}

void AUTOSTAT(const TraceState& st, int /*SI*/, const DATAREA& INSIG, const DATAREA& OLDSIG, DATAREA& OUTSIG) {
  const int n = clamp_count(st.NCAMP);
  if (n == 0) return;
  // One correlation buffer per thread, kept between calls to avoid allocating a whole trace each
  // time.
  thread_local std::unique_ptr<DATAREA> corr = std::make_unique<DATAREA>();
  CROSSAUTO(n, n, n, INSIG, OLDSIG, *corr);
  double best = 0.0;
  int at = 0;
  for (int L = 1; L <= n; ++L) {
    const double v = corr->SWEEP[static_cast<std::size_t>(L)];
    if (v > 0.0 && v > best) {
      best = v;
      at = L;
    }
  }
  // Index 1 of the correlation stands for no shift, hence the minus one. A peak at the last index,
  // or no positive value, leaves the trace where it is.
  const int lag = (at == 0 || at == n) ? 0 : at - 1;
  shifted_copy(INSIG, OUTSIG, 1, n, lag, 1);
}

}  // namespace tarvolin
