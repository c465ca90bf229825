// Mute above a curve, statics along a curve, swell correction, constant static, alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "formats/errors.h"
#include "formats/time_window.h"
#include "processing/curves.h"
#include "processing/mute_statics.h"
#include "seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::fill;
using seqtest::state_with;

// The Fixture fills every sample with 1000 plus its index, so a value read back tells which sample
// it came from: 1101 can only be sample 101. The tests pass the same trace as input and output, so
// they also check that the routines work in place.
struct Fixture {
  std::unique_ptr<TraceState> st;
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  Fixture(int ncamp, double s_r) : st(state_with(ncamp, s_r)) {
    // The fill covers the whole buffer and not just ncamp samples, so a test can see whether
    // samples past the count were touched and what a shift brings in from there.
    fill(st->TRACE, MAX_TRACE_SAMPLES, [](int i) { return 1000.0 + i; });
  }
  double T(int i) const { return st->TRACE.SWEEP[static_cast<std::size_t>(i)]; }
};

TEST(ApplyMute, ZeroesDownToTheCurveSample) {
  Fixture f(400, 10.0);
  f.st->MUTEARRAY(7, 2) = 60.0;  // (60 - 50) * 10 = sample 100
  APPLY_MUTE(*f.st, *f.ps, 2, false, "", 7, 400, 50, f.st->TRACE, f.st->TRACE);
  EXPECT_EQ(f.T(1), 0.0);
  EXPECT_EQ(f.T(100), 0.0);
  // The mute includes the curve sample itself: 100 is zeroed and 101 is the first one kept.
  EXPECT_EQ(f.T(101), 1101.0);
  EXPECT_EQ(f.T(400), 1400.0);
}

TEST(ApplyMute, CurveAboveOrBelowTheTraceAndShotsWithoutSlot) {
  struct Case {
    double time;
    int shot;
    int zeroed;  // samples 1..zeroed become 0
  };
  // With the window starting at 50 ms, a curve at 40 ms gives sample -100 and mutes nothing. At
  // 10000 ms it gives sample 99500, which is cut to the count of 400. Shots 80001 and -1 have no
  // slot in the curve array and leave the trace unchanged.
  for (const Case c : {Case{40.0, 7, 0}, Case{10000.0, 7, 400}, Case{60.0, 80001, 0}, Case{60.0, -1, 0}}) {
    SCOPED_TRACE(c.time);
    Fixture f(400, 10.0);
    // The test needs the same guard as the routine, since writing a curve value for a shot without
    // a slot would index outside the array.
    if (TraceState::valid_shot(c.shot)) f.st->MUTEARRAY(c.shot, 2) = c.time;
    APPLY_MUTE(*f.st, *f.ps, 2, false, "", c.shot, 400, 50, f.st->TRACE, f.st->TRACE);
    // The loop runs one sample past the count, so a mute that ignores the limit of 400 fails at
    // 401.
    for (int i = 1; i <= 401; ++i) ASSERT_EQ(f.T(i), i <= c.zeroed ? 0.0 : 1000.0 + i) << i;
  }
}

TEST(ApplyMute, LoadsTheCurveWhenAskedAndClearsTheRequest) {
  const auto dir = seqtest::scratch_dir();
  // Shot 3 has no line of its own; it lies between the two given shots, which both have 52 ms. The
  // mute sample is (52 - 50) * 10 = 20.
  seqtest::write_file(dir / "m.MUT", "1 52\n100 52\n");
  Fixture f(100, 10.0);
  // This flag is the load request. The routine must lower it once the curve is in memory, which
  // the first check after the call confirms.
  f.ps->MUTE_ARRAY_INIT = true;
  APPLY_MUTE(*f.st, *f.ps, 4, true, (dir / "m.MUT").string(), 3, 100, 50, f.st->TRACE, f.st->TRACE);
  EXPECT_FALSE(f.ps->MUTE_ARRAY_INIT);
  EXPECT_EQ(f.T(20), 0.0);
  EXPECT_EQ(f.T(21), 1021.0);
}

