// Gains and amplitude routines: the worked examples, AGC's window rules, and the clipping sign
// of LINEAR.
#include <gtest/gtest.h>

#include <cmath>

#include "processing/gains.h"
#include "processing/routine_test_util.h"

using namespace tarvolin;
using namespace tarvolin::test;

namespace {

// AGC the direct way: every window summed afresh.
std::vector<double> agc_direct(const std::vector<double>& x, int lenwin) {
  // The vector counts from 0, but k, istart and iend count from 1 as SWEEP does, hence the - 1 in
  // each access.
  const int n = int(x.size());
  std::vector<double> out = x;
  if (lenwin <= 0) return out;
  if (lenwin % 2 == 0) ++lenwin;
  const int h = lenwin / 2, istart = h + 1, iend = n - h;
  // No full window fits: 100 samples with length 101 give istart 51 and iend 50. A count of 0
  // leaves here too, before the division by n.
  if (iend < istart) return out;
  double total = 0;
  for (double d : x) total += std::fabs(d);
  // This mean includes zero samples, whereas the window mean below divides by its non-zero samples
  // only.
  const double ampmed = total / n;
  for (int k = istart; k <= iend; ++k) {
    double s = 0;
    int nz = 0;
    for (int i = k - h; i <= k + h; ++i) {
      s += std::fabs(x[i - 1]);
      nz += x[i - 1] != 0.0;
    }
    const double rms = nz > 0 ? s / nz : 0.0;
    // A window of zeros would divide by 0, so the mean itself serves as the scalar; the samples it
    // is applied to are zeros and stay so.
    const double scalar = rms != 0.0 ? ampmed / rms : ampmed;
    out[k - 1] = x[k - 1] * scalar;
    // Samples before the first centre have no full window of their own and take the scalar of the
    // first one; those after the last centre take the last scalar. If just one window fits, both
    // steps run on the same pass.
    if (k == istart)
      for (int i = 1; i < istart; ++i) out[i - 1] = x[i - 1] * scalar;
    if (k == iend)
      for (int i = iend + 1; i <= n; ++i) out[i - 1] = x[i - 1] * scalar;
  }
  return out;
}

}  // namespace

TEST(Agc, WindowsThatDoNothing) {
  struct Case { int ncamp, lenwin; };
  // Lengths of 0 or less turn the gain off; 200, widened to 201, and 101 are both longer than 100
  // samples.
  for (Case c : {Case{500, 0}, {500, -7}, {100, 200}, {100, 101}, {0, 11}}) {
    // A count of 0 still gets one sample, so that there is a value to show as untouched.
    auto v = noise(std::max(c.ncamp, 1), 500.0);
    auto t = make_trace(v);
    AGC(c.ncamp, *t, c.lenwin, *t);
    EXPECT_EQ(slice(*t, 1, int(v.size())), v) << c.ncamp << " " << c.lenwin;
  }
}

// Every magnitude is 250, so the window mean equals the trace mean and the scalar is 1, whatever
// the signs. The small tolerance allows for rounding in the sums.
TEST(Agc, ConstantAmplitudeIsUnchanged) {
  std::vector<double> v(1000);
  for (int i = 0; i < 1000; ++i) v[i] = (i % 3 == 0) ? -250.0 : 250.0;
  auto t = make_trace(v);
  AGC(1000, *t, 128, *t);
  for (int i = 1; i <= 1000; ++i) ASSERT_NEAR(t->SWEEP[i], v[i - 1], 1e-9) << i;
}

TEST(Agc, EvenWindowIsTheNextOddOne) {
  // 128 gives windows of 129 samples (H = 64): the first centre at 65, the last at NCAMP - 64.
  auto v = noise(800, 1000.0, 5);
  // A gap of 120 zeros is shorter than the window of 129, so each window still holds some non-zero
  // samples.
  for (int i = 300; i < 420; ++i) v[i] = 0.0;
  auto a = make_trace(v), b = make_trace(v);
  AGC(800, *a, 128, *a);
  AGC(800, *b, 129, *b);
  EXPECT_EQ(slice(*a, 1, 800), slice(*b, 1, 800));
  const auto want = agc_direct(v, 129);
  for (int i = 1; i <= 800; ++i) ASSERT_NEAR(a->SWEEP[i], want[i - 1], 1e-9) << i;
}

