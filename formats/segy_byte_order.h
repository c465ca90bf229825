// Byte order of the SEG-Y model: the machine's order, the in-place element swap, and small
// explicit big/little-endian load and store helpers for header and sample bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tarvolin {

// True when the machine stores numbers least significant byte first.
constexpr bool ISLITTLEENDIAN() { return std::endian::native == std::endian::little; }

// When LITTLE_ENDIAN_FLAG differs from the machine's order, reverses in place the bytes of each
// of COUNT consecutive elements of ELEMENT_SIZE bytes starting at BUFFER; otherwise does nothing.
void ADJUSTTOENDIANESS(void* buffer, int element_size, long long count, bool little_endian_flag);

constexpr std::uint16_t bswap16(std::uint16_t v) { return std::uint16_t((v >> 8) | (v << 8)); }
constexpr std::uint32_t bswap32(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Loads and stores in a chosen byte order (LITTLE true: least significant byte first).
inline std::uint16_t load_u16(const std::uint8_t* p, bool little) {
  return little ? std::uint16_t(p[0] | (p[1] << 8)) : std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t load_u32(const std::uint8_t* p, bool little) {
  return little ? std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                      (std::uint32_t(p[3]) << 24)
                : (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
                      std::uint32_t(p[3]);
}
inline void store_u16(std::uint8_t* p, std::uint16_t v, bool little) {
  if (little) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
  } else {
    p[0] = std::uint8_t(v >> 8);
    p[1] = std::uint8_t(v);
  }
}
inline void store_u32(std::uint8_t* p, std::uint32_t v, bool little) {
  if (little) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
  } else {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
  }
}

}  // namespace tarvolin
