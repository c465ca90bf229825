// The sea-floor reflection-coefficient estimate of module RCCM and its .REF table: one line per
// trace, "<position text> <coefficient, 10 decimals> <bottom depth in m, 2 decimals>" (CR LF).
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;
struct ProcessingState;

// One table line without its line end: POS, one blank, RC with 10 decimals, one blank, the
// depth with 2 decimals.
std::string rcc_line(const std::string& POS, double RC, double depth);

// The estimate for one trace, without the file and the mute.
struct RccEstimate {
  int m = 0;            // the bottom's sample
  double depth = 0.0;   // half the two-way path, m
  double asource = 0.0; // sum of |IN_SIG| over d..d+W
  double areceiver = 0.0; // sum of |IN_SIG| over m..m+W
  double rc = 0.0;
};
// Samples outside the trace buffer (0..65532) count as 0 in the sums.
RccEstimate rcc_estimate(const TraceState& st, const DATAREA& IN_SIG, double bottom_ms, int STARTSWEEP,
                         double RC_CALC_WIN, double RITARDO_MS, bool SDFLAG, double R_SCALE, int SOUND_SPEED);

// Module RCCM. When INIT: loads the bottom curve into item SI and (when WRITE_TABLE) creates
// RCOUTFILENAME as RCFILE, setting RCFILEOPEN. Then appends the trace's line to RCFILE (when
// WRITE_TABLE) and mutes the water column: OUT_SIG[i] := 0 for i = 1..m (at most NCAMP),
// IN_SIG[i] after, up to NCAMP. SOUND_SPEED is the display's sound speed in m/s. The executor
// passes WRITE_TABLE false outside a run, so that an inspection never truncates a run's
// table. A shot or item without a slot in the curve store leaves the trace unchanged and
// writes no line. Throws TarvolinError when the curve cannot be read, or the table cannot be
// created, is not open or cannot be written.
void CALC_RCC(TraceState& st, ProcessingState& ps, const std::string& MUTEFILENAME,
              const std::string& RCOUTFILENAME, double RC_CALC_WIN, double RITARDO_MS, const std::string& POS,
              int SI, bool INIT, int SHOT, int NCAMP, int STARTSWEEP, bool SDFLAG, double R_SCALE,
              const DATAREA& IN_SIG, DATAREA& OUT_SIG, int SOUND_SPEED, bool WRITE_TABLE = true);

}  // namespace tarvolin
