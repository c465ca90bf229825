// SEG-Y sample codecs: IBM System/360 single, 32/16/8-bit integers, IEEE single.
#include "formats/segy_samples.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "formats/segy_byte_order.h"

namespace tarvolin {

std::string_view format_kind(int code) {
  switch (code) {
    case 1: return KIND_IBM;
    case 2: return KIND_INT32;
    case 3: return KIND_INT16;
    case 5: return KIND_IEEE;
    case 8: return KIND_INT8;
    default: return {};
  }
}

double ibm_to_double(std::uint32_t w) {
  const std::uint32_t sign = w & 0x80000000u;
  std::uint32_t frac = w & 0x00FFFFFFu;
  if (frac == 0) return sign ? -0.0 : 0.0;
  const int exponent = int((w >> 24) & 0x7F);
  // Shifts until the top bit of the 24-bit fraction is set.
  const int shifts = std::countl_zero(frac) - 8;
  frac <<= shifts;
  const int biased = 4 * exponent - 130 - shifts;
  std::uint32_t bits;
  if (biased >= 255) {
    bits = sign | 0x7F800000u;
  } else if (biased <= 0) {
    const int extra = 1 - biased;  // denormal: the significand shifted further, low bits dropped
    bits = extra >= 24 ? sign : sign | (frac >> extra);
  } else {
    bits = sign | (std::uint32_t(biased) << 23) | (frac & 0x007FFFFFu);
  }
  return double(std::bit_cast<float>(bits));
}

float to_single(double v) {
  if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
  if (v > double(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (v < -double(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::uint32_t double_to_ibm(double v) {
  if (std::isnan(v)) return 0;
  const std::uint32_t sign = std::signbit(v) ? 0x80000000u : 0u;
  // Beyond single precision: the largest single (well inside the IBM range).
  const float x = float(std::fabs(v) > double(FLT_MAX) ? double(FLT_MAX) : std::fabs(v));
  if (x == 0.0f) return 0;
  int e = 0;
  const float fr = std::frexp(x, &e);  // x = fr * 2^e, 0.5 <= fr < 1
  std::uint32_t m = std::uint32_t(std::ldexp(fr, 24));  // 24-bit significand with its leading one
  while (e % 4 != 0) {
    m >>= 1;
    ++e;
  }
  const int ibm_exp = e / 4 + 64;
  if (ibm_exp <= 0 || m == 0) return 0;
  return sign | (std::uint32_t(ibm_exp) << 24) | m;
}

std::int32_t saturate_int32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<std::int32_t>(v);  // truncation toward zero
}
std::int16_t saturate_int16(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<std::int16_t>(v);
}
std::int8_t saturate_int8(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 127.0) return 127;
  if (v <= -128.0) return -128;
  return static_cast<std::int8_t>(v);
}

void decode_samples(int code, const std::uint8_t* bytes, std::size_t n, bool little, double* out) {
  switch (code) {
    case 1:
      for (std::size_t i = 0; i < n; ++i) out[i] = ibm_to_double(load_u32(bytes + 4 * i, little));
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) out[i] = double(std::int32_t(load_u32(bytes + 4 * i, little)));
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) out[i] = double(std::int16_t(load_u16(bytes + 2 * i, little)));
      break;
    case 5:
      for (std::size_t i = 0; i < n; ++i) out[i] = double(std::bit_cast<float>(load_u32(bytes + 4 * i, little)));
      break;
    case 8:
      for (std::size_t i = 0; i < n; ++i) out[i] = double(std::int8_t(bytes[i]));
      break;
    default:
      break;
  }
}

void encode_samples(int code, const double* in, std::size_t n, bool little, std::uint8_t* bytes) {
  switch (code) {
    case 1:
      for (std::size_t i = 0; i < n; ++i) store_u32(bytes + 4 * i, double_to_ibm(in[i]), little);
      break;
    case 2:
      for (std::size_t i = 0; i < n; ++i) store_u32(bytes + 4 * i, std::uint32_t(saturate_int32(in[i])), little);
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) store_u16(bytes + 2 * i, std::uint16_t(saturate_int16(in[i])), little);
      break;
    case 5:
      for (std::size_t i = 0; i < n; ++i) store_u32(bytes + 4 * i, std::bit_cast<std::uint32_t>(to_single(in[i])), little);
      break;
    case 8:
      for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(saturate_int8(in[i]));
      break;
    default:
      break;
  }
}

}  // namespace tarvolin
