// What the two batch tools over SEG-Y files (time slices, bottom detection) share: the calls
// back to their window, the result of a batch, the opening of each input with a fresh SEG-Y
// input object, and the mean absolute amplitude of a run of samples.
#pragma once

#include <functional>
#include <string>

#include "formats/limits.h"

namespace tarvolin {

class TraceState;

struct BatchHooks {
  std::function<void(const std::string&)> memo;  // one line for the window's memo
  std::function<void()> pump;                    // pending window events (before each file)
  std::function<void()> refresh;                 // repaint the window
  std::function<void()> go_disabled;             // the main window's GO is to be disabled
  void say(const std::string& line) const {
    if (memo) memo(line);
  }
};

struct BatchResult {
  std::string error;     // not empty: the batch ended on this failure
  bool stopped = false;  // STOPFLAG ended the batch before a file
  int files_done = 0;    // files whose outputs are complete
  bool ok() const { return error.empty(); }
};

// Replaces the program's SEG-Y input object by a fresh one, marks an input as open and reads
// the first trace of PATH into st.TRACE (position kept). False when the file does not open
// or its first trace cannot be read; st.SHOTNUM is then left as it was.
bool open_batch_input(TraceState& st, const std::string& path);
// Closes and drops the batch's input object.
void close_batch_input(TraceState& st);

// The mean of |TRACE[i]| for i = first..last (1-based, first <= last, inside the buffer);
// samples that are not finite count as 0.
double mean_abs(const DATAREA& tr, int first, int last);

}  // namespace tarvolin
