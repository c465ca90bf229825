// Batch time slices: for every trace of a list of SEG-Y files, the mean absolute amplitude of
// a few samples at a fixed level with the trace's position, one text line per trace, all
// files into one output text file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/limits.h"
#include "processing/batch_common.h"

namespace tarvolin {

class TraceState;

struct SliceSettings {
  int SliceLevel = 100;  // the slice starts after this sample
  int Avg = 3;           // samples averaged
};

// The mean of |TRACE[i]| for i = SliceLevel + 1 .. SliceLevel + Avg, limited to the samples
// 1..NCAMP of the trace; nullopt when the slice starts past the trace's last sample.
std::optional<double> slice_amplitude(const DATAREA& tr, int NCAMP, const SliceSettings& s);

// Appends the output line of trace J: "J LON LAT AMPLITUDE NAME" and CR LF.
void append_slice_line(std::string& out, int J, double LON, double LAT, double AMPLITUDE, std::string_view NAME);

// START: the lines of every trace of FILES, in order, into OUT_PATH (written under a temporary
// name, which replaces OUT_PATH when the batch has read a file). Memo lines: "Out File: " +
// OUT_PATH, per file "Processing File: " + its name and "n m" (lines written, traces), a line for a
// file without a readable trace, and "Processing Done". After each file the main window's
// input is closed (CLOSE_FILES; hooks.go_disabled when it was open). An output that is one of
// FILES, or that cannot be created or written, ends the batch with the error.
BatchResult run_time_slice(TraceState& st, const std::vector<std::string>& FILES, const std::string& OUT_PATH,
                           const SliceSettings& s, const BatchHooks& hooks);

}  // namespace tarvolin
