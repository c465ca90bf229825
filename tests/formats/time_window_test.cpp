// The time window: sample count, delay modes, status text and the copy offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "segy_test_util.h"

using namespace tarvolin;

namespace {
void fill_ramp(DATAREA& d) {
  for (int i = 0; i < REALARRAY_SIZE; ++i) d.SWEEP[std::size_t(i)] = i;
}
}  // namespace

TEST(TimeWindow, CountAndOffsetTable) {
  const struct {
    double start, end, s_r;
    int ncamp;
    double trace1;  // TRACE[1] afterwards (BUFFER[m] = m)
  } cases[] = {
      {0, 250, 8, 2000, 1},
      {100, 350, 8, 2000, 801},
      {2.5, 10, 1, 7, 3},    // f = 2 (half to even)
      {3.5, 10, 1, 6, 5},    // f = 4
      {-5, 10, 1, 15, 1},    // negative start: f = 0
      {0, 1e9, 8, MAXSAM, 1},  // capped at the trace limit
      {10, 5, 1, 0, 11},     // empty window: the copy still runs from f = 10
      {0, 250, 0, 0, 1},     // no sampling rate: f = 0
  };
  for (const auto& c : cases) {
    segy_test::State st;
    fill_ramp(st->BUFFER);
    st->S_R = c.s_r;
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, c.start, c.end);
    EXPECT_EQ(st->NCAMP, c.ncamp) << c.start << ".." << c.end;
    EXPECT_EQ(st->TRACE.SWEEP[1], c.trace1) << c.start;
  }
}

// `d` as an earlier shot and its processing left it: every entry written.
void dirty(DATAREA& d) {
  d.SWEEP.fill(-1);
  d.WRITTEN = MAX_TRACE_SAMPLES;
}

TEST(TimeWindow, CopiesToBufferIndex32767WhateverTheWindowAndNeverPast) {
  segy_test::State st;
  fill_ramp(st->BUFFER);
  dirty(st->TRACE);
  st->S_R = 8;
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);  // f = 800, 2000 samples
  EXPECT_EQ(st->TRACE.SWEEP[2000], 2800);
  // The samples after the window come along, up to BUFFER index 32767.
  EXPECT_EQ(st->TRACE.SWEEP[2001], 2801);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800], 32767);
  // What the copy does not reach is 0, to the end of the array; index 0 is never touched.
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800 + 1], 0);
  EXPECT_EQ(st->TRACE.SWEEP[MAX_TRACE_SAMPLES], 0);
  EXPECT_EQ(st->TRACE.SWEEP[0], -1);
  EXPECT_EQ(st->TRACE.WRITTEN, 32767 - 800);
  // A long window near the limit stops at BUFFER index 32767.
  dirty(st->TRACE);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 5000);
  EXPECT_EQ(st->NCAMP, MAXSAM);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800], 32767);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800 + 1], 0);
  // A start beyond the trace limit takes nothing from it: the window is all zeros.
  dirty(st->TRACE);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 4096, 5000);  // f = 32768
  EXPECT_EQ(st->TRACE.SWEEP[1], 0);
  EXPECT_EQ(st->TRACE.SWEEP[MAX_TRACE_SAMPLES], 0);
  dirty(st->TRACE);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 32766.0 / 8, 5000);  // f = 32766: one sample
  EXPECT_EQ(st->TRACE.SWEEP[1], 32767);
  EXPECT_EQ(st->TRACE.SWEEP[2], 0);
  // A window longer than the trace read copies the BUFFER entries after it as they stand.
  fill_ramp(st->BUFFER);
  st->S_R = 1;
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 3000);
  EXPECT_EQ(st->TRACE.SWEEP[3000], 3000);
  // In place (same array) the copy moves samples forward correctly.
  APPLY_TIME_WIN(*st, st->BUFFER, st->BUFFER, 1, 200);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 2);
  EXPECT_EQ(st->BUFFER.SWEEP[100], 101);
}

// With the count of samples the reader delivered, the copy covers the trace read from the window
// start on, at most to BUFFER index 32767; every later entry is 0, also inside a window that is
// longer than the trace (the buffer's entries there are an earlier trace's).
TEST(TimeWindow, ADeliveredCountEndsTheCopyAfterTheWindowAndTheTraceRead) {
  const struct {
    double start, end;
    int filled;
    int copied;  // the last TRACE index written
  } cases[] = {
      {100, 350, 4000, 3200},   // f = 800: the trace's samples after the window come along
      {100, 350, 2800, 2000},   // the trace ends with the window
      {100, 350, 1000, 200},    // shorter than the window: the rest of the window is 0
      {100, 350, 0, 0},         // nothing delivered: the whole window is 0
      {100, 350, 700, 0},       // the trace ends before the window starts
      {0, 250, 65532, 32767},   // a long trace stops at BUFFER index 32767
      {100, 350, 65532, 32767 - 800},
      {10, 5, 3000, 2920},      // empty window: the trace after f = 80
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filled);
    segy_test::State st;
    fill_ramp(st->BUFFER);
    st->BUFFER.FILLED = c.filled;
    dirty(st->TRACE);
    st->S_R = 8;
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, c.start, c.end);
    const int f = int(std::nearbyint(std::max(0.0, c.start * 8)));
    if (c.copied > 0) {
      EXPECT_EQ(st->TRACE.SWEEP[std::size_t(c.copied)], c.copied + f);
      EXPECT_EQ(st->TRACE.SWEEP[1], 1 + f);
    }
    for (int m = c.copied + 1; m <= MAX_TRACE_SAMPLES; ++m) ASSERT_EQ(st->TRACE.SWEEP[std::size_t(m)], 0) << m;
    EXPECT_EQ(st->TRACE.WRITTEN, c.copied);
  }
}

