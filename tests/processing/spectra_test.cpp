// Transform unit, ATAN2/POWER, spectra, FFT_NEW and FFT_FILTER: the worked cases and the
// mended edge cases (traces of exactly 2^M samples, lengths beyond 16 bits).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/errors.h"
#include "processing/fft.h"
#include "processing/math_fun.h"
#include "processing/spectra.h"
#include "processing/routine_test_util.h"

using namespace tarvolin;
using namespace tarvolin::test;

// Tests the Fourier transform from its bit helpers up to the spectrum and filter routines built on
// it. Inputs are chosen so that the result is known in closed form, such as an impulse, a cosine
// or a constant, or so that a forward and inverse pass must restore the data. Complex arrays count
// from 0, while trace and spectrum arrays count from 1, so bin k is found at index k + 1. Several
// calls use the same array for input and output, which the routines must allow.
TEST(TransformUnit, CalcFftPointsTable) {
  struct Case { int n, m, points; };
  // The exponent is the smallest m with 2^m at least n: 1024 stays at 10, while 1025 needs 11 and
  // 2048 points. Lengths of 1 or less, negative ones included, give a single point.
  for (Case c : {Case{1000, 10, 1024}, {1024, 10, 1024}, {1025, 11, 2048}, {3000, 12, 4096},
                 {1, 0, 1}, {0, 0, 1}, {-5, 0, 1}, {2, 1, 2}, {32769, 16, 65536},
                 {65532, 16, 65536}}) {
    // Starting at -1, which no case expects, shows an output that was never written.
    int m = -1, p = -1;
    CALC_FFTPOINTS(c.n, m, p);
    EXPECT_EQ(m, c.m) << c.n;
    EXPECT_EQ(p, c.points) << c.n;
  }
}

TEST(TransformUnit, BitHelpersUseFullWidth) {
  EXPECT_EQ(NUMBEROFBITSNEEDED(8), 3u);
  EXPECT_EQ(NUMBEROFBITSNEEDED(0), 0u);
  EXPECT_EQ(NUMBEROFBITSNEEDED(65536), 16u);  // beyond a 16-bit counter
  // With three bits, 1 is 001 and reverses to 100, which is 4; 6 is 110 and reverses to 011, which
  // is 3.
  EXPECT_EQ(REVERSEBITS(1, 3), 4u);
  EXPECT_EQ(REVERSEBITS(6, 3), 3u);
  EXPECT_EQ(REVERSEBITS(0xFF1, 3), 4u);  // higher bits dropped
  EXPECT_EQ(REVERSEBITS(1, 16), 32768u);
}

TEST(TransformUnit, ImpulseGivesOnesAndComesBack) {
  FASTFOURIER unit;
  unit.SETNUMSAMPLES(8);
  TCOMPLEXARRAY x(8);
  x[0] = {1.0, 0.0};
  TCOMPLEXARRAY y;
  unit.FFT(x, y);
  // The output may be longer than the transform, so only a lower bound is checked before indexing.
  ASSERT_GE(y.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    EXPECT_DOUBLE_EQ(y[k].REAL, 1.0);
    EXPECT_DOUBLE_EQ(y[k].IMAG, 0.0);
  }
  // Runs in place. The eight ones add up to 8 at index 0, so getting 1 back shows that the inverse
  // divides by the length.
  unit.IFFT(y, y);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(y[k].REAL, k == 0 ? 1.0 : 0.0, 1e-15);
    EXPECT_NEAR(y[k].IMAG, 0.0, 1e-15);
  }
}

TEST(TransformUnit, SignConventionIsPlusForForward) {
  // x = delta at n = 1: X[k] = e^(+i 2 pi k / N).
  FASTFOURIER unit;
  unit.SETNUMSAMPLES(16);
  TCOMPLEXARRAY x(16);
  x[1] = {1.0, 0.0};
  unit.FFT(x, x);
  // At k = 4 the expected value is (0, 1); the opposite sign convention would give (0, -1).
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(x[k].REAL, std::cos(2 * std::numbers::pi * k / 16), 1e-15);
    EXPECT_NEAR(x[k].IMAG, std::sin(2 * std::numbers::pi * k / 16), 1e-15);
  }
}

