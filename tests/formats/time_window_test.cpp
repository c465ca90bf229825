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

TEST(TimeWindow, CopiesToBufferIndex32767WhateverTheWindowAndNeverPast) {
  segy_test::State st;
  fill_ramp(st->BUFFER);
  st->TRACE.SWEEP.fill(-1);
  st->S_R = 8;
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);  // f = 800, 2000 samples
  EXPECT_EQ(st->TRACE.SWEEP[2000], 2800);
  // The samples after the window come along, up to BUFFER index 32767.
  EXPECT_EQ(st->TRACE.SWEEP[2001], 2801);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800], 32767);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800 + 1], -1);
  EXPECT_EQ(st->TRACE.SWEEP[0], -1);
  // A long window near the limit stops at BUFFER index 32767.
  st->TRACE.SWEEP.fill(-1);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 5000);
  EXPECT_EQ(st->NCAMP, MAXSAM);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800], 32767);
  EXPECT_EQ(st->TRACE.SWEEP[32767 - 800 + 1], -1);
  // A start beyond the trace limit leaves the trace as it is.
  st->TRACE.SWEEP.fill(-1);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 4096, 5000);  // f = 32768
  EXPECT_EQ(st->TRACE.SWEEP[1], -1);
  APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 32766.0 / 8, 5000);  // f = 32766: one sample
  EXPECT_EQ(st->TRACE.SWEEP[1], 32767);
  EXPECT_EQ(st->TRACE.SWEEP[2], -1);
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

// With the count of samples the reader delivered, the copy covers the window and the rest of
// the trace read after it, at most to BUFFER index 32767; later entries keep their values.
TEST(TimeWindow, ADeliveredCountEndsTheCopyAfterTheWindowAndTheTraceRead) {
  const struct {
    double start, end;
    int filled;
    int copied;  // the last TRACE index written
  } cases[] = {
      {100, 350, 4000, 3200},   // f = 800: the trace's samples after the window come along
      {100, 350, 2800, 2000},   // the trace ends with the window
      {100, 350, 1000, 2000},   // shorter than the window: the window is copied as it stands
      {100, 350, 0, 2000},      // nothing delivered (a failed read): the window still is
      {0, 250, 65532, 32767},   // a long trace stops at BUFFER index 32767
      {100, 350, 65532, 32767 - 800},
      {10, 5, 3000, 2920},      // empty window: the trace after f = 80
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filled);
    segy_test::State st;
    fill_ramp(st->BUFFER);
    st->BUFFER.FILLED = c.filled;
    st->TRACE.SWEEP.fill(-1);
    st->S_R = 8;
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, c.start, c.end);
    const int f = int(std::nearbyint(std::max(0.0, c.start * 8)));
    EXPECT_EQ(st->TRACE.SWEEP[std::size_t(c.copied)], c.copied + f);
    EXPECT_EQ(st->TRACE.SWEEP[std::size_t(c.copied) + 1], -1);
    EXPECT_EQ(st->TRACE.SWEEP[1], 1 + f);
  }
}

// Traces of several lengths read from a file and windowed at 100..350 ms: after every shot the
// trace equals what a copy of the whole buffer up to index 32767 gives, though only the trace
// read is copied; a positive static shift therefore brings in the shot's own later samples.
TEST(TimeWindow, TracesReadFromAFileMatchTheCopyOfTheWholeBuffer) {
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
  auto whole = std::make_unique<DATAREA>();  // the trace by a copy of the whole buffer
  for (int t = 0; t < 5; ++t) {
    SCOPED_TRACE(t);
    READ_SEGY(*st, path, 1, 6, 100, 350, false, st->BUFFER);
    ASSERT_EQ(st->BUFFER.FILLED, lengths[t]);
    APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 100, 350);
    ASSERT_EQ(st->NCAMP, 2000);
    for (int m = 1; m <= 32767 - 800; ++m) whole->SWEEP[std::size_t(m)] = st->BUFFER.SWEEP[std::size_t(m + 800)];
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
