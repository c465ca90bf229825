// Shared steps of the batch tools over SEG-Y files.
#include "processing/batch_common.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"

namespace tarvolin {

// The trace read here is the batch's trace 1, so a caller's loop reads from disk only from trace 2
// on.
bool open_batch_input(TraceState& st, const std::string& path) {
  st.IN_SEGY = std::make_unique<TSEGYFile>();
  st.INFILEOPEN = true;
  if (!READ_SEGY(st, path, 1, 1, 0, 0, true, st.TRACE)) {
    close_batch_input(st);
    return false;
  }
  // At least 1, so a count of zero or less still leaves the trace just read to be processed.
  st.SHOTNUM = std::max(st.IN_SEGY->NUM_SHOTS, 1);
  return true;
}

void close_batch_input(TraceState& st) {
  if (st.IN_SEGY) st.IN_SEGY->CLOSE();
  st.IN_SEGY.reset();
}

double mean_abs(const DATAREA& tr, int first, int last) {
  double sum = 0.0;
  for (int i = first; i <= last; ++i) {
    const double v = tr.SWEEP[std::size_t(i)];
    if (std::isfinite(v)) sum += std::fabs(v);
  }
  // Divides by the full width: 2, NaN, -4 gives 6 / 3 = 2.
  return sum / double(last - first + 1);
}

}  // namespace tarvolin
