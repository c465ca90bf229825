// The SEG-Y input and output of a run: READ_SEGY delivers the next trace of IN_SEGY and fills
// the acquisition state, the header mirror and the shot position; WRITE_SEGY appends the
// current trace to the run's output for a path; PROCESSING_STARTING / PROCESSING_ENDING
// create and finish the output objects around a run. Every message goes to st.Log(1, ...).
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// Reads the next trace of st.IN_SEGY into OUT_SIG (samples 1..NCAMP, at most 65532 copied),
// each sample as MUL * (ADD + value) with st.SEGY_OPTIONS. FILENAME and STARTSHOT are used only
// when IN_SEGY is not open (it is created when missing); ENDSHOT, STARTSWEEP and ENDSWEEP are
// not used. With KEEPNAV the position state and SEGY_POSITION are set. A trace that cannot be
// read is logged ("RSEG: ...") and delivered as zeros, with the header state unchanged; the
// result is then false (true when a trace of the file was delivered). Every field of
// IN_SHOT_HEADER is filled from the trace header, except NUMBER_OF_SAMPLES, which is the
// delivered count NCAMP.
bool READ_SEGY(TraceState& st, const std::string& FILENAME, int STARTSHOT, int ENDSHOT, int STARTSWEEP,
               int ENDSWEEP, bool KEEPNAV, DATAREA& OUT_SIG);

// Appends st.TRACE as one trace of shot SH to the run's SEG-Y output for FILENAME: each
// distinct path (compared as canonical paths) has its own output object, opened with its reel
// header on its first call of the run. The trace has NCAMP div RESAMFACTOR samples (st's values)
// at the interval 1000 * RESAMFACTOR / S_R microseconds, rounded to the nearest. FORMAT is the
// sample format code (1, 2, 3, 5 or 8), MUNIT the coordinate unit code (2 = arc-seconds).
// Format 3 clips st.TRACE in place to +-FULLRANGE. STARTSWEEP, ENDSWEEP and INSIG are not used.
// Outside a run (no PROCESSING_STARTING) nothing is written. An output path that is the input
// file is refused.
void WRITE_SEGY(TraceState& st, const std::string& FILENAME, int FORMAT, int MUNIT, int SH, int STARTSWEEP,
                int ENDSWEEP, const DATAREA& INSIG);

// Creates the run's output object (no file yet). Called before the first shot of a run.
void PROCESSING_STARTING(TraceState& st);
// Closes and destroys every output object of the run, so the files are complete.
void PROCESSING_ENDING(TraceState& st);

}  // namespace tarvolin
