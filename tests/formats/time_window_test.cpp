// The time window: sample count, delay modes, status text and the copy offset.
#include <gtest/gtest.h>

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
