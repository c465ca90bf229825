// Fuzz target of the .BND frame file reader: any bytes as the file. A frame that reads holds
// eight finite numbers; anything else is refused with a message.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/frame_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz_support::scratch_file("frame.BND");
  if (!fuzz_support::write_file(path, data, size)) return 0;
  std::string error;
  const auto frame = tarvolin::read_frame_file(path, &error);
  if (!frame) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (double v : *frame)
    if (!std::isfinite(v)) std::abort();
  return 0;
}
