// The reflection-coefficient estimate, its table lines and the water-column mute.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/errors.h"
#include "processing/reflectivity.h"
#include "seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::fill;
using seqtest::read_file;
using seqtest::scratch_dir;
using seqtest::state_with;
using seqtest::write_file;

// Sum of |t[i]|, i = a..b, computed independently of the routine.
double abs_sum(const DATAREA& t, int a, int b) {
  double s = 0.0;
  for (int i = a; i <= b; ++i) s += std::fabs(t.SWEEP[static_cast<std::size_t>(i)]);
  return s;
}

TEST(Reflectivity, WorkedExampleWithAndWithoutDivergenceCorrection) {
  auto st = state_with(400, 10.0);
  // Some early samples are negative, for example sample 1 with 1 - 3 + 0.25 = -1.75, so a sum that
  // forgot the absolute value would differ.
  fill(st->TRACE, 400, [](int i) { return (i % 7) - 3.0 + 0.25 * i; });
  // The bottom lies at m = (60 - 50) * 10 = 100, and the 3 ms window is 30 samples long. The delay
  // of 0.01 ms is only 0.1 sample, so the source window is 0..30 and the receiver window 100..130.
  // The depth is half the path covered in 10 ms at 1500 m/s, 7.5 m.
  const RccEstimate e = rcc_estimate(*st, st->TRACE, 60.0, 50, 3.0, 0.01, false, 0.0000072, 1500);
  EXPECT_EQ(e.m, 100);
  EXPECT_DOUBLE_EQ(e.depth, 7.5);
  EXPECT_DOUBLE_EQ(e.asource, abs_sum(st->TRACE, 0, 30));
  EXPECT_DOUBLE_EQ(e.areceiver, abs_sum(st->TRACE, 100, 130));
  EXPECT_DOUBLE_EQ(e.rc, e.areceiver / e.asource);
  const RccEstimate c = rcc_estimate(*st, st->TRACE, 60.0, 50, 3.0, 0.01, true, 0.0000072, 1500);
  // The divergence correction multiplies by the two-way path, 2 * 7.5 = 15, and by the given
  // factor.
  EXPECT_DOUBLE_EQ(c.rc, e.areceiver / e.asource * 15.0 * 0.0000072);
}

TEST(Reflectivity, TableLinesHaveTheFixedDecimals) {
  // The prefix already ends in a blank and the routine adds its own, which gives the two blanks
  // before the coefficient. The second check has a prefix without one.
  EXPECT_EQ(rcc_line("5 2005 100 7 30 15 44.5000000000 12.2500000000 ", 0.0, 7.5),
            "5 2005 100 7 30 15 44.5000000000 12.2500000000  0.0000000000 7.50");
  EXPECT_EQ(rcc_line("P", 1.23456789012, 1234.567), "P 1.2345678901 1234.57");
}

// The sums once read outside the trace buffer and the mute ran past the trace.
TEST(Reflectivity, WindowsOutsideTheBufferCountAsZeroAndTheMuteStaysInTheTrace) {
  struct Case {
    double bottom_ms;
    double window_ms;
    double delay_ms;
  };
  // The cases push one window or the other past an end of the buffer. A bottom at 1.0e9 ms means
  // sample 1.0e10, more than a 32-bit int can hold, and a window of -5 ms has a negative length.
  for (const Case c : {Case{6553.0, 10.0, 0.0}, Case{1.0e9, 3.0, 0.0}, Case{60.0, 1.0e9, 0.0},
                       Case{60.0, 3.0, -100.0}, Case{-1.0e9, 3.0, 6553.1}, Case{60.0, -5.0, 0.0}}) {
    SCOPED_TRACE(c.bottom_ms);
    auto st = state_with(500, 10.0);
    // With every sample at 1.0 a sum equals the number of samples it read, so the limits below
    // show that nothing outside the buffer was added.
    fill(st->TRACE, MAX_TRACE_SAMPLES, [](int) { return 1.0; });
    const RccEstimate e = rcc_estimate(*st, st->TRACE, c.bottom_ms, 0, c.window_ms, c.delay_ms, false, 1.0, 1500);
    // With a delay of -100 ms the source window is -1000..-970 and its sum is 0, so the ratio must
    // not be formed by a plain division.
    EXPECT_TRUE(std::isfinite(e.rc));
    EXPECT_LE(e.asource, MAX_TRACE_SAMPLES + 1.0);
    EXPECT_LE(e.areceiver, MAX_TRACE_SAMPLES + 1.0);
  }
  // Delay window -10..20: only indices 0..20 lie in the buffer, and index 0 holds 0.
  auto st = state_with(500, 10.0);
  fill(st->TRACE, MAX_TRACE_SAMPLES, [](int) { return 1.0; });
  EXPECT_DOUBLE_EQ(rcc_estimate(*st, st->TRACE, 60.0, 50, 3.0, -1.0, false, 1.0, 1500).asource, 20.0);
}

