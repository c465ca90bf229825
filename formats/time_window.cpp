// The time window: sample count, recording delay and the copy of BUFFER into TRACE.
#include "formats/time_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/sample_copy.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

std::string APPLY_TIME_WIN(TraceState& st, const DATAREA& INSIG, DATAREA& OUTSIG, double START_SWEEP,
                           double END_SWEEP) {
  // 1. Samples of the window, truncated toward zero and kept within the trace limit.
  const double len = (END_SWEEP - START_SWEEP) * st.S_R;
  st.NCAMP = std::isfinite(len) && len > 0 ? int(std::min(std::trunc(len), double(MAXSAM))) : 0;

  // 2. Recording delay by the acquisition mode.
  const int mode = st.SEGY_OPTIONS.Z_scaler;
  if (mode == 0) {
    st.RITARDO = st.IN_SHOT_HEADER.DELAY_RECORDING;
  } else if (mode == 1) {
    const double l = double(st.IN_SHOT_HEADER.NUMBER_OF_SAMPLES) / st.S_R;  // trace length, ms
    if (std::isfinite(l) && l > 0) st.RITARDO = l * std::trunc(double(st.WATER_DEPTH) * 1.3333 / l);
  }

  // 3. Status text.
  std::string status = fmt_fixed(st.RITARDO, 1);
  if (status.size() < 3) status.insert(0, 3 - status.size(), ' ');
  status.insert(0, "DELAY =");

  // 4-5. Copy from the window start: OUTSIG[m] := INSIG[m + f], at least the window's samples
  // and on to the last sample the reader delivered (up to BUFFER index 32767): the samples after
  // the window are what a positive static shift brings in, so they must be this trace's. Entries
  // after the trace read keep their values (zeros unless something wrote there), and nothing is
  // copied past what the trace holds, so a short trace costs no copy of the whole buffer. When
  // the reader did not say how many samples it delivered, the copy runs to index 32767.
  const double fs = std::nearbyint(START_SWEEP * st.S_R);
  if (!std::isnan(fs) && fs <= double(MAXSAM)) {
    const int f = fs > 0 ? int(fs) : 0;
    const int room = MAXSAM + 1 - f;
    const int count = INSIG.FILLED == DATAREA::NOT_KNOWN ? room : std::min(room, std::max(st.NCAMP, INSIG.FILLED - f));
    if (count > 0) copy_doubles(OUTSIG.SWEEP.data() + 1, INSIG.SWEEP.data() + 1 + f, std::size_t(count));
  }
  return status;
}

}  // namespace tarvolin
