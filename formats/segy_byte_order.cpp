// In-place element byte swap of the SEG-Y model.
#include "formats/segy_byte_order.h"

#include <algorithm>

namespace tarvolin {

// Reverses the bytes of consecutive elements in place when the requested order differs from the
// machine's. Sizes 2 and 4 have their own loops, and other sizes use a general reversal.
void ADJUSTTOENDIANESS(void* buffer, int element_size, long long count, bool little_endian_flag) {
  if (little_endian_flag == ISLITTLEENDIAN() || element_size <= 1 || count <= 0) return;
  auto* p = static_cast<std::uint8_t*>(buffer);
  if (element_size == 2) {
    for (long long i = 0; i < count; ++i, p += 2) std::swap(p[0], p[1]);
  } else if (element_size == 4) {
    for (long long i = 0; i < count; ++i, p += 4) {
      std::uint32_t v;
      // Goes through a local copy because the buffer need not be aligned for 32-bit access.
      std::memcpy(&v, p, 4);
      v = bswap32(v);
      std::memcpy(p, &v, 4);
    }
  } else {
    for (long long i = 0; i < count; ++i, p += element_size) std::reverse(p, p + element_size);
  }
}

}  // namespace tarvolin
