// Limits and the shared trace types of the GUI program.
#pragma once

#include <array>
#include <cstdint>

namespace tarvolin {

constexpr int MAXSAM = 32766;       // most samples per windowed trace
constexpr int MAXSAMVESKO = 16384;  // samples in one Vesko 2.0 record
constexpr int MAXSHOT = 80000;      // shot numbers 1..MAXSHOT have a slot in the per-shot stores
constexpr int MAXTRACE = 72;        // most channels of a SEG-2 shot record
constexpr int MAXPROCITEM = 50;     // most rows of the processing sequence
constexpr int MAXBYTE = 131064;     // last index of the SEG-2 raw trace buffer

// A trace array: indices 0..65532; samples live at 1..NCAMP, index 0 is never used.
constexpr int REALARRAY_SIZE = 65533;
constexpr int MAX_TRACE_SAMPLES = REALARRAY_SIZE - 1;  // 65532: no reader copies beyond this index
using REALARRAY = std::array<double, REALARRAY_SIZE>;

struct DATAREA {
  REALARRAY SWEEP{};
  // Samples 1..FILLED are what the reader that filled SWEEP last delivered (a SEG-Y trace's
  // sample count); NOT_KNOWN when it did not say. The time window copies the whole raw trace
  // up to its last delivered sample, so that what a static shift brings in is this trace's own.
  static constexpr int NOT_KNOWN = -1;
  int FILLED = NOT_KNOWN;
  // Entries after WRITTEN are 0: every writer raises it to the last entry it may have set (see
  // mark_written), and the time window clears what lies between its copy and the mark, so that
  // it zeroes only what the previous shot dirtied.
  int WRITTEN = 0;
};

// Raises d.WRITTEN to cover entries up to `last`.
inline void mark_written(DATAREA& d, int last) {
  if (last > d.WRITTEN) d.WRITTEN = last < MAX_TRACE_SAMPLES ? last : MAX_TRACE_SAMPLES;
}

// For a reader that set entries 1..n: clears what an earlier writer left after n (up to the
// mark) and sets the mark to n, so that every entry after n reads 0.
inline void clear_after(DATAREA& d, int n) {
  for (int i = n + 1; i <= d.WRITTEN; ++i) d.SWEEP[std::size_t(i)] = 0.0;
  d.WRITTEN = n;
}

// One SEG-2 shot record: samples 0..32766 by channels 1..MAXTRACE, indexed [sample][channel].
constexpr int DATA_ARRAY_SAMPLES = 32767;
struct DATA_ARRAY {
  std::array<std::array<double, MAXTRACE + 1>, DATA_ARRAY_SAMPLES> v{};
  double* operator[](int sample) { return v[sample].data(); }
  const double* operator[](int sample) const { return v[sample].data(); }
};

// One navigation fix.
struct TNAV_RECORD {
  std::int32_t PING_NUM = 0;
  std::int32_t YEAR = 0;
  std::int32_t DAY = 0;
  std::int32_t HOUR = 0;
  std::int32_t MIN = 0;
  std::int32_t SEC = 0;
  double LAT = 0.0;
  double LONG = 0.0;
};

// The program's mirror of a 240-byte SEG-Y trace header: one field per standard field, in SEG-Y
// order. A plain record, not a byte image; nothing writes it to a file.
struct SEGYHED {
  std::int32_t TRACE_NUMBER_LINE = 0;   // 1-4
  std::int32_t TRACE_NUMBER_REEL = 0;   // 5-8
  std::int32_t FIELD_RECORD_NUMB = 0;   // 9-12
  std::int32_t CHANNEL_NUMBER = 0;      // 13-16
  std::int32_t ENERGY_SOURCE_PO = 0;    // 17-20
  std::int32_t CDP_ENSEMBLE_NUM = 0;    // 21-24
  std::int32_t CDP_ENSEMBLE_TN = 0;     // 25-28
  std::int16_t TRACEID = 0;             // 29-30
  std::int16_t VERSTACK = 0;            // 31-32
  std::int16_t HORSTACK = 0;            // 33-34
  std::int16_t DATA_USE = 0;            // 35-36
  std::int32_t DIST_SOU_REC = 0;        // 37-40
  std::int32_t REC_ELEVATION = 0;       // 41-44
  std::int32_t SURF_ELEV_SOU = 0;       // 45-48
  std::int32_t SOURCE_DEPTH = 0;        // 49-52
  std::int32_t DATUM_ELE_REC = 0;       // 53-56
  std::int32_t DATUM_ELE_SOU = 0;       // 57-60
  std::int32_t WATER_DEPTH_SOU = 0;     // 61-64
  std::int32_t WATER_DEPTH_GROU = 0;    // 65-68
  std::int16_t SCALE_ELEV = 0;          // 69-70
  std::int16_t SCALE_COORD = 0;         // 71-72
  std::int32_t SOURCE_LONG = 0;         // 73-76
  std::int32_t SOURCE_LAT = 0;          // 77-80
  std::int32_t GROUP_LONG = 0;          // 81-84
  std::int32_t GROUP_LAT = 0;           // 85-88
  std::int16_t COORD_UNITS = 0;         // 89-90
  std::int16_t WEATH_VEL = 0;           // 91-92
  std::int16_t SUB_WEATH_VEL = 0;       // 93-94
  std::int16_t UPHOLE_TIME_SOURCE = 0;  // 95-96
  std::int16_t UPHOLE_TIME_GROUP = 0;   // 97-98
  std::int16_t SOURCE_STATIC_CORR = 0;  // 99-100
  std::int16_t GROUP_STATIC_CORR = 0;   // 101-102
  std::int16_t TOTAL_STATIC_APPL = 0;   // 103-104
  std::int16_t LAG_TIMEA = 0;           // 105-106
  std::int16_t LAG_TIMEB = 0;           // 107-108
  std::int16_t DELAY_RECORDING = 0;     // 109-110
  std::int16_t MUTE_TIME_START = 0;     // 111-112
  std::int16_t MUTE_TIME_END = 0;       // 113-114
  std::uint16_t NUMBER_OF_SAMPLES = 0;  // 115-116
  std::int16_t SAMPLE_INTERVAL = 0;     // 117-118
  std::int16_t GAIN_TYPE = 0;           // 119-120
  std::int16_t INSTRUMENT_GAIN = 0;     // 121-122
  std::int16_t INSTR_EARLY_GAIN = 0;    // 123-124
  std::int16_t CORRELATED = 0;          // 125-126
  std::int16_t SWEEP_FREQ_START = 0;    // 127-128
  std::int16_t SWEEP_FREQ_END = 0;      // 129-130
  std::int16_t SWEEP_LENGTH = 0;        // 131-132
  std::int16_t SWEEP_TYPE = 0;          // 133-134
  std::int16_t TAPER_LENGTH_START = 0;  // 135-136
  std::int16_t TAPER_LENGTH_END = 0;    // 137-138
  std::int16_t TAPER_TYPE = 0;          // 139-140
  std::int16_t ALIAS_FILTER_FREQ = 0;   // 141-142
  std::int16_t ALIAS_FILTER_SLOPE = 0;  // 143-144
  std::int16_t NOTCH_FILTER_FREQ = 0;   // 145-146
  std::int16_t NOTCH_FILTER_SLOPE = 0;  // 147-148
  std::int16_t LOW_CUT_FREQUENCY = 0;   // 149-150
  std::int16_t HIGH_CUT_FREQUENCY = 0;  // 151-152
  std::int16_t LOW_CUT_SLOPE = 0;       // 153-154
  std::int16_t HIGH_CUT_SLOPE = 0;      // 155-156
  std::int16_t YEAR_RECORDED = 0;       // 157-158
  std::int16_t DAY_OF_YEAR = 0;         // 159-160
  std::int16_t HOUR_OF_DAY = 0;         // 161-162
  std::int16_t MINUTE_OF_HOUR = 0;      // 163-164
  std::int16_t SECOND_OF_MINUTE = 0;    // 165-166
  std::int16_t TIME_BASIS_CODE = 0;     // 167-168
  std::int16_t TRACE_WEIGHTING = 0;     // 169-170
  std::int16_t GEO_GRO_NUM_ROLL = 0;    // 171-172
  std::int16_t GEO_GRO_NUM_FTRACE = 0;  // 173-174
  std::int16_t GEO_GRO_NUM_LTRACE = 0;  // 175-176
  std::int16_t GAP_SIZE = 0;            // 177-178
  std::int16_t OVERTRAVEL = 0;          // 179-180
  std::array<char, 59> UNASSIGNED{};    // 181-239
};

}  // namespace tarvolin
