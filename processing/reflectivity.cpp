// Reflection-coefficient estimate along a bottom curve, its table and the water-column mute.
#include "processing/reflectivity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "formats/sample_copy.h"
#include "formats/errors.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/curves.h"
#include "processing/processing_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

namespace {

// Sum of |sig[i]| for i = from..from+width, restricted to the buffer's indices 0..65532.
double abs_sum(const DATAREA& sig, long long from, long long width) {
  if (width < 0) return 0.0;
  const long long lo = std::max<long long>(from, 0);
  // From -5 with width 10, only indices 0..5 are summed. A range wholly outside the buffer gives
  // lo > hi and a sum of 0.
  const long long hi = std::min<long long>(from + width, MAX_TRACE_SAMPLES);
  double s = 0.0;
  for (long long i = lo; i <= hi; ++i) s += std::fabs(sig.SWEEP[static_cast<std::size_t>(i)]);
  return s;
}

void append_rcc_line(std::string& out, const std::string& POS, double RC, double depth) {
  out += POS;
  out += ' ';
  fmt_fixed_append_padded(out, RC, 10, 5);
  out += ' ';
  fmt_fixed_append_padded(out, depth, 2, 3);
}

}  // namespace

std::string rcc_line(const std::string& POS, double RC, double depth) {
  std::string line;
  append_rcc_line(line, POS, RC, depth);
  return line;
}

RccEstimate rcc_estimate(const TraceState& st, const DATAREA& IN_SIG, double bottom_ms, int STARTSWEEP,
                         double RC_CALC_WIN, double RITARDO_MS, bool SDFLAG, double R_SCALE, int SOUND_SPEED) {
  RccEstimate e;
  // Not clamped here: it may be negative or lie past the trace, which abs_sum and the mute each
  // handle themselves.
  e.m = trunc_to_int((bottom_ms - STARTSWEEP) * st.S_R);
  // The full two-way path in metres. With m = 400, S_R = 4 and 1500 m/s, the time is 100 ms, the
  // path 150 m and the depth 75 m.
  const double depth2 = st.S_R > 0.0 ? SOUND_SPEED * (e.m / st.S_R / 1000.0) : 0.0;
  e.depth = depth2 * 0.5;
  // Both windows share this width and include both ends, so 5 ms at S_R 4 gives W = 20 and 21
  // samples.
  const int W = trunc_to_int(RC_CALC_WIN * st.S_R);
  const int d = trunc_to_int(RITARDO_MS * st.S_R);
  e.asource = abs_sum(IN_SIG, d, W);
  e.areceiver = abs_sum(IN_SIG, e.m, W);
  // A silent source window gives a coefficient of 0 instead of a division by zero.
  if (e.asource == 0.0) {
    e.rc = 0.0;
  } else {
    e.rc = e.areceiver / e.asource;
    // The correction uses the two-way path, not the halved depth.
    if (SDFLAG) e.rc *= depth2 * R_SCALE;
  }
  return e;
}

void CALC_RCC(TraceState& st, ProcessingState& ps, const std::string& MUTEFILENAME,
              const std::string& RCOUTFILENAME, double RC_CALC_WIN, double RITARDO_MS, const std::string& POS,
              int SI, bool INIT, int SHOT, int NCAMP, int STARTSWEEP, bool SDFLAG, double R_SCALE,
              const DATAREA& IN_SIG, DATAREA& OUT_SIG, int SOUND_SPEED, bool WRITE_TABLE) {
  const int n = clamp_count(NCAMP);
  if (INIT) {
    INIT_MUTE_ARRAY(st, ps, SI, MUTEFILENAME);
    ps.MUTE_ARRAY_INIT = false;
    if (WRITE_TABLE) {
      // The old table is let go and the flag cleared before the new file is opened, so a failed
      // fopen leaves the state marked as not open.
      st.RCFILE.reset();
      st.RCFILEOPEN = false;
      // Binary mode keeps the explicit CR LF of each line from being translated on Windows.
      st.RCFILE.reset(std::fopen(RCOUTFILENAME.c_str(), "wb"));
      if (!st.RCFILE) throw TarvolinError("Cannot create file \"" + RCOUTFILENAME + "\"");
      st.RCFILEOPEN = true;
    }
  }
  // Looked up after the INIT block, so the table is created even if the first shot has no curve.
  const auto t = curve_time(st, SHOT, SI);
  if (!t) {
    copy_samples(IN_SIG, OUT_SIG, 1, n);
    return;
  }
  // The estimate must precede the mute: in place, muting would first zero samples of the source
  // window.
  const RccEstimate e =
      rcc_estimate(st, IN_SIG, *t, STARTSWEEP, RC_CALC_WIN, RITARDO_MS, SDFLAG, R_SCALE, SOUND_SPEED);
  if (WRITE_TABLE) {
    std::FILE* f = st.RCFILE.get();
    // Also catches a writing call made before any INIT call has created the table.
    if (!f || !st.RCFILEOPEN) throw TarvolinError("File not open");
    // One line buffer for every call: a trace's line allocates nothing.
    thread_local std::string line;
    line.clear();
    append_rcc_line(line, POS, e.rc, e.depth);
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) throw TarvolinError("Disk write error");
  }
  // The raw bottom sample is limited to 0..n here, so a bottom below the trace mutes all of it.
  const int mute_to = std::clamp(e.m, 0, n);
  for (int i = 1; i <= mute_to; ++i) OUT_SIG.SWEEP[static_cast<std::size_t>(i)] = 0.0;
  copy_samples(IN_SIG, OUT_SIG, mute_to + 1, n);
}

}  // namespace tarvolin