TEST(TransformUnit, FullTraceLengthRoundTrip) {
  // 65,536 points: index and block counters must not wrap at 16 bits.
  const int n = MAX_FFT_POINTS;
  auto v = noise(n, 1000.0);
  TCOMPLEXARRAY x(n);
  // The imaginary part is the reversed, negated noise, so a mix-up of the two parts or of the
  // index order cannot cancel out.
  for (int i = 0; i < n; ++i) x[i] = {v[i], -v[n - 1 - i]};
  FASTFOURIER unit;
  unit.SETNUMSAMPLES(n);
  TCOMPLEXARRAY y;
  unit.FFT(x, y);
  // Bin 0 is the plain sum.
  double sr = 0, si = 0;
  // Summing the input here also proves that the forward pass left x unchanged, since y is a
  // separate array and x is compared again below.
  for (auto& c : x) sr += c.REAL, si += c.IMAG;
  EXPECT_NEAR(y[0].REAL, sr, 1e-8);
  EXPECT_NEAR(y[0].IMAG, si, 1e-8);
  unit.IFFT(y, y);
  double err = 0;
  for (int i = 0; i < n; ++i) err = std::max({err, std::fabs(y[i].REAL - x[i].REAL), std::fabs(y[i].IMAG - x[i].IMAG)});
  EXPECT_LT(err, 1e-9);
}

TEST(TransformUnit, RefusesBadLengths) {
  FASTFOURIER unit;
  // Refused are zero, negative lengths, lengths that are not a power of two, and a power of two
  // above the maximum.
  for (int bad : {0, -4, 3, 1000, 2 * MAX_FFT_POINTS}) EXPECT_THROW(unit.SETNUMSAMPLES(bad), TarvolinError) << bad;
  unit.SETNUMSAMPLES(16);
  // The unit is set to 16 points, so an input of 8 must be refused before it is read past its end.
  TCOMPLEXARRAY shortbuf(8), out;
  EXPECT_THROW(unit.FFT(shortbuf, out), TarvolinError);
}

TEST(MathFun, Atan2Quadrants) {
  constexpr double pi = std::numbers::pi;
  struct Case { double a1, a2, want; };
  // The first argument is the ordinate and the second the abscissa. A negative zero ordinate with
  // a negative abscissa gives +pi, where std::atan2 gives -pi.
  for (Case c : {Case{0.0, -1.0, pi}, {-0.0, -1.0, pi}, {-1.0, 0.0, -pi / 2}, {0.0, 0.0, 0.0},
                 {1.0, 0.0, pi / 2}, {1.0, 1.0, pi / 4}, {-1.0, -1.0, -3 * pi / 4},
                 {1.0, -1.0, 3 * pi / 4}, {-1.0, 1.0, -pi / 4}, {-0.0, 5.0, 0.0}}) {
    EXPECT_DOUBLE_EQ(ATAN2(c.a1, c.a2), c.want) << c.a1 << "," << c.a2;
  }
}

TEST(MathFun, PowerAndItsDomain) {
  EXPECT_NEAR(POWER(2.0, 10.0), 1024.0, 1e-9);
  EXPECT_NEAR(POWER(9.0, 0.5), 3.0, 1e-12);
  // The base must be above zero, even where an integer exponent would have a plain result.
  EXPECT_THROW(POWER(0.0, 2.0), TarvolinError);
  EXPECT_THROW(POWER(-2.0, 2.0), TarvolinError);
}

