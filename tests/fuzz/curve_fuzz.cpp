// Fuzz target of the curve-file loader: any bytes as a curve file must load or fail with a
// typed error, never crash or read outside the curve store.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "formats/errors.h"
#include "fuzz_support.h"
#include "formats/trace_state.h"
#include "processing/curves.h"
#include "processing/processing_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto st = std::make_unique<tarvolin::TraceState>();
  static const auto ps = std::make_unique<tarvolin::ProcessingState>();
  static const std::string path = fuzz_support::scratch_file("curve.MUT");
  if (!fuzz_support::write_file(path, data, size)) return 0;
  try {
    tarvolin::INIT_MUTE_ARRAY(*st, *ps, 1 + static_cast<int>(size % 50), path);
  } catch (const tarvolin::TarvolinError&) {
  }
  return 0;
}
