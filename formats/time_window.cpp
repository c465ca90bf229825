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

  // 4-5. Copy from the window start: OUTSIG[m] := INSIG[m + f] for the samples the reader
  // delivered after f (up to BUFFER index 32767): the window and the rest of the trace, which a
  // positive static shift brings in. Every later entry is 0, whatever an earlier shot's trace or
  // processing left in either array; only the entries the mark says may be dirty are cleared,
  // so a short trace costs no pass over the whole buffer. When the reader did not say how many
  // samples it delivered, the copy runs to index 32767.
  // A window that starts past the buffer takes nothing from the trace.
  const double fs = std::nearbyint(START_SWEEP * st.S_R);
  int count = 0, f = 0;
  if (!std::isnan(fs) && fs <= double(MAXSAM)) {
    f = fs > 0 ? int(fs) : 0;
    const int room = MAXSAM + 1 - f;
    count = INSIG.FILLED == DATAREA::NOT_KNOWN ? room : std::clamp(INSIG.FILLED - f, 0, room);
  }
  const int dirty = OUTSIG.WRITTEN;
  if (count > 0) copy_doubles(OUTSIG.SWEEP.data() + 1, INSIG.SWEEP.data() + 1 + f, std::size_t(count));
  if (dirty > count) std::fill(OUTSIG.SWEEP.begin() + 1 + count, OUTSIG.SWEEP.begin() + 1 + dirty, 0.0);
  OUTSIG.WRITTEN = count;
  return status;
}

}  // namespace tarvolin
