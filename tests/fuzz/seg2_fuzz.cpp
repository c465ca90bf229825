// libFuzzer target of the SEG-2 reader: the input is the file. Every open that is not refused
// must convert each of its traces without reading or writing outside the record.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "formats/errors.h"
#include "formats/seg2.h"
#include "formats/trace_state.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/tarvolin_seg2_fuzz_" + std::to_string(getpid()) + ".sg2";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static auto st = std::make_unique<TraceState>();
  bool opened = true;
  try {
    OPEN_SEG2_IN(*st, path);
  } catch (const TarvolinError&) {
    opened = false;
  }
  std::remove(path.c_str());  // the open has read every block it keeps
  if (!opened) return 0;
  for (int k = 0; k <= st->seg2.TOTAL_TRACES + 1; ++k) READ_SEG2_TRACE(*st, k);
  CLOSE_SEG2_IN(*st);
  return 0;
}
