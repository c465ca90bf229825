// SEG-Y sample codecs: IBM System/360 single, 32/16/8-bit integers, IEEE single.
#include "formats/segy_samples.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "formats/sample_copy.h"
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
  // IEEE conversion: NaN stays NaN, values beyond the single range become infinities.
  if (v > double(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (v < -double(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

std::uint32_t double_to_ibm(double v) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(to_single(v));
  const std::uint32_t sign = bits & 0x80000000u;
  const int biased = int((bits >> 23) & 0xFF);
  std::uint32_t m = bits & 0x007FFFFFu;
  int e;  // value = m * 2^-24 * 2^e, with m holding its leading one at bit 23
  if (biased == 255) return m != 0 ? 0u : (sign | 0x7FFFFFFFu);  // NaN -> 0, infinity saturates
  if (biased == 0) {
    if (m == 0) return 0;  // zero of either sign
    const int shifts = std::countl_zero(m) - 8;  // normalise a denormal
    m <<= shifts;
    e = -125 - shifts;
  } else {
    m |= 0x00800000u;
    e = biased - 126;
  }
  // Up to the next multiple of 4, halving the significand (low bits dropped).
  const int shift = (4 - (e & 3)) & 3;
  m >>= shift;
  e += shift;
  return sign | (std::uint32_t((e >> 2) + 64) << 24) | m;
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

namespace {
// Decodes N samples of format CODE (not 1, see decode_ibm_block) and hands each (index, value)
// to SINK.
template <class Sink>
inline void decode_with(int code, const std::uint8_t* bytes, std::size_t n, bool little, Sink sink) {
  switch (code) {
    case 2:
      for (std::size_t i = 0; i < n; ++i) sink(i, double(std::int32_t(load_u32(bytes + 4 * i, little))));
      break;
    case 3:
      for (std::size_t i = 0; i < n; ++i) sink(i, double(std::int16_t(load_u16(bytes + 2 * i, little))));
      break;
    case 5:
      for (std::size_t i = 0; i < n; ++i) sink(i, double(std::bit_cast<float>(load_u32(bytes + 4 * i, little))));
      break;
    case 8:
      for (std::size_t i = 0; i < n; ++i) sink(i, double(std::int8_t(bytes[i])));
      break;
    default:
      break;
  }
}
}  // namespace

// The block conversions are built for the baseline and for AVX2 (chosen at run time); both give
// the same values, the conversions being exact.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define SEGY_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define SEGY_CLONES
#endif

// IBM words in two passes: every word by the exact product F * 16^(E - 70) (no branch, so the
// loop vectorises), then the rare words whose exponent lies outside 34..96 (single-precision
// denormals, zeros of tiny exponents, overflows) again by the word conversion.
inline void decode_ibm_block(const std::uint8_t* __restrict bytes, std::size_t n, bool little,
                             double* __restrict out, double* __restrict cond, std::size_t n_cond, double mul,
                             double add) {
  unsigned rare = 0;
  const bool identity = mul == 1.0 && add == 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t w = load_u32(bytes + 4 * i, little);
    const std::uint32_t e = (w >> 24) & 0x7F;
    rare |= unsigned(e - 34u > 62u);
    const double scale = std::bit_cast<double>(std::uint64_t(4 * e + 743) << 52);
    const double d = double(std::int32_t(w & 0x00FFFFFFu)) * scale;
    out[i] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) | (std::uint64_t(w & 0x80000000u) << 32));
  }
  if (rare) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint32_t w = load_u32(bytes + 4 * i, little);
      if (((w >> 24) & 0x7F) - 34u > 62u) out[i] = ibm_to_double(w);
    }
  }
  const std::size_t m = cond ? std::min(n, n_cond) : 0;
  if (m == 0) return;
  if (identity)
    copy_doubles(cond, out, m);
  else
    for (std::size_t i = 0; i < m; ++i) cond[i] = mul * (add + out[i]);
}

SEGY_CLONES void decode_samples(int code, const std::uint8_t* bytes, std::size_t n, bool little, double* out) {
  if (code == 1) {
    decode_ibm_block(bytes, n, little, out, nullptr, 0, 1.0, 0.0);
    return;
  }
  decode_with(code, bytes, n, little, [out](std::size_t i, double v) { out[i] = v; });
}

SEGY_CLONES void decode_samples_conditioned(int code, const std::uint8_t* bytes, std::size_t n, bool little, double* out,
                                double* conditioned, std::size_t n_conditioned, double mul, double add) {
  if (code == 1) {
    decode_ibm_block(bytes, n, little, out, conditioned, n_conditioned, mul, add);
    return;
  }
  const std::size_t m = std::min(n, n_conditioned);
  if (mul == 1.0 && add == 0.0) {
    double* __restrict o = out;
    double* __restrict c = conditioned;
    decode_with(code, bytes, m, little, [=](std::size_t i, double v) { o[i] = v; c[i] = v; });
  } else {
    decode_with(code, bytes, m, little, [=](std::size_t i, double v) {
      out[i] = v;
      conditioned[i] = mul * (add + v);
    });
  }
  if (m < n) decode_samples(code, bytes + std::size_t(bytes_per_sample(code)) * m, n - m, little, out + m);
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
