// FIR design and FILTER: the worked cases, slot handling per item, refused lengths, and the
// horizontal-bands filter's multiples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "formats/errors.h"
#include "processing/filters.h"
#include "processing/routine_test_util.h"

using namespace tarvolin;
using namespace tarvolin::test;

namespace {

int peak_index(const DATAREA& t, int n) {
  int best = 1;
  for (int i = 1; i <= n; ++i)
    if (std::fabs(t.SWEEP[i]) > std::fabs(t.SWEEP[best])) best = i;
  return best;
}

}  // namespace

TEST(FilterDesign, LowPassQuarterRateTriangular) {
  std::vector<double> taps, h;
  FILTER_DESIGN(20.0, 129, 3, 1, 0.0, 5000.0, taps, h);
  ASSERT_EQ(taps.size(), 129u);
  EXPECT_DOUBLE_EQ(h[1], 0.5);
  EXPECT_NEAR(h[3], 0.0, 1e-16);
  EXPECT_DOUBLE_EQ(taps[64], 0.5);  // the centre tap
}

TEST(FilterDesign, EvenLengthGivesOneMoreSymmetricTap) {
  std::vector<double> taps, h;
  FILTER_DESIGN(20.0, 128, 1, 0, 300.0, 5000.0, taps, h);
  ASSERT_EQ(taps.size(), 129u);
  ASSERT_EQ(h.size(), 66u);
  for (int k = 0; k < 129; ++k) EXPECT_EQ(taps[k], taps[128 - k]) << k;
  EXPECT_EQ(taps[64], h[1]);
}

TEST(FilterDesign, InversionAfterTheWindow) {
  // High pass with taper 0: centre 1 - 2a, since every window is 1 at the centre.
  std::vector<double> taps, h;
  FILTER_DESIGN(20.0, 65, 0, 2, 1000.0, 5000.0, taps, h);
  const double a = 1000.0 / 20000.0;
  EXPECT_DOUBLE_EQ(taps[32], 1.0 - 2 * a);
  // Notch: 1 - (band-pass centre).
  FILTER_DESIGN(20.0, 65, 0, 3, 1000.0, 5000.0, taps, h);
  EXPECT_DOUBLE_EQ(taps[32], 1.0 - 2 * (0.25 - a));
}

TEST(FilterDesign, WindowCodesAndTheirEdges) {
  std::vector<double> w;
  HANWND(5, w);  // 0.5 + 0.5 cos(2 pi d / 6)
  EXPECT_DOUBLE_EQ(w[1], 1.0);
  EXPECT_NEAR(w[2], 0.75, 1e-15);
  EXPECT_NEAR(w[3], 0.25, 1e-15);
  HAMWND(5, w);  // 0.54 + 0.46 cos(2 pi d / 4)
  EXPECT_NEAR(w[2], 0.54, 1e-15);
  EXPECT_NEAR(w[3], 0.08, 1e-15);
  COSWND(5, w);
  EXPECT_NEAR(w[3], 0.0, 1e-15);
  TRNWND(5, w);
  EXPECT_NEAR(w[2], 2.0 / 3.0, 1e-15);
  // A length of 1 has only the centre: no division by L - 1 = 0.
  for (auto fn : {HANWND, HAMWND, COSWND, TRNWND}) {
    fn(1, w);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1], 1.0);
  }
  std::vector<double> taps, h;
  for (int taper : {0, 1, 2, 3, 4}) {
    FILTER_DESIGN(20.0, 1, taper, 0, 300.0, 5000.0, taps, h);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(std::isfinite(taps[0]));
  }
  // Code 4 (the editor's "Kaiser") applies no window: the ideal response itself.
  FILTER_DESIGN(20.0, 33, 4, 1, 0.0, 2500.0, taps, h);
  const double b = 2500.0 / 20000.0;
  EXPECT_NEAR(taps[16 + 5], 2 * std::sin(M_PI * 5 * b) * std::cos(M_PI * 5 * b) / (M_PI * 5), 1e-16);
}

TEST(FilterDesign, RefusesLengthsItsHalfResponseCannotHold) {
  // At most 32,766 half taps: 65,531 is the longest odd length; 65,532 becomes 65,533. The
  // largest integers must be refused too, not overflow the odd length or its half.
  std::vector<double> taps, h;
  for (int len : {65532, 65533, 1 << 30, std::numeric_limits<int>::max() - 1,
                  std::numeric_limits<int>::max()})
    EXPECT_THROW(FILTER_DESIGN(20.0, len, 1, 0, 300.0, 5000.0, taps, h), TarvolinError) << len;
  FILTER_DESIGN(20.0, 65531, 1, 0, 300.0, 5000.0, taps, h);
  EXPECT_EQ(taps.size(), 65531u);
  EXPECT_EQ(h.size(), 32767u);
}

TEST(Filter, SpikeResponseIsCentredForEvenAndAdvancedForOdd) {
  auto st = make_state(1000);
  FilterSlots slots;
  slots.TAPER = 1;
  slots.FLT_TYPE = 0;
  for (auto [len, centre] : {std::pair{128, 500}, {64, 500}, {129, 499}, {33, 499}}) {
    auto t = std::make_unique<DATAREA>();
    t->SWEEP[500] = 1.0;
    FILTER(slots, *st, 3, 1000, *t, 300.0, 5000.0, len, true, 0, *t);
    EXPECT_EQ(peak_index(*t, 1000), centre) << len;
    for (int k = 1; k < len / 2; ++k) ASSERT_NEAR(t->SWEEP[centre + k], t->SWEEP[centre - k], 1e-15) << len;
  }
}

