// DO_PROCESS throughput over the sequence AGCM 250, FLTM band pass 128 taps, DECM 64 on
// 10,000 traces of 4,000 samples, in traces per second; and the same three routines called
// directly, so that the ratio shows what the executor itself costs per trace (reading and
// parsing the grid's cells, dispatch).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "formats/trace_state.h"
#include "processing/deconvolution.h"
#include "processing/executor.h"
#include "processing/filters.h"
#include "processing/gains.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

namespace {

using namespace tarvolin;

// Measures the same three processing steps twice: through DO_PROCESS, which takes them from a grid
// of text cells, and through direct calls to AGC, FILTER and DECONVOLUTION. Setup gives both
// benchmarks identical state and synthetic traces. Each iteration first loads a fresh trace, since
// the steps overwrite it, so the copy is part of both timings. The grid rows and the direct calls'
// arguments must be changed together or the ratio loses its meaning.
constexpr int kTraces = 10000;
constexpr int kSamples = 4000;
// Traces are reused in rotation, so shot 17 gets the same samples as shot 1. Sixteen take about
// 512 KB, where 10,000 separate ones would need 320 MB.
constexpr int kDistinct = 16;

std::vector<std::vector<double>> make_traces() {
  // Samples are numbered from 1; the extra element leaves slot 0 unused.
  std::vector<std::vector<double>> t(kDistinct, std::vector<double>(kSamples + 1));
  unsigned x = 12345;
  for (auto& tr : t)
    for (int i = 1; i <= kSamples; ++i) {
      x = x * 1664525u + 1013904223u;
      // A decaying sine plus noise: the shift leaves 24 random bits, which scale to between -250
      // and just under 250. The generator relies on unsigned wraparound and repeats exactly in
      // each run.
      tr[i] = 3000.0 * std::sin(0.05 * i) * std::exp(-0.0005 * i) + (double(x >> 8) / double(1u << 24) - 0.5) * 500.0;
    }
  return t;
}

struct Setup {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  ProcessWindow win;
  std::vector<std::vector<double>> traces = make_traces();
  Setup() {
    st->S_R = 20.0;  // 20 kHz: 200 ms of trace
    st->NCAMP = kSamples;
    st->MEASURING = false;
    st->shots.StartShot = 1;
    // One past the last shot processed, which is 10000.
    st->shots.EndShot = kTraces + 1;
    win.StartSweep = 0;
    // Covers the whole trace: 4,000 samples at 20 kHz last 200 ms.
    win.EndSweep = 200;
    grid.set_row(1, {"1", "AGCM", "250"});
    grid.set_row(2, {"2", "FLTM", "300.00", "3000.00", "0", "0", "128"});
    grid.set_row(3, {"3", "DECM", "1", "64"});
  }
  void load(int shot) {
    const auto& src = traces[static_cast<std::size_t>(shot % kDistinct)];
    std::copy(src.begin() + 1, src.end(), st->TRACE.SWEEP.begin() + 1);
  }
};

void BM_DoProcess(benchmark::State& state) {
  Setup s;
  int shot = 1;
  for (auto _ : state) {
    s.load(shot);
    DO_PROCESS(*s.st, *s.ps, s.grid, s.win, shot);
    benchmark::DoNotOptimize(s.st->TRACE.SWEEP[1]);
    ++shot;
  }
  state.counters["traces_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// The fixed count keeps shot numbers within 1 to 10000, the range that Setup declares.
BENCHMARK(BM_DoProcess)->Iterations(kTraces)->Unit(benchmark::kMillisecond);

void BM_RoutinesDirect(benchmark::State& state) {
  Setup s;
  int shot = 1;
  DATAREA& T = s.st->TRACE;
  for (auto _ : state) {
    s.load(shot);
    AGC(kSamples, T, 250, T);
    s.ps->FILTERS.TAPER = 0;
    s.ps->FILTERS.FLT_TYPE = 0;
    // The `shot == 1` argument is true for the first trace only, so the shot counter must start at
    // 1 here.
    FILTER(s.ps->FILTERS, *s.st, 2, kSamples, T, 300.0, 3000.0, 128, shot == 1, 0, T);
    DECONVOLUTION(*s.st, kSamples, 64, 1, 0.01, T, T);
    benchmark::DoNotOptimize(T.SWEEP[1]);
    ++shot;
  }
  state.counters["traces_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoutinesDirect)->Iterations(kTraces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
