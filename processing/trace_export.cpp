// The "time amplitude" trace export.
#include "processing/trace_export.h"

#include <cstdio>

#include "formats/errors.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

namespace {

void append_export_line(std::string& out, double time_ms, double value) {
  fmt_fixed_append_padded(out, time_ms, 8, 3);
  out += ' ';
  fmt_fixed_append_padded(out, value, 8, 3);
}

}  // namespace

std::string export_line(double time_ms, double value) {
  std::string line;
  append_export_line(line, time_ms, value);
  return line;
}

void EXPORT_TRACE(TraceState& st, int /*SI*/, int /*NSHOT*/, int NCAMP, const DATAREA& INSIG) {
  std::FILE* f = st.ASCIIFILE.get();
  if (!f) throw TarvolinError("File not open");
  const int n = clamp_count(NCAMP);
  // One line buffer for every call, so that exporting allocates nothing per sample or trace.
  thread_local std::string line;
  for (int i = 1; i <= n; ++i) {
    line.clear();
    append_export_line(line, i / st.S_R, INSIG.SWEEP[static_cast<std::size_t>(i)]);
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) throw TarvolinError("Disk write error");
  }
}

}  // namespace tarvolin
