// Runs a processing sequence over a SEG-Y input the way the run loop does (read, window,
// DO_PROCESS, per shot; the output objects created before and finished after), for the
// segyio oracle script. Usage: exec_run_probe INPUT.sgy ROW [ROW ...], each ROW one grid row
// as "|"-separated cells ("1|TMXM|3|25||FALSE"). Prints the log lines.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "processing/executor.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

using namespace tarvolin;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: exec_run_probe INPUT ROW...\n");
    return 2;
  }
  auto st = std::make_unique<TraceState>();
  auto ps = std::make_unique<ProcessingState>();
  MemoryLog log;
  st->log_sink = &log;
  ProcGrid grid;
  for (int a = 2; a < argc; ++a) {
    std::string_view row = argv[a];
    int col = 0;
    while (col < ProcGrid::COLS) {
      const auto bar = row.find('|');
      grid.SetCell(col++, a - 1, std::string(row.substr(0, bar)));
      if (bar == std::string_view::npos) break;
      row.remove_prefix(bar + 1);
    }
  }
  st->INFILENAME = argv[1];
  st->shots.StartShot = 1;

  // The first read gives the trace count and the rate; the run then starts again at shot 1.
  READ_SEGY(*st, st->INFILENAME, 1, 1, 0, 0, false, st->BUFFER);
  if (!st->IN_SEGY || !st->IN_SEGY->OPENED || st->S_R <= 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  const int traces = st->IN_SEGY->NUM_SHOTS;
  ProcessWindow win;
  win.StartSweep = 0;
  win.EndSweep = static_cast<int>(st->NCAMP / st->S_R);
  st->shots.EndShot = traces + 1;
  st->IN_SEGY->CLOSE();

  st->MEASURING = false;
  if (sequence_needs_mean_trace(grid)) CALCULATE_RMSTRACE(*st, *ps, win);
  PROCESSING_STARTING(*st);
  int rc = 0;
  try {
    for (int sh = st->shots.StartShot; sh < st->shots.EndShot; ++sh) {
      READ_SEGY(*st, st->INFILENAME, st->shots.StartShot, st->shots.EndShot, win.StartSweep, win.EndSweep, false,
                st->BUFFER);
      APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, win.StartSweep, win.EndSweep);
      DO_PROCESS(*st, *ps, grid, win, sh);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    rc = 1;
  }
  PROCESSING_ENDING(*st);
  st->MEASURING = true;
  for (const auto& line : log.lines) std::printf("%s\n", line.c_str());
  return rc;
}
