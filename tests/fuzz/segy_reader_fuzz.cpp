// Fuzz target of the SEG-Y reader: any bytes as a SEG-Y file, opened at a start shot taken from
// the input, every counted trace read through READ_SEGY and windowed by APPLY_TIME_WIN.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "fuzz_support.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto st = std::make_unique<TraceState>();
  // The input goes through a real file (the reader opens paths).
  static const std::string path = fuzz_support::scratch_file("input.sgy");
  if (!fuzz_support::write_file(path, data, size)) return 0;

  if (!st->IN_SEGY) st->IN_SEGY = std::make_unique<TSEGYFile>();
  st->IN_SEGY->CLOSE();
  st->SEGY_OPTIONS.Z_scaler = size % 2;
  st->WATER_DEPTH = int(size % 3000);
  const int start = size > 0 ? data[0] % 4 : 1;
  READ_SEGY(*st, path, start, 0, 0, 0, true, st->BUFFER);
  const int traces = std::min(st->IN_SEGY->NUM_SHOTS, 64);
  for (int t = 0; t <= traces; ++t) {
    if (t > 0) READ_SEGY(*st, path, start, 0, 0, 0, (t & 1) != 0, st->BUFFER);
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, double(t % 7) - 2.0, 1000.0 + t);
  }
  st->IN_SEGY->CLOSE();
  std::remove(path.c_str());
  return 0;
}
