// A small valid SEG-Y file for the Corvex fuzz targets that vary something else than the input:
// two records of two 16-bit traces of four samples, big-endian.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz_support {

inline std::vector<std::uint8_t> small_segy() {
  std::vector<std::uint8_t> b(3600, 0x40);  // EBCDIC blanks in the text header
  auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
  };
  std::fill(b.begin() + 3200, b.end(), 0);
  put(3212, 2, 2);    // traces per record
  put(3216, 250, 2);  // sample interval
  put(3220, 4, 2);    // samples per trace
  put(3224, 3, 2);    // 16-bit integers
  put(3254, 2, 2);    // metres
  for (std::uint32_t t = 0; t < 4; ++t) {
    const std::size_t at = b.size();
    b.resize(at + 240 + 8, 0);
    put(at + 0, t + 1, 4);
    put(at + 4, t + 1, 4);
    put(at + 8, 1 + t / 2, 4);
    put(at + 12, 1 + t % 2, 4);
    put(at + 28, 1, 2);
    put(at + 114, 4, 2);
    put(at + 116, 250, 2);
    for (std::uint32_t k = 0; k < 4; ++k) put(at + 240 + 2 * k, 100 * t + k, 2);
  }
  return b;
}

}  // namespace fuzz_support