TEST(StaticTrendRemove, AbsoluteAndRelativeShifts) {
  struct Case {
    bool relative;
    double coeff;
    int d;
  };
  // Curve 60 ms at shot 5, shallowest 55 ms, window start 50, S_R 10.
  for (const Case c : {Case{false, 0.5, 50}, Case{false, 1.0, 100}, Case{true, 1.0, 50}, Case{false, -0.2, -20}}) {
    SCOPED_TRACE(c.d);
    Fixture f(300, 10.0);
    // The routine overwrites its input, so the expected values must come from a copy taken before
    // the call.
    const auto in_p = std::make_unique<DATAREA>(f.st->TRACE);
    const DATAREA& in = *in_p;
    f.st->MUTEARRAY(5, 1) = 60.0;
    // MINTWT is counted from the window start: 55 - 50 = 5 ms. The relative case then shifts by
    // (60 - 50 - 5) * 10 = 50 samples, while the absolute one with coefficient 1.0 shifts by (60 -
    // 50) * 10 = 100.
    f.ps->MINTWT[1] = 5.0;
    STATIC_TREND_REMOVE(*f.st, *f.ps, 1, false, c.relative, c.coeff, 5, 300, 50, f.st->TRACE, f.st->TRACE);
    for (int i = 1; i <= 300; ++i) {
      // A sample whose source would lie before sample 1 keeps its own value instead of becoming
      // zero. With d = -20, sample 20 stays 1020 and sample 21 receives sample 1, which is 1001.
      // Positive shifts near the end read past the count of 300, where the buffer is still filled.
      const double want = i + c.d >= 1 ? in.SWEEP[static_cast<std::size_t>(i + c.d)] : in.SWEEP[static_cast<std::size_t>(i)];
      ASSERT_EQ(f.T(i), want) << i;
    }
    EXPECT_EQ(f.T(301), in.SWEEP[301]);  // beyond the count: untouched
  }
}

TEST(StaticTrendRemove, ShiftBeyondTheBufferReadsZero) {
  Fixture f(MAX_TRACE_SAMPLES, 10.0);
  f.st->MUTEARRAY(1, 1) = 1.0e6;  // d = 1e7 samples
  STATIC_TREND_REMOVE(*f.st, *f.ps, 1, false, false, 1.0, 1, MAX_TRACE_SAMPLES, 0, f.st->TRACE, f.st->TRACE);
  // Even sample 1 has its source far past the buffer, so the whole trace becomes zero and nothing
  // is read from outside.
  EXPECT_EQ(f.T(1), 0.0);
  EXPECT_EQ(f.T(MAX_TRACE_SAMPLES), 0.0);
}

TEST(PpStatic, MovesTheStrongestPeakOntoTheCurve) {
  Fixture f(1000, 10.0);
  // A negative background leaves the spikes set below as the only positive samples, and thus the
  // only candidates for the peak.
  fill(f.st->TRACE, 1000, [](int) { return -1.0; });
  f.st->TRACE.SWEEP[205] = 9.0;
  f.st->TRACE.SWEEP[207] = 9.0;  // a later equal peak does not count
  f.st->TRACE.SWEEP[215] = 50.0; // outside the window 190..210
  // The copy is taken after the spikes are placed, because the shifted trace has to carry them
  // along.
  const auto in_p = std::make_unique<DATAREA>(f.st->TRACE);
    const DATAREA& in = *in_p;
  f.st->MUTEARRAY(3, 1) = 70.0;  // (70 - 50) * 10 = sample 200
  PP_STATIC(*f.st, *f.ps, 1, false, 10, 3, 1000, 50, f.st->TRACE, f.st->TRACE);
  EXPECT_EQ(f.T(200), 9.0);
  // Sample 200 would hold 9.0 for a shift of 7 as well, because the peak at 207 is equally high.
  // Only this comparison proves that the first peak, at 205, set the shift of 5. It ends at 995
  // because sample 1000 is the last one counted.
  for (int i = 1; i <= 995; ++i) ASSERT_EQ(f.T(i), in.SWEEP[static_cast<std::size_t>(i + 5)]) << i;
}

