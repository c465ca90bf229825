// The "time amplitude" trace export.
#include "processing/trace_export.h"

#include <cstdio>

#include "formats/errors.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/sample_index.h"

namespace tarvolin {

namespace {

// Right-aligns `s` in a field of at least `width` characters.
std::string pad_left(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

}  // namespace

std::string export_line(double time_ms, double value) {
  return pad_left(fmt_fixed(time_ms, 8), 3) + " " + pad_left(fmt_fixed(value, 8), 3);
}

void EXPORT_TRACE(TraceState& st, int /*SI*/, int /*NSHOT*/, int NCAMP, const DATAREA& INSIG) {
  std::FILE* f = st.ASCIIFILE.get();
  if (!f) throw TarvolinError("File not open");
  const int n = clamp_count(NCAMP);
  std::string line;
  for (int i = 1; i <= n; ++i) {
    line = export_line(i / st.S_R, INSIG.SWEEP[static_cast<std::size_t>(i)]);
    line += "\r\n";
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size()) throw TarvolinError("Disk write error");
  }
}

}  // namespace tarvolin
