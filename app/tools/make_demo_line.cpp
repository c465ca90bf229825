// make_demo_line: writes a small synthetic single-channel line for a first look at the
// program: 400 traces of 250 ms at 4 kHz with a rolling sea bottom, three reflectors below
// it (one dipping, one ending against the bottom), its multiple, random noise and a shot
// position per trace, through the program's own SEG-Y writer (IEEE floats, SEG-Y rev 1).
//
// usage: make_demo_line OUTPUT.sgy
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "formats/log_sink.h"
#include "formats/segy_run_io.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace {

constexpr int TRACES = 400;
constexpr int SAMPLES = 1000;     // 250 ms
constexpr double RATE = 4.0;      // samples per ms
constexpr double PEAK_HZ = 250.0; // wavelet

// A Ricker wavelet of amplitude `a` centred at time `t0` ms, added to the trace.
void add_wavelet(tarvolin::DATAREA& tr, double t0, double a) {
  const double f = PEAK_HZ / 1000.0;  // per ms
  const int centre = int(t0 * RATE);
  for (int i = std::max(1, centre - 24); i <= std::min(SAMPLES, centre + 24); ++i) {
    const double t = (i / RATE) - t0;
    const double x = M_PI * f * t;
    tr.SWEEP[std::size_t(i)] += a * (1.0 - 2.0 * x * x) * std::exp(-x * x);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_line OUTPUT.sgy\n");
    return 2;
  }
  const std::string out = argv[1];
  auto st = std::make_unique<tarvolin::TraceState>();
  tarvolin::MemoryLog log(5);
  st->log_sink = &log;
  st->S_R = RATE;
  st->NCAMP = SAMPLES;
  st->RESAMFACTOR = 1;
  std::mt19937 rng(20261221);
  std::normal_distribution<double> noise(0.0, 700.0);

  tarvolin::PROCESSING_STARTING(*st);
  for (int shot = 1; shot <= TRACES; ++shot) {
    tarvolin::DATAREA& tr = st->TRACE;
    tr.SWEEP.fill(0.0);
    const double x = shot;
    const double bottom = 60.0 + 12.0 * std::sin(x / 55.0) + 4.0 * std::sin(x / 13.0);  // ms
    add_wavelet(tr, bottom, 14000.0);
    add_wavelet(tr, bottom + 18.0 + 2.0 * std::sin(x / 30.0), 5000.0);  // first layer, parallel
    const double dip = 40.0 + x * 0.25;                                 // dipping reflector,
    if (dip > bottom + 4.0) add_wavelet(tr, dip, -4500.0);              // cut off by the bottom
    add_wavelet(tr, 150.0 + 6.0 * std::sin(x / 80.0), 3000.0);          // deep, faint
    add_wavelet(tr, 2.0 * bottom, -5000.0);                             // the sea-bottom multiple
    for (int i = 1; i <= SAMPLES; ++i) {
      const double t = i / RATE;
      // Water column quieter than the sediment; noise grows with depth like an applied gain.
      const double n = t < bottom ? 0.3 : 1.0 + t / 120.0;
      tr.SWEEP[std::size_t(i)] += n * noise(rng);
    }
    // Position: 4 s per shot going north-east from 43.5 N, 10.25 E.
    const int secs = 12 * 3600 + 4 * (shot - 1);
    st->POSITION_BUFFER[std::size_t(shot)] = std::to_string(shot) + " 2026 355 " + std::to_string(secs / 3600) + " " +
                                             std::to_string((secs / 60) % 60) + " " + std::to_string(secs % 60) + " " +
                                             tarvolin::fmt_fixed(43.5 + 0.00002 * shot, 8) + " " +
                                             tarvolin::fmt_fixed(10.25 + 0.00003 * shot, 8);
    tarvolin::WRITE_SEGY(*st, out, 5, 2, shot, 0, 250, st->TRACE);
  }
  tarvolin::PROCESSING_ENDING(*st);
  bool failed = false;
  for (const std::string& l : log.lines)
    if (l.rfind("WSEG:", 0) == 0) {
      std::fprintf(stderr, "%s\n", l.c_str());
      failed = true;
    }
  if (failed) return 1;
  std::printf("%s: %d traces of %d samples at %.0f microseconds\n", out.c_str(), TRACES, SAMPLES, 1000.0 / RATE);
  return 0;
}
