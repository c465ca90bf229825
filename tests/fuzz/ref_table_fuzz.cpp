// Fuzz target of the .REF line reader: any bytes split into lines that are each empty, good
// (ten finite numbers, line numbers in the file) or listed as malformed, nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "processing/ref_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const tarvolin::RefTable t =
      tarvolin::parse_ref_text(std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t last = 0;
  for (const tarvolin::RefRecord& r : t.records) {
    if (r.line <= last || r.line > t.lines.size()) std::abort();
    last = r.line;
    for (double v : r.reals)
      if (!std::isfinite(v)) std::abort();
  }
  if (t.records.size() + t.malformed.size() > t.lines.size()) std::abort();
  (void)tarvolin::ref_malformed_message("f.REF", t.malformed);
  return 0;
}