TEST(PpStatic, NoPositiveSampleOrWindowOutsideLeavesTheTrace) {
  auto t_p = std::make_unique<DATAREA>();
  DATAREA& t = *t_p;
  EXPECT_EQ(pp_static_correction(t, 200, 10, 1000), 0);  // all zero
  t.SWEEP[5] = 3.0;
  // The window 0..20 does contain the peak at sample 5, but a window that is not wholly inside the
  // trace is refused as a whole, not clipped.
  EXPECT_EQ(pp_static_correction(t, 10, 10, 1000), 0);     // r - W = 0: not inside
  EXPECT_EQ(pp_static_correction(t, 995, 10, 1000), 0);    // r + W >= NCAMP
  // The result is the curve sample minus the peak sample, 8 - 5 = 3, so a positive value delays
  // the trace. The peak sits on the first sample of the window 5..11, which shows that the edge
  // belongs to it.
  EXPECT_EQ(pp_static_correction(t, 8, 3, 1000), 3);
  t.SWEEP[2] = 4.0;
  EXPECT_EQ(pp_static_correction(t, 3, 1, 1000), 1);
}

TEST(PpStatic, DelayingShiftKeepsTheFirstSample) {
  Fixture f(100, 10.0);
  // This copy predates the spike at sample 40. That is harmless here because the checks against it
  // read only samples 1 to 11.
  const auto in_p = std::make_unique<DATAREA>(f.st->TRACE);
    const DATAREA& in = *in_p;
  f.st->TRACE.SWEEP[40] = 1.0e6;  // peak 10 samples above the curve at 50
  f.st->MUTEARRAY(1, 1) = 55.0;
  PP_STATIC(*f.st, *f.ps, 1, false, 10, 1, 100, 50, f.st->TRACE, f.st->TRACE);
  // CORRECTION = 50 - 40 = 10: OUT[i] = IN[i - 10] for i - 10 >= 2.
  EXPECT_EQ(f.T(50), 1.0e6);
  // Sample 11 would take its value from sample 1, but a source must be at least 2, so samples 1 to
  // 11 all keep their old values.
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(f.T(i), in.SWEEP[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(f.T(12), in.SWEEP[2]);
}

TEST(Static, ShiftsOverTheWholeBuffer) {
  // The last two shifts are the limits of a 32-bit int, where i + s or -s would overflow in int
  // arithmetic. The expected source is therefore computed in long long.
  for (const int s : {-5, 0, 12, 40000, -70000, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(s);
    Fixture f(100, 8.0);
    const auto in_p = std::make_unique<DATAREA>(f.st->TRACE);
    const DATAREA& in = *in_p;
    STATIC(1, f.st->TRACE, s, f.st->TRACE);
    for (long long i = 1; i <= MAXSAM; ++i) {
      const long long src = i + s;
      double want;
      // A negative shift puts zeros in front, unlike the curve-based statics above, which keep the
      // old samples there.
      if (s < 0 && i <= -static_cast<long long>(s)) want = 0.0;
      else if (src > MAX_TRACE_SAMPLES) want = 0.0;
      else want = in.SWEEP[static_cast<std::size_t>(src)];
      ASSERT_EQ(f.T(static_cast<int>(i)), want) << i;
    }
  }
}

// Two shots windowed from the raw buffer and shifted 12 samples earlier: the last 12 samples of
// each shifted window are that shot's own samples after the window, never the previous shot's.
TEST(Static, PositiveShiftBringsInTheShotsOwnSamplesAfterTheWindow) {
  // The count starts at 0 because the time window sets it: (350 - 100) * 8 = 2000 samples,
  // beginning after raw sample 100 * 8 = 800.
  auto st = state_with(0, 8.0);
  for (const double shot : {1.0, 2.0}) {
    SCOPED_TRACE(shot);
    // Each shot gets its own range of values, so a sample left over from shot 1 would show up in
    // shot 2 as 1xxxxx instead of 2xxxxx.
    fill(st->BUFFER, MAX_TRACE_SAMPLES, [shot](int i) { return shot * 100000.0 + i; });
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);  // f = 800, NCAMP = 2000
    ASSERT_EQ(st->NCAMP, 2000);
    // The last output sample needs raw sample 800 + 12 + 2000 = 2812, which is past the window.
    // The windowing step must therefore also carry over samples behind NCAMP.
    STATIC(1, st->TRACE, 12, st->TRACE);
    for (int i = 1; i <= st->NCAMP; ++i)
      ASSERT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(i)], shot * 100000.0 + 800 + 12 + i) << i;
  }
}

