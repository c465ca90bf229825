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
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return little == ISLITTLEENDIAN() ? v : bswap16(v);
}
inline std::uint32_t load_u32(const std::uint8_t* p, bool little) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return little == ISLITTLEENDIAN() ? v : bswap32(v);
}
inline void store_u16(std::uint8_t* p, std::uint16_t v, bool little) {
  if (little != ISLITTLEENDIAN()) v = bswap16(v);
  std::memcpy(p, &v, 2);
}
inline void store_u32(std::uint8_t* p, std::uint32_t v, bool little) {
  if (little != ISLITTLEENDIAN()) v = bswap32(v);
  std::memcpy(p, &v, 4);
}

}  // namespace tarvolin
