// The sequence executor: DO_PROCESS applies the rows of the sequence grid to the current trace
// TRACE in place, reading the grid afresh on every call; CALCULATE_RMSTRACE computes the mean
// trace RMSTRACE of the selected shots for the HBFM and ASTM rows.
//
// Errors end the call where they occur (the rows before are applied) and pass to the caller as
// TarvolinError / ConvertError with the message to show: a bad integer cell, an item number
// outside 1..50 in a row with per-item state, a file that cannot be read or created.
#pragma once

#include <string>

namespace tarvolin {

class TraceState;
struct ProcessingState;
class ProcGrid;
class LogSink;

// What the executor reads from the windows besides the shared state (the shot range is
// st.shots): the main window's time window and the display controls' sound speed.
struct ProcessWindow {
  int StartSweep = 0;     // window start, ms
  int EndSweep = 0;       // window end, ms
  int SoundSpeed = 1500;  // m/s, the reflectivity depth
};

// The log line of a WSEG row on the run's first shot.
std::string wseg_log_line(const std::string& name, int shot, int format, int unit);

// Processes TRACE for shot SH. The first shot of a run is SH == st.shots.StartShot with
// st.MEASURING false; in single-trace mode (MEASURING true) every call re-initialises the
// per-item state (curves loaded, filters designed) and the writer rows (WSEG, WASCII, WVSK2,
// and RCCM's table) write nothing. Writer rows create their files on the run's first shot.
void DO_PROCESS(TraceState& st, ProcessingState& ps, const ProcGrid& grid, const ProcessWindow& win, int SH);

// True when the keyword column, from the header row down to the first empty cell, holds
// "HBFM": the run then computes the mean trace first.
bool sequence_needs_mean_trace(const ProcGrid& grid);

// RMSTRACE := the mean of the windowed traces of the shots a run processes (StartShot up to,
// not including, EndShot), read by the input kind's reader (a kind without one adds the trace
// already in TRACE), then puts the
// input back for the run: a Vesko file at the record of StartShot, a SEG-Y input closed so the
// run's first read reopens it at StartShot. An empty range leaves RMSTRACE zero. RMSFLAG is
// cleared.
void CALCULATE_RMSTRACE(TraceState& st, ProcessingState& ps, const ProcessWindow& win);

}  // namespace tarvolin