TEST(Static, MinusFiveExample) {
  Fixture f(100, 8.0);
  STATIC(1, f.st->TRACE, -5, f.st->TRACE);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(f.T(i), 0.0);
  EXPECT_EQ(f.T(6), 1001.0);
}

TEST(Autostat, AlignsADelayedCopyWithTheReference) {
  const int n = 200;
  auto st = state_with(n, 10.0);
  auto ref_p = std::make_unique<DATAREA>();
  DATAREA& ref = *ref_p;
  // The spike at sample 30 gives the correlation one clear maximum, which the decaying sine alone
  // would make less distinct.
  fill(ref, n, [](int i) { return std::sin(i * 0.37) * std::exp(-0.01 * i) + (i == 30 ? 5.0 : 0.0); });
  DATAREA& t = st->TRACE;
  fill(t, n, [&](int i) { return i > 3 ? ref.SWEEP[static_cast<std::size_t>(i - 3)] : 0.0; });
  const auto in_p = std::make_unique<DATAREA>(t);
    const DATAREA& in = *in_p;
  AUTOSTAT(*st, 1, t, ref, t);
  // The copy runs three samples late, so the alignment must advance it by three. For the last
  // three samples the source lies past the count.
  for (int i = 1; i <= n; ++i) ASSERT_EQ(t.SWEEP[static_cast<std::size_t>(i)], in.SWEEP[static_cast<std::size_t>(i + 3)]) << i;

  // Identical to the reference: unchanged. No positive correlation: unchanged.
  fill(t, n, [&](int i) { return ref.SWEEP[static_cast<std::size_t>(i)]; });
  AUTOSTAT(*st, 1, t, ref, t);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(t.SWEEP[static_cast<std::size_t>(i)], ref.SWEEP[static_cast<std::size_t>(i)]);
  // Against a zero reference the correlation is 0 at every lag, so there is no positive maximum to
  // align to.
  auto zero_p = std::make_unique<DATAREA>();
  DATAREA& zero = *zero_p;
  AUTOSTAT(*st, 1, t, zero, t);
  for (int i = 1; i <= n; ++i) ASSERT_EQ(t.SWEEP[static_cast<std::size_t>(i)], ref.SWEEP[static_cast<std::size_t>(i)]);
}

TEST(CurveRoutines, ItemOutsideTheStore) {
  Fixture f(100, 10.0);
  const auto in_p = std::make_unique<DATAREA>(f.st->TRACE);
    const DATAREA& in = *in_p;
  // Without a load request the trace stays; with one the item is refused.
  STATIC_TREND_REMOVE(*f.st, *f.ps, 51, false, true, 1.0, 1, 100, 0, f.st->TRACE, f.st->TRACE);
  // Items 0, 51 and 99 probe both ends of the item range.
  PP_STATIC(*f.st, *f.ps, 0, false, 5, 1, 100, 0, f.st->TRACE, f.st->TRACE);
  APPLY_MUTE(*f.st, *f.ps, 99, false, "", 1, 100, 0, f.st->TRACE, f.st->TRACE);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(f.T(i), in.SWEEP[static_cast<std::size_t>(i)]);
  EXPECT_THROW(PP_STATIC(*f.st, *f.ps, 51, true, 5, 1, 100, 0, f.st->TRACE, f.st->TRACE), TarvolinError);
}

}  // namespace
}  // namespace tarvolin