TEST(Spectrum, CosineOfTenCycles) {
  auto st = make_state(64);
  auto t = std::make_unique<DATAREA>();
  // The trace counts from 1, so i - 1 makes the cosine start at phase 0 on its first sample.
  for (int i = 1; i <= 64; ++i) t->SWEEP[i] = std::cos(2 * std::numbers::pi * 10 * (i - 1) / 64.0);
  int m = 0, n = 0;
  CALC_FFTPOINTS(64, m, n);
  auto ra = std::make_unique<REALARRAY>(), ia = std::make_unique<REALARRAY>();
  FFT_OLD(*st, *t, m, n, *ra, *ia);
  // The instruments pass the same arrays as input and output.
  SPECTRUM(*st, n, *ra, *ia, *ra, *ia);
  // Ten cycles fall in bin 10, which is index 11 when counting from 1. The largest amplitude is
  // scaled to 1.
  EXPECT_NEAR((*ra)[11], 1.0, 1e-12);
  for (int i = 1; i <= 32; ++i)
    if (i != 11) {
      EXPECT_NEAR((*ra)[i], 0.0, 1e-12) << i;
    }
  // Only the first half of the bins is reported; the upper half is set to exactly 0.
  for (int i = 33; i <= 64; ++i) EXPECT_EQ((*ra)[i], 0.0) << i;
}

TEST(Spectrum, TwoPointTransformNormalisesByIndexTwo) {
  // (3, 1): bins 4 and 2. The normalising amplitude starts from index 2 even when N div 2 = 1.
  auto st = make_state(2);
  auto t = make_trace({3, 1});
  int m = 0, n = 0;
  CALC_FFTPOINTS(2, m, n);
  ASSERT_EQ(n, 2);
  auto ra = std::make_unique<REALARRAY>(), ia = std::make_unique<REALARRAY>();
  FFT_OLD(*st, *t, m, n, *ra, *ia);
  SPECTRUM(*st, n, *ra, *ia, *ra, *ia);
  // The sum 4 divided by the amplitude 2 at index 2 gives 2. Index 2 itself lies in the upper half
  // and is then zeroed.
  EXPECT_DOUBLE_EQ((*ra)[1], 2.0);
  EXPECT_EQ((*ra)[2], 0.0);
}

TEST(Spectrum, ZeroTraceGivesZerosNotNaN) {
  auto st = make_state(100);
  auto t = std::make_unique<DATAREA>();
  int m = 0, n = 0;
  CALC_FFTPOINTS(100, m, n);
  auto ra = std::make_unique<REALARRAY>(), ia = std::make_unique<REALARRAY>();
  auto amp = std::make_unique<REALARRAY>(), phs = std::make_unique<REALARRAY>();
  FFT_OLD(*st, *t, m, n, *ra, *ia);
  SPECTRUM(*st, n, *ra, *ia, *amp, *phs);
  // All amplitudes are 0, so scaling by the largest one without a check would be 0 / 0. The loop
  // covers all 128 points, not just the 100 samples.
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ((*amp)[i], 0.0);
    EXPECT_EQ((*phs)[i], 0.0);
  }
}

TEST(Spectrum, RefusesLengthsTheArraysCannotHold) {
  auto st = make_state(40000);
  auto t = std::make_unique<DATAREA>();
  auto ra = std::make_unique<REALARRAY>(), ia = std::make_unique<REALARRAY>();
  // 40000 samples would need 65536 points, more than a REALARRAY holds, so the call must throw
  // instead of writing past the arrays.
  EXPECT_THROW(FFT_OLD(*st, *t, 16, 65536, *ra, *ia), TarvolinError);
  EXPECT_THROW(FFT_OLD(*st, *t, 10, 1000, *ra, *ia), TarvolinError);  // not 2^M
  EXPECT_THROW(SPECTRUM(*st, 65536, *ra, *ia, *ra, *ia), TarvolinError);
}

TEST(FftNew, WritesOnlyTheTraceSamples) {
  auto st = make_state(3000);
  auto t = make_trace(noise(3000, 100.0));
  // A marker just behind the trace. The transform has 4096 points, so copying back all of them
  // would overwrite it.
  t->SWEEP[3001] = 777.0;
  FFT_NEW(*st, 1, 3000, *t, *t);
  EXPECT_EQ(t->SWEEP[3001], 777.0);
  for (int i = 1; i <= 3000; ++i) ASSERT_TRUE(std::isfinite(t->SWEEP[i]) && t->SWEEP[i] >= 0.0);
}

