// Fixed-point texts of numbers: the short integer path must give the text of std::to_chars (the
// exact binary value rounded half to even) for every value and number of places.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "formats/text_numbers.h"

using namespace tarvolin;

namespace {

std::string library_fixed(double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

}  // namespace

TEST(FmtFixed, KnownTextsTiesAndSigns) {
  struct Case {
    double v;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1.0 / 512, 8, "0.00195312"},   // exact tie, even last digit kept
      {3.0 / 512, 8, "0.00585938"},   // exact tie, odd last digit rounded up
      {-3.0 / 512, 8, "-0.00585938"},
      {2.5, 0, "2"},
      {1.5, 0, "2"},
      {-2.5, 0, "-2"},
      {0.5, 0, "0"},
      {45.123456785, 8, "45.12345679"},  // the binary value lies above the tie
      {179.999999995, 8, "179.99999999"},  // and this one below
      {0.0, 8, "0.00000000"},
      {-0.0, 8, "-0.00000000"},
      {-1e-12, 8, "-0.00000000"},
      {999999999.9999999, 8, "999999999.99999988"},
      {5e-324, 8, "0.00000000"},
      {1e9, 2, "1000000000.00"},  // past the short path
      {-123.456, 3, "-123.456"},
  };
  for (const Case& c : cases) EXPECT_EQ(fmt_fixed(c.v, c.decimals), c.text) << c.v << " " << c.decimals;
}

TEST(FmtFixed, EqualsTheLibraryTextAcrossMagnitudesAndPlaces) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> coordinate(-180.0, 180.0);
  std::uniform_real_distribution<double> exponent(-14.0, 10.0);
  std::uniform_int_distribution<int> places(0, 12);
  auto check = [](double v, int d) { ASSERT_EQ(fmt_fixed(v, d), library_fixed(v, d)) << v << " " << d; };
  for (int i = 0; i < 200000; ++i) {
    const int d = places(rng);
    check(coordinate(rng), 8);
    const double magnitude = std::pow(10.0, exponent(rng));
    check((i % 2 == 0 ? 1 : -1) * magnitude, d);
    // Arbitrary bit patterns with small exponents, subnormals included.
    std::uint64_t bits = rng() & 0x800fffffffffffffULL;
    bits |= std::uint64_t(rng() % 1060) << 52;
    double v;
    std::memcpy(&v, &bits, 8);
    check(v, d);
  }
  // Ties k / 2^m at every number of places, and their neighbours.
  for (int m = 1; m <= 30; ++m)
    for (long long k = 1; k < 4000; k += 7) {
      const double t = std::ldexp(double(k), -m);
      for (int d = 0; d <= 9; ++d) {
        check(t, d);
        check(-t, d);
        check(std::nextafter(t, 0.0), d);
        check(std::nextafter(t, 1e300), d);
      }
    }
  // Around the end of the short path.
  for (double v : {999999999.5, 999999999.99999994, std::nextafter(1e9, 0.0), 1e9, 4503599627370495.5})
    for (int d = 0; d <= 9; ++d) check(v, d);
}
