// The "time amplitude" text export of a trace: one line per sample, the time i / S_R in ms
// and the sample value, both with 8 decimals, separated by one blank, ending in CR LF.
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// One export line without its line end: time and value, 8 decimals each, one blank between.
std::string export_line(double time_ms, double value);

// Writes NCAMP export lines of INSIG (samples 1..NCAMP, times i / S_R) to ASCIIFILE, which the
// caller has opened. SI and NSHOT have no effect. Throws TarvolinError when ASCIIFILE is not
// open or a write fails.
void EXPORT_TRACE(TraceState& st, int SI, int NSHOT, int NCAMP, const DATAREA& INSIG);

}  // namespace tarvolin
