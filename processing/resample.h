// Decimation of the trace by an integer factor with block means (module RESM).
#pragma once

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// OUT_SIG[k] := mean of IN_SIG[k*F - F + 1 .. k*F] for k = 1..NCAMP div F (the shared NCAMP);
// indices above NCAMP div F are not written. NCAMP and S_R stay as they are. A factor below 1
// leaves the trace unchanged (the executor treats it as 1).
void RESAMPLING(const TraceState& st, int F, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

}  // namespace tarvolin