TEST(Agc, ZeroWindowsAndPartlyZeroWindows) {
  // Runs of zeros longer than the window stay zero; a window with some zeros averages its
  // non-zero samples only. Compared with the direct double loop on a long trace.
  auto v = noise(20000, 3000.0, 11);
  for (int i = 1000; i < 1500; ++i) v[i] = 0.0;
  for (int i = 4000; i < 4040; ++i) v[i] = 0.0;
  // The gap ends the trace: the last window, centred on 19875, covers 19750 to 20000 and so is
  // partly zero, and its scalar also serves the samples after the centre.
  for (int i = 19900; i < 20000; ++i) v[i] = 0.0;
  for (int i = 0; i < 20000; i += 37) v[i] = 0.0;
  auto t = make_trace(v);
  AGC(20000, *t, 251, *t);
  const auto want = agc_direct(v, 251);
  // Tested for exact zero: an infinite or NaN scalar would turn these samples into NaN. Index i of
  // the vector is sample i + 1.
  for (int i = 1000; i < 1500; ++i) ASSERT_EQ(t->SWEEP[i + 1], 0.0);
  for (int i = 1; i <= 20000; ++i)
    ASSERT_NEAR(t->SWEEP[i], want[i - 1], 1e-12 * 3000.0 * 10) << i;
}

TEST(Agc, DoesNotWriteBeyondItsCount) {
  auto v = noise(600, 100.0);
  auto t = make_trace(v);
  // A marker just past the count; the trailing edge is scaled up to sample 400 and must stop
  // there.
  t->SWEEP[401] = 12345.0;
  AGC(400, *t, 51, *t);
  EXPECT_EQ(t->SWEEP[401], 12345.0);
}

TEST(Linear, ClipsAtFullRangeWithTheSignOfTheProduct) {
  auto st = make_state(0);
  st->FULLRANGE = 32768;
  struct Case { double gain, in, want; };
  // The sign follows the product, not the input: -8 * -5000 = 40000 is cut to +32768. A product of
  // exactly 32768, as in 8 * 4096, comes out unchanged.
  for (Case c : {Case{8, 5000, 32768}, {8, -5000, -32768}, {8, 4096, 32768}, {8, 1000, 8000},
                 {8, 0, 0}, {-8, 5000, -32768}, {-8, -5000, 32768}, {-8, -4096, 32768},
                 {-8, 1000, -8000}, {0.5, -65536, -32768}}) {
    auto t = make_trace({c.in});
    LINEAR(*st, 1, c.gain, *t, *t);
    EXPECT_EQ(t->SWEEP[1], c.want) << c.gain << " x " << c.in;
  }
}

// The extent always takes in zero: -100 to 300 spans 400, so 300 becomes 12288, while 10 to 50
// counts as 0 to 50, so 50 becomes 16384. An extent of 0 writes nothing, and the output keeps its
// 7s.
TEST(Normalize, ScalesTheExtentFromZero) {
  auto a = make_trace({-100, 0, 300, 50});
  NORMALIZE(4, 0, 16384, *a, *a);
  EXPECT_EQ(slice(*a, 1, 4), (std::vector<double>{-100 * 16384 / 400.0, 0, 300 * 16384 / 400.0, 50 * 16384 / 400.0}));
  auto b = make_trace({10, 50, 20});
  NORMALIZE(3, 0, 16384, *b, *b);
  EXPECT_EQ(slice(*b, 1, 3), (std::vector<double>{16384 * 10 / 50.0, 16384.0, 16384 * 20 / 50.0}));
  auto zero = make_trace({0, 0, 0});
  auto out = make_trace({7, 7, 7});
  NORMALIZE(3, -1, 1, *zero, *out);
  EXPECT_EQ(slice(*out, 1, 3), (std::vector<double>{7, 7, 7}));
}

