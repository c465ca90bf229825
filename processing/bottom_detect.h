// Batch bottom detection: in every trace of a list of SEG-Y files, the first sample after a
// start sample that reaches a threshold (normally the sea bottom), its two-way time and the
// mean absolute amplitude from there on; per file a curve file (work/DGT-MUT/<name>.MUT) and a
// reflectivity table (work/REF/<name>.REF).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/limits.h"
#include "processing/batch_common.h"

namespace tarvolin {

class TraceState;

struct BottomSettings {
  double Th = 50.0;      // threshold, per cent of the half range
  bool negative = false; // search the first sample at or below -THR
  int TWTSpin = 500;     // the search starts after this sample
  int AVG = 5;           // samples averaged from the bottom on (1..100)
  int MAXDpt = 500;      // deepest bottom accepted, metres at 1500 m/s
};

// THR: (FULLRANGE div 2) * Th / 100, negated for negative polarity.
double bottom_threshold(int FULLRANGE, double Th, bool negative);

// The first sample k in TWTSpin + 1 .. NCAMP with TRACE[k] >= THR (THR >= 0) or TRACE[k] <= THR
// (THR < 0); samples that are not finite never reach it. nullopt when none does.
std::optional<int> find_bottom(const DATAREA& tr, int NCAMP, int TWTSpin, double THR);

// The two-way time text of sample K at S_R samples per ms: the smallest hundredth (thousandth
// at 100 samples per ms or more; one more decimal where rounding leaves none) t with
// trunc(t * S_R) = K, so that a curve row reading it finds sample K again.
void append_curve_time(std::string& out, int K, double S_R);

// The lines of trace S: "S TIME" and "S 0 0 0 0 0 LAT LON TIME AMPLITUDE", each with CR LF; TIME
// is the text of append_curve_time.
void append_mut_line(std::string& out, int S, std::string_view TIME);
void append_ref_line(std::string& out, int S, double LAT, double LON, std::string_view TIME, double AMPLITUDE);

struct BottomOutputs {
  std::string mut;  // work/DGT-MUT/<name>.MUT
  std::string ref;  // work/REF/<name>.REF
};
BottomOutputs bottom_outputs(const std::string& WORK, const std::string& INPUT);
// The outputs of FILES that exist already (each once, in order).
std::vector<std::string> existing_bottom_outputs(const std::string& WORK, const std::vector<std::string>& FILES);

// START: every file of FILES in order. Before each file hooks.pump runs and a set STOPFLAG ends
// the batch. Memo lines: the two output names when a file starts, "Detection Failed!!!!" for a
// trace without a bottom within MAXDpt, every 100th trace's .REF line, "File Completed", and a
// line for a file without a readable trace (no output made) or whose outputs this batch has
// written already (skipped). The folders DGT-MUT and REF are created when missing; an output
// that cannot be written ends the batch with the error, leaving that file's outputs as they
// were. THR is computed for each file from st.FULLRANGE and the settings.
BatchResult run_bottom_detection(TraceState& st, const std::vector<std::string>& FILES, const std::string& WORK,
                                 const BottomSettings& s, const BatchHooks& hooks);

}  // namespace tarvolin
