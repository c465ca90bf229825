// Decimation by block means.
#include "processing/resample.h"

#include <algorithm>

#include "formats/sample_copy.h"
#include "formats/trace_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

void RESAMPLING(const TraceState& st, int F, const DATAREA& IN_SIG, DATAREA& OUT_SIG) {
  const int n = clamp_count(st.NCAMP);
  if (F < 1) F = 1;
  if (F == 1) {
    copy_samples(IN_SIG, OUT_SIG, 1, n);
    return;
  }
  // Output k is written after its block k*F-F+1..k*F has been read and never above the first
  // index of that block, so the walk is safe in place.
  const int blocks = n / F;
  for (int k = 1; k <= blocks; ++k) {
    const int last = k * F;
    double sum = 0.0;
    for (int j = 0; j < F; ++j) sum += IN_SIG.SWEEP[static_cast<std::size_t>(last - j)];
    OUT_SIG.SWEEP[static_cast<std::size_t>(k)] = sum / F;
  }
}

}  // namespace tarvolin