TEST(Filter, TailHoldsTheUnshiftedConvolution) {
  auto st = make_state(100);
  FilterSlots slots;
  slots.TAPER = 0;
  slots.FLT_TYPE = 1;
  auto t = std::make_unique<DATAREA>();
  t->SWEEP[100] = 1.0;  // last sample: its whole response lies at 100..100+L-1
  FILTER(slots, *st, 1, 100, *t, 0.0, 3000.0, 20, true, 0, *t);
  const auto& taps = slots.items[1].taps;
  for (int j = 0; j < 20; ++j) {
    const int idx = 100 + j;
    if (idx > 100) {
      EXPECT_DOUBLE_EQ(t->SWEEP[idx], taps[j]) << idx;
    }
  }
  EXPECT_EQ(t->SWEEP[121], 0.0);
}

TEST(Filter, EveryItemKeepsItsOwnSlot) {
  auto st = make_state(400);
  FilterSlots slots;
  auto v = noise(400, 1000.0);
  // First trace: items 2, 5 and 11 designed with different filters.
  slots.FLT_TYPE = 1;
  auto a = make_trace(v);
  FILTER(slots, *st, 2, 400, *a, 0.0, 2000.0, 64, true, 0, *a);
  slots.FLT_TYPE = 2;
  auto b = make_trace(v);
  FILTER(slots, *st, 5, 400, *b, 3000.0, 0.0, 64, true, 0, *b);
  slots.FLT_TYPE = 0;
  auto c = make_trace(v);
  FILTER(slots, *st, 11, 400, *c, 300.0, 4000.0, 64, true, 0, *c);
  // Later traces: no redesign, whatever the row's cut-offs say now.
  for (auto [item, ref] : {std::pair{2, a.get()}, {5, b.get()}, {11, c.get()}}) {
    auto again = make_trace(v);
    FILTER(slots, *st, item, 400, *again, 123.0, 456.0, 64, false, 0, *again);
    EXPECT_EQ(slice(*again, 1, 464), slice(*ref, 1, 464)) << item;
  }
  EXPECT_NE(slice(*a, 1, 400), slice(*b, 1, 400));
}

TEST(Filter, NeverDesignedSlotIsDesignedOnUse) {
  auto st = make_state(200);
  FilterSlots slots;
  auto v = noise(200, 10.0);
  auto a = make_trace(v), b = make_trace(v);
  FILTER(slots, *st, 7, 200, *a, 300.0, 5000.0, 32, false, 0, *a);
  EXPECT_TRUE(slots.items[7].designed);
  FILTER(slots, *st, 8, 200, *b, 300.0, 5000.0, 32, true, 0, *b);
  EXPECT_EQ(slice(*a, 1, 232), slice(*b, 1, 232));
}

TEST(Filter, RefusesLengthsItemsAndRatesItCannotUse) {
  auto st = make_state(1000);
  FilterSlots slots;
  auto t = make_trace(noise(1000, 1.0));
  const auto before = slice(*t, 1, 1000);
  for (int len : {0, -1, -128, MAX_TRACE_SAMPLES - 1000 + 1, 1 << 30})
    EXPECT_THROW(FILTER(slots, *st, 1, 1000, *t, 300.0, 5000.0, len, true, 0, *t), TarvolinError) << len;
  for (int item : {0, -1, MAXPROCITEM + 1})
    EXPECT_THROW(FILTER(slots, *st, item, 1000, *t, 300.0, 5000.0, 32, true, 0, *t), TarvolinError) << item;
  slots.FLT_TYPE = 4;
  EXPECT_THROW(FILTER(slots, *st, 1, 1000, *t, 300.0, 5000.0, 32, true, 0, *t), TarvolinError);
  slots.FLT_TYPE = 0;
  st->S_R = 0.0;
  EXPECT_THROW(FILTER(slots, *st, 1, 1000, *t, 300.0, 5000.0, 32, true, 0, *t), TarvolinError);
  EXPECT_EQ(slice(*t, 1, 1000), before);  // a refused row leaves the trace alone
  // The longest length that fits: the tail ends at the last index of the trace.
  st->S_R = 20.0;
  EXPECT_NO_THROW(FILTER(slots, *st, MAXPROCITEM, 1000, *t, 300.0, 5000.0, MAX_TRACE_SAMPLES - 1000, true, 0, *t));
}

TEST(Convolution, FullLengthWithoutShift) {
  auto x = make_trace({1, 2, 3});
  auto out = std::make_unique<DATAREA>();
  std::vector<double> h{1, -1};
  EXPECT_EQ(CONVOLUTION(3, 2, 5, false, *x, h, *out), 0);
  EXPECT_EQ(slice(*out, 1, 5), (std::vector<double>{1, 1, 1, -3, 0}));
  // Shifted by (2 + 1) div 2 = 1 over the first three samples; tail unshifted.
  EXPECT_EQ(CONVOLUTION(3, 2, 5, true, *x, h, *out), 1);
  EXPECT_EQ(slice(*out, 1, 5), (std::vector<double>{1, 1, -3, -3, 0}));
}

TEST(HorBandFilter, IntegerMultiplesOfTheMeanTrace) {
  auto st = make_state(3);
  auto rms = make_trace({1, 2, 3});
  struct Case { int percent; double times; };
  for (Case c : {Case{100, 1}, {50, 2}, {30, 3}, {101, 0}, {-100, -1}, {0, 0}, {1, 100}}) {
    auto t = make_trace({10, 10, 10});
    HOR_BAND_FILTER(*st, 1, c.percent, *t, *rms, *t);
    EXPECT_EQ(slice(*t, 1, 3), (std::vector<double>{10 - c.times, 10 - 2 * c.times, 10 - 3 * c.times}))
        << c.percent;
  }
}
