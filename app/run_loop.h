// The run: every selected shot of the current input is read, windowed in time, processed by
// the sequence, handed to the fix recorder and drawn as pixel columns of the profile bitmap.
// The core of GO and Convert, without a window: the window does the steps that show things
// (tabs, cursor, progress bar, summary, annotation) around run_shots and finish_run_files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/display_settings.h"
#include "app/profile_display.h"
#include "formats/input_files.h"
#include "formats/limits.h"
#include "processing/executor.h"

namespace tarvolin {

class TraceState;
struct ProcessingState;
class ProcGrid;
struct PositioningState;

// The state a run reads and writes.
struct RunContext {
  TraceState& st;
  ProcessingState& ps;
  ProcGrid& grid;
  PositioningState& pos;
  ProfileState& profile;
};

// What the run reads from the windows.
struct RunSettings {
  int StartSweep = 0;  // ms
  int EndSweep = 0;    // ms
  DisplaySettings display;
};

// Readers of inputs whose code lives with the windows (the others are rows of the input-kind
// table); an unset reader reads nothing. True when a trace was delivered into TRACE.
struct RunReaders {
  std::function<bool(const ShotRequest& r)> SCAN_BMP;  // a section bitmap's column of shot r.shot
};

// The window's part of the shot loop; each is called when set.
struct RunHooks {
  std::function<void()> pump_events;          // every 100th shot
  std::function<void(int position)> progress;  // every 10th shot, 0..100
  std::function<void(const std::string&)> status;  // the time window's status text (Edit2)
};

// NCAMP of a run: EndSweep * S_R - StartSweep * S_R rounded half to even, 0..32766.
int run_sample_count(int StartSweep, int EndSweep, double S_R);

struct RunResult {
  int processed = 0;   // shots processed (SHOTCOUNTER - StartShot)
  int read = 0;        // of them, the shots whose trace the reader delivered
  int columns = 0;     // pixel columns drawn (XP)
  std::string error;   // the message of the error that ended the run, empty when none
  bool profile_created = false;
};

// Start steps (MEASURING, NAVCELL, NCAMP, the mean trace, INIT_DISPLAY, PROCESSING_STARTING,
// the Vesko start record), the shot loop from StartShot up to, not including, EndShot (none
// when the range is empty) until STOPFLAG, and PROCESSING_ENDING, which runs also when an
// error ended the loop; MEASURING is true again at the end. An error (a bad integer in the
// sequence, a reader failure, a profile too large) is returned, never thrown.
RunResult run_shots(RunContext& rc, const RunSettings& set, const RunReaders& readers, const RunHooks& hooks);

// The end steps on the files and flags: RESET_FILES (a closed Vesko 2.0 output empties the
// sequence grid), RMSFLAG cleared, the sequence grid emptied when CLEAR_SEQUENCE asks, the
// reflectivity output closed (a failure is logged whatever the log level, RCFILEOPEN stays).
void finish_run_files(RunContext& rc);

// The summary lines of a run, in order: which go to the log (true) and which to the file
// header memo (false).
struct SummaryLine {
  bool to_log;
  std::string text;
};
std::vector<SummaryLine> run_summary(int C, const std::string& SEQUENCE, const std::string& data_file);

}  // namespace tarvolin