TEST(SampleRoutines, WorkedExamples) {
  auto st = make_state(3);
  // The gain grows with the sample number: 2 * 0.5 * i gives 1, 2 and 3.
  auto tvg = make_trace({2, 2, 2});
  TVG(*st, 0.5, *tvg, *tvg);
  EXPECT_EQ(slice(*tvg, 1, 3), (std::vector<double>{1, 2, 3}));

  st->NCAMP = 4;
  // Each sample becomes itself minus the next, 1 - 4 = -3, and the last has no successor and
  // stays. Working in place is fine because only later samples are read.
  auto der = make_trace({1, 4, 9, 16});
  DERIVATIVE(*st, *der, *der);
  EXPECT_EQ(slice(*der, 1, 4), (std::vector<double>{-3, -5, -7, 16}));

  // A value equal to the limit is zeroed too. The comparison is signed, so -500 stays.
  auto spk = make_trace({50, 100, 150, -500});
  SPIKE_NOISE_FILTER(*st, 1, 100, *spk, *spk);
  EXPECT_EQ(slice(*spk, 1, 4), (std::vector<double>{50, 0, 0, -500}));

  auto abs = make_trace({-1.5, 2, -0.0, -7});
  ABS_VALUE(*st, 1, *abs, *abs);
  EXPECT_EQ(slice(*abs, 1, 4), (std::vector<double>{1.5, 2, 0, 7}));

  // The mean of the first four is 12 / 4 = 3; the 99 lies past the count and is neither averaged
  // nor shifted.
  auto deb = make_trace({1, 2, 3, 6, 99});
  DEBIAS(4, *deb, *deb);
  EXPECT_EQ(slice(*deb, 1, 5), (std::vector<double>{-2, -1, 0, 3, 99}));
  DEBIAS(0, *deb, *deb);  // an empty window divides by nothing
  EXPECT_EQ(slice(*deb, 1, 5), (std::vector<double>{-2, -1, 0, 3, 99}));

  auto rnd = make_trace({5, -6, 7, 8});
  auto out = make_trace({1, 1, 1, 1});
  RANDOM_NOISE_FILTER(*rnd, *out);
  EXPECT_EQ(slice(*out, 1, 4), (std::vector<double>{1, 1, 1, 1}));
}

TEST(SampleRoutines, GradientLineMeasure) {
  auto st = make_state(5);
  auto g = make_trace({1, 3, 2, 2, 8});
  GRADIENT(*st, *g, *g);
  // i=1: m=-2, q=1; i=2: m=1, q=-5; i=3: m=0, q=2*3-2*4=-2.
  EXPECT_NEAR(g->SWEEP[1], 1.0 * std::cos(std::atan(-0.5)), 1e-15);
  // Here q is x[i+1] * i - x[i] * (i+1), so 2 * 2 - 3 * 3 = -5, and it is scaled by cos(atan(1 /
  // m)). For m = 0 the result is q itself, with no division.
  EXPECT_NEAR(g->SWEEP[2], -5.0 * std::cos(std::atan(1.0)), 1e-15);
  EXPECT_EQ(g->SWEEP[3], -2.0);
  EXPECT_EQ(g->SWEEP[4], 2.0);  // NCAMP-1 and NCAMP are not written
  EXPECT_EQ(g->SWEEP[5], 8.0);
}

// A count of 100000 exceeds the array, so each routine has to stop at MAX_TRACE_SAMPLES, whether
// the count is an argument or, for TVG, comes from the state.
TEST(SampleRoutines, CountsBeyondTheArrayAreLimited) {
  auto st = make_state(100000);
  auto t = std::make_unique<DATAREA>();
  t->SWEEP[MAX_TRACE_SAMPLES] = 3.0;
  LINEAR(*st, 100000, 2.0, *t, *t);
  TVG(*st, 1.0, *t, *t);
  AGC(100000, *t, 11, *t);
  DEBIAS(100000, *t, *t);
  EXPECT_TRUE(std::isfinite(t->SWEEP[MAX_TRACE_SAMPLES]));
}
