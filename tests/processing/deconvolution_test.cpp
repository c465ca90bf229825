// Correlation, Levinson, prediction-error operator and deconvolution: the worked cases, the
// operator and gap limits, and the zero divisors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "processing/deconvolution.h"
#include "processing/routine_test_util.h"

using namespace tarvolin;
using namespace tarvolin::test;

TEST(CrossAuto, WorkedCases) {
  auto x = make_trace({1, 2, 3});
  auto g = std::make_unique<DATAREA>();
  CROSSAUTO(3, 3, 3, *x, *x, *g);
  EXPECT_EQ(slice(*g, 1, 3), (std::vector<double>{14, 8, 3}));
  // More lags than samples: 0 from lag LX on.
  for (int i = 4; i <= 6; ++i) g->SWEEP[i] = 99;
  CROSSAUTO(3, 3, 6, *x, *x, *g);
  EXPECT_EQ(slice(*g, 1, 6), (std::vector<double>{14, 8, 3, 0, 0, 0}));
  // In place, and two different traces: X delayed against Y.
  auto y = make_trace({1, -1});
  CROSSAUTO(3, 2, 3, *x, *y, *x);
  EXPECT_EQ(slice(*x, 1, 3), (std::vector<double>{-1, -1, 3}));
  EXPECT_EQ(MIN0(3, -2), -2);
  EXPECT_EQ(MIN0(4, 4), 4);
}

TEST(Nrmaut, NormalisesAndRefusesWhatItCannotIndex) {
  // Lags (4, 2, 1, 0.5), gap 2: normalised (1.01, 0.5, 0.25, 0.125), GAMMA = lags 2 and 3.
  std::vector<double> aut{0, 4, 2, 1, 0.5}, gamma;
  ASSERT_TRUE(NRMAUT(4, 2, 0.01, aut, gamma));
  EXPECT_EQ(aut, (std::vector<double>{0, 1.01, 0.5, 0.25, 0.125}));
  ASSERT_GE(gamma.size(), 3u);
  EXPECT_EQ(gamma[1], 0.25);
  EXPECT_EQ(gamma[2], 0.125);
  // Nothing changes for a zero lag 0, a negative gap, or more lags than AUTFUN holds.
  struct Case { int numlag, lengap; double lag0; };
  for (Case c : {Case{4, 1, 0.0}, {4, -1, 4.0}, {4, -3, 4.0}, {4, std::numeric_limits<int>::min(), 4.0},
                 {5, 1, 4.0}, {0, 1, 4.0}}) {
    std::vector<double> a{0, c.lag0, 2, 1, 0.5}, g(3, 7.0);
    EXPECT_FALSE(NRMAUT(c.numlag, c.lengap, 0.01, a, g)) << c.numlag << " " << c.lengap;
    EXPECT_EQ(a, (std::vector<double>{0, c.lag0, 2, 1, 0.5}));
    EXPECT_EQ(g, std::vector<double>(3, 7.0));
  }
}

TEST(Levinson, WorkedCaseAndOperator) {
  std::vector<double> a;
  double e = -1;
  LEVINSON(2, {0, 1, 0.5}, {0, 0.5, 0.25}, a, e);
  EXPECT_DOUBLE_EQ(a[1], 0.5);
  EXPECT_DOUBLE_EQ(a[2], 0.0);
  EXPECT_DOUBLE_EQ(e, 0.25);

  int lenfil = 0;
  std::vector<double> op;
  ERRPRF(3, 2, {0, 0.4, 0.2}, lenfil, op);
  EXPECT_EQ(lenfil, 5);
  EXPECT_EQ(op, (std::vector<double>{1, 0, 0, -0.4, -0.2}));
}

TEST(Levinson, SolvesTheToeplitzSystem) {
  // R of an AR-like autocorrelation, G arbitrary; check the residual of the equations.
  const int n = 12;
  std::vector<double> r(n + 1), g(n + 1), a;
  for (int k = 1; k <= n; ++k) {
    r[k] = std::pow(0.7, k - 1) * std::cos(0.3 * (k - 1));
    g[k] = std::sin(0.5 * k);
  }
  r[1] += 0.01;
  double e = 0;
  LEVINSON(n, r, g, a, e);
  double sum_ag = 0;
  for (int i = 1; i <= n; ++i) {
    double lhs = 0;
    for (int j = 1; j <= n; ++j) lhs += a[j] * r[std::abs(i - j) + 1];
    EXPECT_NEAR(lhs, g[i], 1e-12) << i;
    sum_ag += a[i] * g[i];
  }
  EXPECT_NEAR(e, sum_ag, 1e-12);
}