// Traces of several lengths read from a file and windowed at 100..350 ms: after every shot the
// trace is the shot's own samples from the window start on and zeros after them, whatever the
// longer traces before it left; a positive static shift therefore brings in the shot's own
// later samples and nothing of another shot.
TEST(TimeWindow, TracesReadFromAFileAreTheirOwnSamplesThenZeros) {
  segy_test::TempDir dir;
  segy_test::SegyBytes b(3, 125);
  const int lengths[] = {4000, 2500, 4000, 900, 3300};
  for (int t = 0; t < 5; ++t) {
    std::vector<int> v(static_cast<std::size_t>(lengths[t]));
    for (int i = 0; i < lengths[t]; ++i) v[std::size_t(i)] = (t + 1) * 5000 + i % 4999;
    b.add_int16_trace(v, 125);
  }
  const std::string path = dir.write("lengths.sgy", b.bytes);
  segy_test::State st;
  auto whole = std::make_unique<DATAREA>();  // the shot's samples after f = 800, then zeros
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    READ_SEGY(*st, path, 1, 6, 100, 350, false, st->BUFFER);
    ASSERT_EQ(st->BUFFER.FILLED, lengths[t]);
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);
    ASSERT_EQ(st->NCAMP, 2000);
    for (int m = 1; m <= 32767 - 800; ++m)
      whole->SWEEP[std::size_t(m)] = m + 800 <= lengths[t] ? st->BUFFER.SWEEP[std::size_t(m + 800)] : 0.0;
    for (int m = 1; m < REALARRAY_SIZE; ++m)
      ASSERT_EQ(st->TRACE.SWEEP[std::size_t(m)], whole->SWEEP[std::size_t(m)]) << m;
    if (lengths[t] >= 2812) {
      EXPECT_EQ(st->TRACE.SWEEP[2012], (t + 1) * 5000 + 2811 % 4999);
    }
  }
}

// A read past the last trace delivers zeros; the window that starts 100 ms in must show none of
// the previous trace's samples, though NCAMP (the window's 2000) is shorter than that trace.
TEST(TimeWindow, AReadPastTheLastTraceShowsNothingOfThePreviousOne) {
  segy_test::TempDir dir;
  segy_test::SegyBytes b(3, 125);
  b.add_int16_trace(std::vector<int>(4000, 7), 125);
  const std::string path = dir.write("one.sgy", b.bytes);
  segy_test::State st;
  READ_SEGY(*st, path, 1, 3, 100, 350, false, st->BUFFER);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);
  ASSERT_EQ(st->TRACE.SWEEP[2000], 7);
  READ_SEGY(*st, path, 1, 3, 100, 350, false, st->BUFFER);  // past the end
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);
  ASSERT_EQ(st->NCAMP, 2000);
  for (int m = 1; m <= 3200; ++m) ASSERT_EQ(st->TRACE.SWEEP[std::size_t(m)], 0) << m;
  for (int m = 1; m <= 4000; ++m) ASSERT_EQ(st->BUFFER.SWEEP[std::size_t(m)], 0) << m;
}

TEST(TimeWindow, DelayModes) {
  segy_test::State st;
  st->S_R = 8;
  st->IN_SHOT_HEADER.DELAY_RECORDING = 40;
  EXPECT_EQ(APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10), "DELAY =40.0");
  EXPECT_EQ(st->RITARDO, 40);
  st->IN_SHOT_HEADER.DELAY_RECORDING = 0;
  EXPECT_EQ(APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10), "DELAY =0.0");

  st->SEGY_OPTIONS.Z_scaler = 1;  // multiping
  st->WATER_DEPTH = 1000;
  st->IN_SHOT_HEADER.NUMBER_OF_SAMPLES = 2000;  // 250 ms
  EXPECT_EQ(APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10), "DELAY =1250.0");
  EXPECT_DOUBLE_EQ(st->RITARDO, 1250.0);
  // No trace length: the delay keeps its value, no division by zero.
  st->IN_SHOT_HEADER.NUMBER_OF_SAMPLES = 0;
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10);
  EXPECT_DOUBLE_EQ(st->RITARDO, 1250.0);
  st->IN_SHOT_HEADER.NUMBER_OF_SAMPLES = 2000;
  st->S_R = 0;
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10);
  EXPECT_DOUBLE_EQ(st->RITARDO, 1250.0);
  // Another mode index keeps the delay.
  st->S_R = 8;
  st->SEGY_OPTIONS.Z_scaler = 2;
  st->RITARDO = 12.5;
  EXPECT_EQ(APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, 10), "DELAY =12.5");
}