TEST(FftNew, PowerOfTwoTraceUsesBinZeroForItsLastSample) {
  // First a longer transform, so that stale bins would show.
  auto st = make_state(64);
  auto junk = make_trace(noise(64, 1e6));
  FFT_NEW(*st, 1, 64, *junk, *junk);
  // A trace of 8 samples with only sample 8 set: periodic position 0, every bin 1.
  st->NCAMP = 8;
  auto t = make_trace({0, 0, 0, 0, 0, 0, 0, 2.0});
  FFT_NEW(*st, 1, 8, *t, *t);
  // A single impulse has the same magnitude in every bin, so all eight outputs must be equal; one
  // left from the 64-point run would stand out.
  for (int i = 1; i <= 8; ++i) EXPECT_DOUBLE_EQ(t->SWEEP[i], std::sqrt(2.0)) << i;
}

TEST(FftFilter, LowPassAtOneKeepsTheScaledMean) {
  auto st = make_state(3000);
  auto v = noise(3000, 100.0, 7);
  double mean = 0;
  for (double d : v) mean += d;
  mean /= 3000;
  auto t = make_trace(v);
  FFT_FILTER(*st, 1, 1, "LP", 3000, *t, *t);
  // Only bin 0 passes. It holds the sum of 3000 samples, and the inverse divides by the padded
  // length 4096, so every sample becomes the mean times 3000 / 4096.
  for (int i = 1; i <= 3000; ++i) ASSERT_NEAR(t->SWEEP[i], mean * 3000.0 / 4096.0, 1e-9) << i;
}

TEST(FftFilter, TypeWordIsComparedExactly) {
  auto st = make_state(500);
  auto v = noise(500, 100.0, 3);
  auto lower = make_trace(v), other = make_trace(v), lp = make_trace(v);
  FFT_FILTER(*st, 1, 40, "lp", 500, *lower, *lower);
  FFT_FILTER(*st, 1, 40, "HP", 500, *other, *other);
  FFT_FILTER(*st, 1, 40, "LP", 500, *lp, *lp);
  // Lower-case "lp" is not recognised as low pass and acts as "HP" does. The second check shows
  // that the two filters really differ on this data.
  EXPECT_EQ(slice(*lower, 1, 500), slice(*other, 1, 500));
  EXPECT_NE(slice(*lower, 1, 500), slice(*lp, 1, 500));
}

TEST(FftFilter, FullLengthTraceIsTransformed) {
  // 65,532 samples need a 65,536-point transform; high pass at 0 keeps every bin, so the trace
  // returns unchanged.
  auto st = make_state(MAX_TRACE_SAMPLES);
  auto v = noise(MAX_TRACE_SAMPLES, 100.0, 9);
  auto t = make_trace(v);
  FFT_FILTER(*st, 1, 0, "HP", MAX_TRACE_SAMPLES, *t, *t);
  double err = 0;
  for (int i = 1; i <= MAX_TRACE_SAMPLES; ++i) err = std::max(err, std::fabs(t->SWEEP[i] - v[i - 1]));
  EXPECT_LT(err, 1e-9);
}

TEST(TransformUnit, WideAndNarrowPathsGiveIdenticalResults) {
  // The results must not depend on the CPU the program runs on.
  for (int n = 1; n <= MAX_FFT_POINTS; n *= 2) {
    auto v = noise(2 * n, 1000.0, unsigned(n));
    TCOMPLEXARRAY x(n);
    for (int i = 0; i < n; ++i) x[i] = {v[2 * i], v[2 * i + 1]};
    for (int sign : {+1, -1}) {
      TCOMPLEXARRAY narrow = x, wide = x;
      detail::fft_vector_path(false);
      fourier_transform_in_place(narrow, sign);
      // The return value tells whether the wide path is available. Without it both runs would take
      // the narrow path and the comparison would prove nothing, hence the skip.
      const bool have_wide = detail::fft_vector_path(true);
      fourier_transform_in_place(wide, sign);
      if (!have_wide) GTEST_SKIP() << "no AVX2 on this machine";
      for (int i = 0; i < n; ++i) {
        // Exact equality is intended: a tolerance would hide a different order of operations
        // between the two paths.
        ASSERT_EQ(narrow[i].REAL, wide[i].REAL) << n << " " << sign << " " << i;
        ASSERT_EQ(narrow[i].IMAG, wide[i].IMAG) << n << " " << sign << " " << i;
      }
    }
  }
}
