// The time window of a raw trace: APPLY_TIME_WIN sets NCAMP and RITARDO from the window and the
// acquisition mode, and copies BUFFER from the window start into TRACE.
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// START_SWEEP and END_SWEEP are the window in milliseconds (the main window's StartSweep and
// EndSweep). NCAMP := trunc((END_SWEEP - START_SWEEP) * S_R), kept within 0..MAXSAM. RITARDO by
// st.SEGY_OPTIONS.Z_scaler: 0 "Delay" takes IN_SHOT_HEADER.DELAY_RECORDING; 1 "Multiping" takes
// the water-depth delay in whole trace lengths; with no trace length it keeps its value.
// OUTSIG[m] := INSIG[m + f], f = START_SWEEP * S_R rounded half-even (0 when negative), for
// m = 1 .. INSIG.FILLED - f, at most 32767 - f: the window and the rest of the trace read after
// it (the static shifts read those). With INSIG.FILLED not known the copy runs to m = 32767 - f.
// Every later entry of OUTSIG is 0 (only those its WRITTEN mark covers are cleared), also when
// the window starts past the buffer or the trace ends before the window does.
// INSIG and OUTSIG may be the same array. Returns the status text "DELAY =" + RITARDO with one
// decimal (for Edit2).
std::string APPLY_TIME_WIN(TraceState& st, const DATAREA& INSIG, DATAREA& OUTSIG, double START_SWEEP,
                           double END_SWEEP);

}  // namespace tarvolin
