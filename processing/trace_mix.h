// The forward trace mix of module TMXM: the trace becomes the mean of itself and the traces
// that follow it in the current input, read and windowed as the run reads them.
#pragma once

#include "formats/limits.h"

namespace tarvolin {

class TraceState;
struct ProcessingState;

// OUTSIG[j] := (INSIG[j] + the next NUMTRACE - 1 traces of the input)[j] / count, j = 1..NUMCAM,
// count being the number of traces averaged. Traces are read as the run reads them (SEG-Y:
// READ_SEGY then APPLY_TIME_WIN over STARTS..ENDS ms; Vesko 2.0 and 0.5: their readers), and
// the input is put back so that the next read returns the trace after the current one; the
// shared values the readers set (NCAMP, S_R, RITARDO, MUNIT, the header mirror, the last Vesko
// record) are restored. Near the end of the input only the traces that exist are averaged; an
// input that cannot be read ahead (ASCII, raw binary, XTF, none) and NUMTRACE below 2 leave the
// trace unchanged. The current trace is shot NSHOT (the trace number of a SEG-Y input). SI
// and WEIG have no effect.
void TRACE_MIX(TraceState& st, ProcessingState& ps, int SI, int NSHOT, int STARTS, int ENDS, int NUMTRACE,
               int NUMCAM, int WEIG, const DATAREA& INSIG, DATAREA& OUTSIG);

}  // namespace tarvolin
