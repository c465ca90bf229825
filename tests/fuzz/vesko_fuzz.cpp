// libFuzzer target of the Vesko record readers: the input is a selector byte (bit 0: 0.5
// instead of 2.0), a 16-bit window start in ms, then the bytes of the file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/errors.h"
#include "fuzz_support.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool v05 = data[0] & 1;
  const int startsweep = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const std::string path = fuzz_support::scratch_file(v05 ? "vesko.D05" : "vesko.D02");
  if (!fuzz_support::write_file(path, data + 3, size - 3)) return 0;
  static auto st = std::make_unique<TraceState>();
  st->INFILENAME = path;
  try {
    if (v05)
      OPEN_VESKO05(*st);
    else
      OPEN_VESKO20(*st);
  } catch (const TarvolinError&) {
    return 0;
  }
  for (int k = 0; k < 3; ++k) {
    if (v05)
      READ_VESKO05(*st, startsweep, 0, st->TRACE);
    else
      READ_VESKO20(*st, startsweep, 0, st->TRACE);
  }
  // The rewind and a seek far beyond the end.
  v05 ? seek_vesko05(*st, 1LL << 40) : seek_vesko20(*st, 1LL << 40);
  st->INFILE.reset();
  st->IN05FILE.reset();
  return 0;
}