TEST(Reflectivity, CalcRccWritesTheTableAndMutesTheWaterColumn) {
  const auto dir = scratch_dir();
  write_file(dir / "bottom.MUT", "1 60\n10 60\n");
  const std::string table = (dir / "out.REF").string();
  // The call for the first shot must replace this text, while the later calls add their lines to
  // the file already open.
  write_file(table, "old contents\r\n");
  auto st = state_with(200, 10.0);
  auto ps = std::make_unique<ProcessingState>();
  for (int shot = 1; shot <= 3; ++shot) {
    // The mute clears the start of the trace in place, so each shot needs a fresh fill. Shot 2 is
    // zero through sample 40, which covers its source window 0..30; its line must then show a
    // coefficient of 0 instead of a division by zero.
    fill(st->TRACE, 200, [&](int i) { return shot == 2 && i <= 40 ? 0.0 : 1.0 * i; });
    // The marker just past the count of 200 shows whether the mute or the sums write beyond the
    // trace.
    st->TRACE.SWEEP[201] = 77.0;
    CALC_RCC(*st, *ps, (dir / "bottom.MUT").string(), table, 3.0, 0.01, "P" + std::to_string(shot), 2, shot == 1,
             shot, 200, 50, false, 0.0000072, st->TRACE, st->TRACE, 1500);
    // The mute covers the whole source window and also sample 100, the first of the receiver
    // window. The amplitudes therefore have to be summed before the mute, or the coefficients in
    // the table would change.
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(i)], 0.0);
    EXPECT_EQ(st->TRACE.SWEEP[101], 101.0);
    EXPECT_EQ(st->TRACE.SWEEP[201], 77.0);
  }
  EXPECT_TRUE(st->RCFILEOPEN);
  // Releasing the file closes it, which puts buffered lines on disk before the table is read back.
  st->RCFILE.reset();
  // Source 0..30 sums 465 (index 0 holds 0), receiver 100..130 sums 3565.
  EXPECT_EQ(read_file(table), "P1 7.6666666667 7.50\r\nP2 0.0000000000 7.50\r\nP3 7.6666666667 7.50\r\n");
}

TEST(Reflectivity, WithoutTableNothingIsCreatedOrWritten) {
  const auto dir = scratch_dir();
  write_file(dir / "bottom.MUT", "1 60\n10 60\n");
  const std::string table = (dir / "out.REF").string();
  write_file(table, "a run's table\r\n");
  auto st = state_with(200, 10.0);
  auto ps = std::make_unique<ProcessingState>();
  fill(st->TRACE, 200, [](int i) { return 1.0 * i; });
  // The last argument, false, turns the table off. Although a path is given and this is the first
  // shot, the existing file must keep its contents, while the mute is still applied.
  CALC_RCC(*st, *ps, (dir / "bottom.MUT").string(), table, 3.0, 0.01, "P", 2, true, 1, 200, 50, false, 1.0,
           st->TRACE, st->TRACE, 1500, false);
  EXPECT_EQ(read_file(table), "a run's table\r\n");
  EXPECT_FALSE(st->RCFILEOPEN);
  EXPECT_EQ(st->TRACE.SWEEP[100], 0.0);
}

TEST(Reflectivity, TableThatCannotBeCreatedOrIsNotOpen) {
  const auto dir = scratch_dir();
  write_file(dir / "bottom.MUT", "1 60\n");
  auto st = state_with(200, 10.0);
  auto ps = std::make_unique<ProcessingState>();
  // The parent folders do not exist, so the table cannot be created on the first shot.
  EXPECT_THROW(CALC_RCC(*st, *ps, (dir / "bottom.MUT").string(), (dir / "no" / "such" / "t.REF").string(), 3.0,
                        0.0, "P", 1, true, 1, 200, 50, false, 1.0, st->TRACE, st->TRACE, 1500),
               TarvolinError);
  // This call is not marked as the first shot, so it expects an open table. The failed call above
  // left none.
  EXPECT_THROW(CALC_RCC(*st, *ps, "", "", 3.0, 0.0, "P", 1, false, 1, 200, 50, false, 1.0, st->TRACE, st->TRACE, 1500),
               TarvolinError);
}

}  // namespace
}  // namespace tarvolin
