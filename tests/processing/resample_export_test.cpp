// Decimation by block means and the "time amplitude" export lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "formats/errors.h"
#include "processing/resample.h"
#include "processing/trace_export.h"
#include "seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::fill;
using seqtest::state_with;

TEST(Resampling, BlockMeansLeaveTheRestAsItWas) {
  auto st = state_with(5, 8.0);
  fill(st->TRACE, 5, [](int i) { return 2.0 * i - 1.0; });  // 1 3 5 7 9
  // Factor 2 forms two full blocks, (1 + 3) / 2 = 2 and (5 + 7) / 2 = 6. They go to samples 1 and
  // 2, and samples 3 to 5 keep their old values. The count and rate stay as they were, so adapting
  // them is left to the caller.
  RESAMPLING(*st, 2, st->TRACE, st->TRACE);
  const double want[] = {0, 2, 6, 5, 7, 9};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(i)], want[i]) << i;
  EXPECT_EQ(st->NCAMP, 5);
  EXPECT_EQ(st->S_R, 8.0);
}

TEST(Resampling, FactorsAgainstADirectMean) {
  // Factor 1000 gives four blocks and one left-over sample. Factor 5000 is larger than the trace,
  // so there is no full block and nothing changes.
  for (const int f : {1, 3, 4, 7, 1000, 5000}) {
    SCOPED_TRACE(f);
    const int n = 4001;
    auto st = state_with(n, 8.0);
    fill(st->TRACE, n, [](int i) { return std::sin(0.1 * i) * 100.0 + i; });
    auto in = std::make_unique<DATAREA>(st->TRACE);
    RESAMPLING(*st, f, st->TRACE, st->TRACE);
    for (int k = 1; k <= n / f; ++k) {
      double s = 0.0;
      // The comparison is exact and floating-point sums depend on their order, so this loop must
      // add from the end of the block backwards, as the routine does.
      for (int j = 0; j < f; ++j) s += in->SWEEP[static_cast<std::size_t>(k * f - j)];  // i, i-1, ...
      ASSERT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(k)], s / f) << k;
    }
    for (int i = n / f + 1; i <= n + 1; ++i) ASSERT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(i)], in->SWEEP[static_cast<std::size_t>(i)]);
  }
}

TEST(Resampling, FactorBelowOneLeavesTheTrace) {
  // A factor of 0 must be caught before it is used as a divisor.
  for (const int f : {0, -3}) {
    auto st = state_with(10, 8.0);
    fill(st->TRACE, 10, [](int i) { return 1.0 * i; });
    RESAMPLING(*st, f, st->TRACE, st->TRACE);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(st->TRACE.SWEEP[static_cast<std::size_t>(i)], 1.0 * i);
  }
}

TEST(TraceExport, LinesOfTimeAndAmplitude) {
  struct Case {
    double time, value;
    const char* line;
  };
  // Both numbers are rounded to eight decimals, so 1.0e-9 prints as zero, and a negative zero
  // keeps its sign.
  const Case cases[] = {{0.125, 123.0, "0.12500000 123.00000000"},
                        {0.25, -7.5, "0.25000000 -7.50000000"},
                        {1000.0 / 3.0, 1.0e-9, "333.33333333 0.00000000"},
                        {0.0, -0.0, "0.00000000 -0.00000000"}};
  for (const Case& c : cases) EXPECT_EQ(export_line(c.time, c.value), c.line);
}

TEST(TraceExport, WritesOneCrLfLinePerSample) {
  const auto dir = seqtest::scratch_dir();
  auto st = state_with(2, 8.0);
  st->TRACE.SWEEP[1] = 123.0;
  st->TRACE.SWEEP[2] = -7.5;
  // Sample 3 lies outside the exported range 1..2 and must not appear in the file.
  st->TRACE.SWEEP[3] = 99.0;
  const auto path = dir / "t.txt";
  // Binary mode keeps the CR LF line ends unchanged. Times are sample number over rate, so sample
  // 1 at rate 8 is 0.125.
  st->ASCIIFILE.reset(std::fopen(path.string().c_str(), "wb"));
  EXPORT_TRACE(*st, 1, 1, 2, st->TRACE);
  // The file must be closed before it is read back, or buffered lines could be missing.
  st->ASCIIFILE.reset();
  EXPECT_EQ(seqtest::read_file(path), "0.12500000 123.00000000\r\n0.25000000 -7.50000000\r\n");
}

TEST(TraceExport, FileNotOpenIsAnError) {
  auto st = state_with(2, 8.0);
  EXPECT_THROW(EXPORT_TRACE(*st, 1, 1, 2, st->TRACE), TarvolinError);
}

}  // namespace
}  // namespace tarvolin