TEST(Levinson, ZeroDenominatorsStopTheRecursion) {
  std::vector<double> a;
  double e = 0;
  // R[1] - C[1] R[2] = 0 at order 2: the order-1 filter.
  LEVINSON(3, {0, 1, 1, 1}, {0, 1, 1, 1}, a, e);
  EXPECT_EQ(a, (std::vector<double>{0, 1, 0, 0}));
  EXPECT_EQ(e, 1.0);
  LEVINSON(4, {0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, a, e);
  for (double d : a) EXPECT_EQ(d, 0.0);
  for (double d : a) EXPECT_TRUE(std::isfinite(d));
}

TEST(Deconvolution, OperatorAndGapLimits) {
  auto v = noise(1500, 800.0, 21);
  for (int i = 1; i < 1500; ++i) v[i] += 0.6 * v[i - 1];  // coloured
  auto st = make_state(1500);
  auto run = [&](int opd, int gap) {
    auto t = make_trace(v);
    DECONVOLUTION(*st, 1500, opd, gap, 0.01, *t, *t);
    return slice(*t, 1, 1500 + 1100);
  };
  struct Case { int opd, gap, same_opd, same_gap; };
  for (Case c : {Case{2000, 1, 1024, 1}, {0, 1, 128, 1}, {1, 1, 128, 1}, {-3, 5, 128, 5},
                 {64, 0, 64, 1}, {64, -4, 64, 1}, {64, 1437, 64, 1}, {64, 1436, 64, 1436}}) {
    EXPECT_EQ(run(c.opd, c.gap), run(c.same_opd, c.same_gap)) << c.opd << " " << c.gap;
  }
  // Spiking deconvolution whitens: the lag-1 autocorrelation drops.
  const auto out = run(32, 1);
  double r0 = 0, r1 = 0, q0 = 0, q1 = 0;
  for (int i = 0; i + 1 < 1500; ++i) {
    r0 += v[i] * v[i];
    r1 += v[i] * v[i + 1];
    q0 += out[i] * out[i];
    q1 += out[i] * out[i + 1];
  }
  EXPECT_GT(r1 / r0, 0.4);
  EXPECT_LT(std::fabs(q1 / q0), 0.05);
}

TEST(Deconvolution, ZeroTraceIsLeftAsItIs) {
  auto st = make_state(500);
  auto t = std::make_unique<DATAREA>();
  t->SWEEP[501] = 5.0;
  DECONVOLUTION(*st, 500, 64, 1, 0.01, *t, *t);
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(t->SWEEP[i], 0.0);
  EXPECT_EQ(t->SWEEP[501], 5.0);
}

TEST(Deconvolution, FullLengthTraceTailStaysInTheArray) {
  auto st = make_state(MAX_TRACE_SAMPLES);
  auto t = make_trace(noise(MAX_TRACE_SAMPLES, 100.0, 4));
  DECONVOLUTION(*st, MAX_TRACE_SAMPLES, 1024, 1, 0.01, *t, *t);
  EXPECT_TRUE(std::isfinite(t->SWEEP[MAX_TRACE_SAMPLES]));
}

TEST(AutcorrFilter, RateBelowOneCountsAsOne) {
  auto st = make_state(600);
  auto v = noise(600, 500.0, 8);
  std::vector<std::vector<double>> outs;
  for (int rate : {1, 0, -5}) {
    FilterSlots slots;
    auto t = make_trace(v);
    AUTCORR_FILTER(slots, *st, 1, rate, true, *t, *t);
    outs.push_back(slice(*t, 1, 600));
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(outs[0], outs[2]);
  double lo = 0, hi = 0;
  for (double d : outs[0]) lo = std::min(lo, d), hi = std::max(hi, d);
  EXPECT_NEAR(hi - lo, 2.0, 1e-12);  // normalised to a span of 2
}

TEST(AutcorrFilter, DesignsItsOwnSlotOnFirstUse) {
  auto st = make_state(600);
  FilterSlots slots;
  // An FLTM row of item 1 designed a low pass: the autocorrelation filter must not reuse it,
  // nor overwrite it.
  slots.FLT_TYPE = 1;
  auto t = make_trace(noise(600, 500.0, 2));
  FILTER(slots, *st, 1, 600, *t, 0.0, 1000.0, 64, true, 0, *t);
  const auto item1 = slots.items[1].taps;
  slots.FLT_TYPE = 0;
  auto u = make_trace(noise(600, 500.0, 3));
  AUTCORR_FILTER(slots, *st, 1, 10, false, *u, *u);  // not asked to design: never designed yet
  ASSERT_TRUE(slots.autocorr.designed);
  std::vector<double> want, h;
  FILTER_DESIGN(20.0, 32, 0, 0, 300.0, 5000.0, want, h);
  EXPECT_EQ(slots.autocorr.taps, want);
  EXPECT_EQ(slots.items[1].taps, item1);
  // Later calls without a design keep the slot.
  slots.FLT_TYPE = 2;
  AUTCORR_FILTER(slots, *st, 2, 10, false, *u, *u);
  EXPECT_EQ(slots.autocorr.taps, want);
}

TEST(AutcorrFilter, ZeroTraceGivesZeros) {
  auto st = make_state(300);
  FilterSlots slots;
  auto t = std::make_unique<DATAREA>();
  AUTCORR_FILTER(slots, *st, 1, 10, true, *t, *t);
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(t->SWEEP[i], 0.0);
  auto d = std::make_unique<DATAREA>();
  DECHIRP(1, 300, 1, 1, *d, *d);
  for (int i = 1; i <= 300; ++i) ASSERT_EQ(d->SWEEP[i], 0.0);
}
