// Plain models of the open dialogs, which the dialogs write and the run, the executor, the
// instruments and the positioning code read: the shot selection, the ASCII sampling rate and
// the water depth; and the checks and rules of the dialogs' buttons that need no window.
//
// They live in the shared state (TraceState::shots, ::ascii_options, ::water_depth_input).
// The signal conditioning (MUL, ADD), the coordinate scalers and the acquisition mode are in
// the SEG-Y options of the shared state.
#pragma once

#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

// The shot dialog "Select Shots".
struct ShotSelection {
  static constexpr int START_MIN = 0;
  static constexpr int START_MAX = 1000000;
  static constexpr int END_MIN = 1;
  static constexpr int END_MAX = 100000;
  static constexpr int CHAN_MIN = 1;
  static constexpr int CHAN_MAX = 500;

  int StartShot = 0;        // first shot of a run
  int StartShotMax = START_MAX;
  int EndShot = 1;          // the shot at which a run stops (not processed)
  int EndShotMax = END_MAX; // raised by an open whose range ends above END_MAX
  int chan_to_display = 1;  // channel shown from a multichannel raw-binary input
  std::string Label1 = "File Name:";
  std::string Label2 = "Total Shots:";
};

// The ASCII options dialog "Ascii File Parameters".
struct AsciiOptions {
  std::string S_Redit = "2.0";  // sampling frequency in kHz, as typed
};

// The raw-binary layout dialog "Binary File Format" (its "Channels" is the shared
// SegyOptions::NumofChanRadio item index).
struct BinaryLayout {
  int samples_per_sweep = 1024;
  int bits_per_sample = 16;
  int Sampling_frequency = 1000;  // Hz
};

// The water-depth dialog "W_depth".
struct WaterDepthInput {
  std::string wdepth = "0";  // metres at the first record, as typed
};

// --- Checks of what the dialogs take (nullopt-free: they throw TarvolinError) ------------------
// A sampling rate typed in kHz: a number above 0.
double parse_sampling_rate(const std::string& text);
// A water depth in whole metres, 0 or more (0 is the dialog's default).
int parse_water_depth(const std::string& text);

// --- Rules of the buttons ------------------------------------------------------------------------
// Shot dialog OK without the window: refuses EndShot <= StartShot and, for a raw-binary input, a
// channel to display above its channels; SHOTNUM := EndShot - StartShot; for an
// ASCII or SEG-2 input (".txt", ".TXT", ".seg2", ".SEG2") S_R := the ASCII dialog's rate and
// FIRSTRECORD's rate code (99 with the rate in SCAN_MARKER when not in the table). Throws
// TarvolinError with the message to show; nothing changes then.
void apply_shot_selection(TraceState& st);

// Sets the shot dialog for a new input: labels "File:  " + name and "Total: " + SHOTNUM,
// StartShot (clamped to its range) and EndShot; EndShot's maximum grows to take an end above
// END_MAX, so that a file whose shot numbers pass it can still be run to its last shot.
void propose_shot_range(ShotSelection& s, const std::string& name, int shotnum, int start, int end);

// The range a SEG-Y or ASCII open proposes for `traces` traces or columns: StartShot 1 and
// EndShot traces + 1, since a run stops before EndShot: the default range reads every trace.
void propose_trace_range(ShotSelection& s, const std::string& name, int traces);

// The automatic amplitude multiplier of a SEG-Y open from the first trace TRACE[1..ncamp]:
// the largest of 0 and the samples, a: a >= 1 by the decade of trunc(a) (up to 40,000: 1; up to
// 100,000: 0.1; 1e6: 0.01; 1e7: 0.001; 1e15: 0.0001; above: 1); 0 < a < 1: fullrange / a; 0: 1.
double auto_multiplier(const DATAREA& trace, int ncamp, int fullrange);

// Text of the shot counts as the dialog shows them.
std::string total_label(int shotnum);

}  // namespace tarvolin
