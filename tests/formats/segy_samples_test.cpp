// SEG-Y sample codecs: exact bytes of each format, saturation, IBM precision.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "formats/segy_samples.h"

using namespace tarvolin;

TEST(SegySamples, FormatTable) {
  EXPECT_EQ(bytes_per_sample(1), 4);
  EXPECT_EQ(bytes_per_sample(2), 4);
  EXPECT_EQ(bytes_per_sample(3), 2);
  EXPECT_EQ(bytes_per_sample(5), 4);
  EXPECT_EQ(bytes_per_sample(8), 1);
  for (int code : {0, 4, 6, 7, 9, 16, -1}) EXPECT_FALSE(supported_format(code)) << code;
  EXPECT_EQ(format_kind(1), "4bytes_ibm_floating_point");
  EXPECT_EQ(format_kind(8), "1byte_integer");
}

struct ByteCase {
  int code;
  double value;
  std::vector<std::uint8_t> bytes;  // as written, big-endian
  double read_back;
};

TEST(SegySamples, ExactBytesBothWays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ByteCase cases[] = {
      {1, 100.0, {0x42, 0x64, 0x00, 0x00}, 100.0},
      {1, -1.0, {0xC1, 0x10, 0x00, 0x00}, -1.0},
      {1, 0.0, {0x00, 0x00, 0x00, 0x00}, 0.0},
      {1, 0.15625, {0x40, 0x28, 0x00, 0x00}, 0.15625},
      {1, nan, {0, 0, 0, 0}, 0.0},
      {3, -2.0, {0xFF, 0xFE}, -2.0},
      {3, 40000.7, {0x7F, 0xFF}, 32767.0},   // saturates instead of wrapping
      {3, -40000.0, {0x80, 0x00}, -32768.0},
      {3, -2.9, {0xFF, 0xFE}, -2.0},         // truncation toward zero
      {3, nan, {0x00, 0x00}, 0.0},
      {2, 3e10, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647.0},
      {2, -7.9, {0xFF, 0xFF, 0xFF, 0xF9}, -7.0},
      {5, 1.5, {0x3F, 0xC0, 0x00, 0x00}, 1.5},
      {5, 1e300, {0x7F, 0x80, 0x00, 0x00}, std::numeric_limits<double>::infinity()},
      {8, -3.5, {0xFD}, -3.0},
      {8, 300.0, {0x7F}, 127.0},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out(c.bytes.size(), 0xAA);
    encode_samples(c.code, &c.value, 1, false, out.data());
    EXPECT_EQ(out, c.bytes) << "code " << c.code << " value " << c.value;
    double back = -123;
    decode_samples(c.code, c.bytes.data(), 1, false, &back);
    EXPECT_EQ(back, c.read_back) << "code " << c.code;
  }
}

TEST(SegySamples, LittleEndianSamples) {
  const std::uint8_t le16[] = {0xFE, 0xFF};
  double v = 0;
  decode_samples(3, le16, 1, true, &v);
  EXPECT_EQ(v, -2.0);
  const std::uint8_t le_ibm[] = {0x00, 0x00, 0x64, 0x42};
  decode_samples(1, le_ibm, 1, true, &v);
  EXPECT_EQ(v, 100.0);
}

TEST(SegySamples, IbmDecodeEdges) {
  // Unnormalised fraction (leading hex zero) decodes to the same value.
  EXPECT_EQ(ibm_to_double(0x43064000u), 100.0);
  // Largest IBM magnitude is beyond single precision: infinity of its sign.
  EXPECT_EQ(ibm_to_double(0x7FFFFFFFu), std::numeric_limits<double>::infinity());
  EXPECT_EQ(ibm_to_double(0xFFFFFFFFu), -std::numeric_limits<double>::infinity());
  // Tiny values become single-precision denormals or zero, never garbage.
  const double tiny = ibm_to_double(0x00100000u);  // 16^-64 / 16
  EXPECT_EQ(tiny, 0.0);
  const double denorm = ibm_to_double(0x22100000u);  // 16^(34-64) / 16 = 2^-124
  EXPECT_EQ(denorm, std::ldexp(1.0, -124));
  EXPECT_TRUE(std::signbit(ibm_to_double(0x80000000u)));
}

TEST(SegySamples, IbmRoundTripWithinSinglePrecisionTruncation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> ex(-60, 60);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::ldexp(mant(rng), ex(rng));
    const double back = ibm_to_double(double_to_ibm(v));
    // IBM keeps 21..24 significant bits: relative error below 2^-20.
    ASSERT_LE(std::fabs(back - v), std::ldexp(std::fabs(v), -20)) << v;
    // Truncation never moves away from zero.
    ASSERT_LE(std::fabs(back), std::fabs(float(v)) * (1 + 1e-12) + 1e-300) << v;
  }
  // Values that IBM holds exactly come back exactly.
  for (double v : {1.0, -0.5, 4096.0, 123456.0, -32768.0, 1.0 / 16})
    EXPECT_EQ(ibm_to_double(double_to_ibm(v)), v);
}

// The block decoder agrees bit for bit with the word-by-word conversion over every exponent.
TEST(SegySamples, BlockIbmDecodeMatchesWordConversion) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> words;
  for (std::uint32_t e = 0; e < 256; ++e)
    for (int k = 0; k < 64; ++k) {
      std::uint32_t w = (e << 24) | (rng() & 0x00FFFFFFu);
      if (k == 0) w &= 0xFF000000u;            // zero fraction
      if (k == 1) w = (w & 0xFF000000u) | 1u;  // smallest fraction
      words.push_back(w);
      for (int b = 3; b >= 0; --b) bytes.push_back(std::uint8_t(w >> (8 * b)));
    }
  std::vector<double> out(words.size());
  decode_samples(1, bytes.data(), words.size(), false, out.data());
  for (std::size_t i = 0; i < words.size(); ++i) {
    const double want = ibm_to_double(words[i]);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i]), std::bit_cast<std::uint64_t>(want)) << std::hex << words[i];
  }
  // Denormal singles survive the round trip within single-precision denormal truncation.
  for (double v : {1e-40, -3e-39, 1.4e-45}) {
    const double back = ibm_to_double(double_to_ibm(v));
    EXPECT_LE(std::fabs(back - double(float(v))), std::ldexp(1.0, -148)) << v;
  }
}

TEST(SegySamples, SaturatingConversions) {
  EXPECT_EQ(saturate_int16(32767.9), 32767);
  EXPECT_EQ(saturate_int16(-1e300), -32768);
  EXPECT_EQ(saturate_int32(std::numeric_limits<double>::infinity()), 2147483647);
  EXPECT_EQ(saturate_int32(-2147483648.5), -2147483647 - 1);
  EXPECT_EQ(saturate_int8(-0.99), 0);
  EXPECT_EQ(to_single(-1e40), -std::numeric_limits<float>::infinity());
}
