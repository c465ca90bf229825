// Fuzz target of the trace routines: any sample counts, window and filter lengths, gaps, cut-offs
// and samples must give a result or a typed error, never a crash or an access outside a trace.
// Layout of the input: routine selector, four 32-bit parameters, then 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "processing/deconvolution.h"
#include "processing/filters.h"
#include "processing/gains.h"
#include "processing/spectra.h"

using namespace tarvolin;

namespace {

std::int32_t take_i32(const std::uint8_t*& p, const std::uint8_t* end) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4 && p < end; ++k) v |= std::uint32_t(*p++) << (8 * k);
  return static_cast<std::int32_t>(v);
}

// A count mostly within the trace, sometimes far outside it.
int count_of(std::int32_t raw) { return (raw & 0x40000000) ? raw : raw % 70000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto st = std::make_unique<TraceState>();
  static const auto trace = std::make_unique<DATAREA>();
  static const auto other = std::make_unique<DATAREA>();
  static FilterSlots slots;
  if (size < 1) return 0;
  const std::uint8_t* p = data;
  const std::uint8_t* end = data + size;
  const int which = *p++ % 16;
  const std::int32_t a = take_i32(p, end), b = take_i32(p, end), c = take_i32(p, end),
                     d = take_i32(p, end);
  int n = 0;
  while (p + 1 < end && n < MAX_TRACE_SAMPLES) {
    trace->SWEEP[++n] = double(std::int16_t(p[0] | (p[1] << 8)));
    p += 2;
  }
  st->NCAMP = (a & 1) ? n : count_of(a) & 0xFFFF;
  if (st->NCAMP > MAX_TRACE_SAMPLES) st->NCAMP = MAX_TRACE_SAMPLES;
  st->S_R = double(c % 200);
  st->RESAMFACTOR = 1 + (d & 7);
  slots.TAPER = b & 7;
  slots.FLT_TYPE = (b >> 3) & 3;
  // The correlations and long filters cost NCAMP x lags: keep them to traces a run of the
  // fuzzer can afford; their index limits are the same at any size.
  const bool quadratic = which == 6 || which == 8 || which == 9;
  if (quadratic && st->NCAMP > 4096) st->NCAMP = 4096;
  try {
    switch (which) {
      case 0: AGC(count_of(b), *trace, count_of(c), *trace); break;
      case 1: LINEAR(*st, count_of(b), double(c) / 64.0, *trace, *trace); break;
      case 2: NORMALIZE(count_of(b), double(c), double(d), *trace, *trace); break;
      case 3: DEBIAS(count_of(b), *trace, *trace); break;
      case 4: DERIVATIVE(*st, *trace, *trace); GRADIENT(*st, *trace, *trace); break;
      case 5:
        FILTER(slots, *st, 1 + (d & 63), count_of(a), *trace, double(b % 20000), double(d % 20000),
               count_of(c) % 3000, (d & 64) != 0, 0, *trace);
        break;
      case 6: DECONVOLUTION(*st, 0, count_of(b) % 3000, count_of(c), 0.01, *trace, *trace); break;
      case 7: CROSSAUTO(count_of(b), count_of(c) % 3000, count_of(d) % 3000, *trace, *other, *trace); break;
      case 8: AUTCORR_FILTER(slots, *st, 1, b, (c & 1) != 0, *trace, *trace); break;
      case 9: DECHIRP(1, count_of(b) % 5000, 1, 1, *trace, *trace); break;
      case 10: FFT_NEW(*st, 1, count_of(b), *trace, *trace); break;
      case 11: FFT_FILTER(*st, 1, c, (d & 1) ? "LP" : "HP", count_of(b), *trace, *trace); break;
      case 12: {
        int m = 0, points = 0;
        CALC_FFTPOINTS(count_of(b), m, points);
        static const auto ra = std::make_unique<REALARRAY>();
        static const auto ia = std::make_unique<REALARRAY>();
        FFT_OLD(*st, *trace, m, points, *ra, *ia);
        SPECTRUM(*st, points, *ra, *ia, *ra, *ia);
        break;
      }
      case 13: HOR_BAND_FILTER(*st, 1, b, *trace, *other, *trace); break;
      case 14: {
        std::vector<double> taps;
        CONVOLUTION(count_of(b), count_of(c), count_of(d), (a & 2) != 0, *trace, taps, *trace);
        break;
      }
      default: SPIKE_NOISE_FILTER(*st, 1, b, *trace, *trace); TVG(*st, 0.5, *trace, *trace); break;
    }
  } catch (const TarvolinError&) {
  }
  return 0;
}
