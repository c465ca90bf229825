// Batch time slices over SEG-Y files.
#include "processing/time_slice.h"

#include <algorithm>

#include "formats/input_files.h"
#include "formats/segy_run_io.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/staged_file.h"

namespace tarvolin {

// Reduces the traces of the chosen files to text lines, each with the mean absolute amplitude of a
// short window. run_time_slice steps st through a file's traces, passes each to slice_amplitude
// and gathers the lines in a string that goes to a StagedFile in blocks. An unreadable file is
// skipped, while a failed write ends the batch.
std::optional<double> slice_amplitude(const DATAREA& tr, int NCAMP, const SliceSettings& s) {
  const long long last_sample = std::min(NCAMP, MAX_TRACE_SAMPLES);
  const long long first = std::max(1LL, (long long)s.SliceLevel + 1);
  // An Avg below 1 counts as 1, and the window is cut at the trace's end: level 100 and Avg 3 give
  // samples 101 to 103, or 101 to 102 when NCAMP is 102.
  const long long last = std::min((long long)s.SliceLevel + std::max(s.Avg, 1), last_sample);
  if (first > last) return std::nullopt;
  return mean_abs(tr, int(first), int(last));
}

void append_slice_line(std::string& out, int J, double LON, double LAT, double AMPLITUDE, std::string_view NAME) {
  out += fmt_int(J);
  out += ' ';
  fmt_fixed_append_padded(out, LON, 8, 4);
  out += ' ';
  fmt_fixed_append_padded(out, LAT, 8, 4);
  out += ' ';
  fmt_fixed_append_padded(out, AMPLITUDE, 4, 5);
  out += ' ';
  out += NAME;
  out += "\r\n";
}

BatchResult run_time_slice(TraceState& st, const std::vector<std::string>& FILES, const std::string& OUT_PATH,
                           const SliceSettings& s, const BatchHooks& hooks) {
  BatchResult res;
  for (const std::string& f : FILES)
    if (same_file(f, OUT_PATH)) {
      res.error = "The output file \"" + OUT_PATH + "\" is one of the chosen SEG-Y files.";
      return res;
    }
  StagedFile out;
  if (!out.open(OUT_PATH)) {
    res.error = out.error();
    return res;
  }
  hooks.say("Out File: " + OUT_PATH);

  std::string lines;
  lines.reserve(1 << 17);
  for (const std::string& path : FILES) {
    const std::string name = file_name_only(path);
    if (!open_batch_input(st, path)) {
      hooks.say(name + ": no trace can be read; the file is skipped.");
      if (CLOSE_FILES(st) && hooks.go_disabled) hooks.go_disabled();
      continue;
    }
    hooks.say("Processing File: " + name);
    int written = 0;
    for (int j = 1; j <= st.SHOTNUM; ++j) {
      // Trace 1 is used as open_batch_input left it in st; reading here starts with trace 2.
      if (j > 1 && !READ_SEGY(st, path, 1, 1, 0, 0, true, st.TRACE)) {
        hooks.say(name + ": trace " + fmt_int(j) + " cannot be read; the file ends there.");
        break;
      }
      const std::optional<double> amp = slice_amplitude(st.TRACE, st.NCAMP, s);
      // The skipped trace keeps its number, so J can jump in the output.
      if (!amp) continue;
      append_slice_line(lines, j, st.LONGITUDE, st.LATITUDE, *amp, name);
      ++written;
      if (lines.size() >= (1 << 16) - 256) {
        // This leaves only the trace loop; out keeps its error, and the check after the loop ends
        // the batch.
        if (!out.write(lines)) break;
        lines.clear();
      }
    }
    close_batch_input(st);
    if (!out.error().empty() || !out.write(lines)) {
      res.error = out.error();
      if (CLOSE_FILES(st) && hooks.go_disabled) hooks.go_disabled();
      return res;
    }
    lines.clear();
    ++res.files_done;
    hooks.say(fmt_int(written) + " " + fmt_int(st.SHOTNUM));
    if (CLOSE_FILES(st) && hooks.go_disabled) hooks.go_disabled();
  }
  // A commit here would put an empty file over the old one.
  if (res.files_done == 0) {
    out.discard();
    hooks.say("No file could be read; " + OUT_PATH + " is left as it was.");
  } else if (!out.commit()) {
    res.error = out.error();
    return res;
  }
  hooks.say("Processing Done");
  return res;
}

}  // namespace tarvolin
