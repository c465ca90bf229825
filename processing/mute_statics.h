// Routines that follow a picked curve or shift the trace in time: the mute above a curve
// (MUTM), the static trend removal along a curve (STTM), the swell correction (SWELL), the
// constant static (STAM) and the automatic alignment with the mean trace (ASTM).
//
// Traces are read as they were at entry, so the executor's in-place calls (TRACE as input and
// output) are safe; a routine writes only the output indices it names. A source index outside
// the trace buffer (0..65532) reads as 0. A shot or item without a slot in the curve store
// leaves the trace unchanged.
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;
struct ProcessingState;

// OUT_SIG[i] := 0 for i <= m, IN_SIG[i] after, i = 1..NCAMP, with m the curve's sample
// trunc((MUTEARRAY[SHOT][SI] - STARTSWEEP) x S_R). Loads the curve first when INIT is true
// (and clears MUTE_ARRAY_INIT).
void APPLY_MUTE(TraceState& st, ProcessingState& ps, int SI, bool INIT, const std::string& MUTEFILENAME,
                int SHOT, int NCAMP, int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// Shifts the trace up by d = trunc(s x STRCOEFF) samples, s the curve's sample (relative to the
// curve's shallowest time when RELAT): OUT_SIG[i] := IN_SIG[i + d] where i + d >= 1. The curve
// file is MUTEFILENAME[SI].
void STATIC_TREND_REMOVE(TraceState& st, ProcessingState& ps, int SI, bool INIT, bool RELAT, double STRCOEFF,
                         int SHOT, int NCAMP, int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// Moves the strongest positive peak within PPWINDOW samples of the curve onto the curve:
// OUT_SIG[i] := IN_SIG[i - CORRECTION] where i - CORRECTION >= 2.
void PP_STATIC(TraceState& st, ProcessingState& ps, int SI, bool INIT, int PPWINDOW, int SHOT, int NCAMP,
               int STARTSWEEP, const DATAREA& IN_SIG, DATAREA& OUT_SIG);

// The peak search of PP_STATIC: r - (index of the first largest positive sample of
// r-PPWINDOW..r+PPWINDOW), 0 when the window does not lie inside 1..NCAMP-1 or has no positive
// sample.
int pp_static_correction(const DATAREA& sig, int r, int PPWINDOW, int NCAMP);

// Constant shift over the whole buffer: OUTSIG[i] := INSIG[i + PHASESHIFT] for i = 1..MAXSAM
// with i + PHASESHIFT >= 1; a negative shift zeroes samples 1..-PHASESHIFT.
void STATIC(int SI, const DATAREA& INSIG, int PHASESHIFT, DATAREA& OUTSIG);

// Shifts the trace (shared NCAMP samples) by the lag of its largest positive cross-correlation
// with OLDSIG: OUTSIG[i] := INSIG[i + lag], lag 0..NCAMP-2.
void AUTOSTAT(const TraceState& st, int SI, const DATAREA& INSIG, const DATAREA& OLDSIG, DATAREA& OUTSIG);

}  // namespace tarvolin
