// Fuzz target of the curve-file loader: any bytes as a curve file must load or fail with a
// typed error, never crash or read outside the curve store.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "processing/curves.h"
#include "processing/processing_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto st = std::make_unique<tarvolin::TraceState>();
  static const auto ps = std::make_unique<tarvolin::ProcessingState>();
  static const std::string path = "/tmp/tarvolin_curve_fuzz_" + std::to_string(getpid()) + ".MUT";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  try {
    tarvolin::INIT_MUTE_ARRAY(*st, *ps, 1 + static_cast<int>(size % 50), path);
  } catch (const tarvolin::TarvolinError&) {
  }
  return 0;
}
