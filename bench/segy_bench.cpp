// SEG-Y benchmarks (Google Benchmark). Files come from bench/segy_compare.py, which makes them
// under /tmp and prints the ratios against segyio measured in the same run.
//   SEGY_BENCH_DIR/count.sgy   ~1 GB, format 1: trace counting vs reading every trace
//   SEGY_BENCH_DIR/f1.sgy, f5.sgy  >= 500 MB, formats 1 and 5: READ_SEGY + APPLY_TIME_WIN
//   writing: WRITE_SEGY of the same layout into SEGY_BENCH_DIR/ours_f<code>.sgy
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"

using namespace tarvolin;

namespace {

std::string bench_file(const char* name) {
  const char* dir = std::getenv("SEGY_BENCH_DIR");
  return std::string(dir ? dir : "/tmp/tarvolin_segy_bench") + "/" + name;
}

void BM_CountTraces(benchmark::State& state) {
  const std::string path = bench_file("count.sgy");
  TSEGYFile f;
  f.SETFILENAME(path);
  for (auto _ : state) {
    if (!f.OPENFORREADING(1).empty()) state.SkipWithError("cannot open count.sgy");
    benchmark::DoNotOptimize(f.NUM_SHOTS);
    f.CLOSE();
  }
  state.counters["traces"] = f.NUM_SHOTS;
}

// Every trace of a file through READ_SEGY into BUFFER and APPLY_TIME_WIN into TRACE.
void read_all(benchmark::State& state, const char* name) {
  const std::string path = bench_file(name);
  auto st = std::make_unique<TraceState>();
  double checksum = 0;
  for (auto _ : state) {
    st->IN_SEGY = std::make_unique<TSEGYFile>();
    READ_SEGY(*st, path, 1, 0, 0, 0, false, st->BUFFER);
    const int n = st->IN_SEGY->NUM_SHOTS;
    if (n == 0) state.SkipWithError("no traces");
    const double end_ms = st->NCAMP / st->S_R;
    for (int t = 0; t < n; ++t) {
      if (t > 0) READ_SEGY(*st, path, 1, 0, 0, 0, false, st->BUFFER);
      APPLY_TIME_WIN(*st, st->BUFFER, st->TRACE, 0, end_ms);
      checksum += st->TRACE.SWEEP[1];
    }
    st->IN_SEGY->CLOSE();
  }
  benchmark::DoNotOptimize(checksum);
}
void BM_ReadCountFile(benchmark::State& state) { read_all(state, "count.sgy"); }
void BM_ReadFormat1(benchmark::State& state) { read_all(state, "f1.sgy"); }
void BM_ReadFormat5(benchmark::State& state) { read_all(state, "f5.sgy"); }

// WRITE_SEGY of NTRACES traces of NSAMPLES samples (the shared TRACE, its first sample changed
// per trace), as segyio writes rows of an array that is already in memory.
void write_all(benchmark::State& state, int format) {
  const int ntraces = std::atoi(std::getenv("SEGY_BENCH_TRACES") ? std::getenv("SEGY_BENCH_TRACES") : "16384");
  const int nsamples = std::atoi(std::getenv("SEGY_BENCH_SAMPLES") ? std::getenv("SEGY_BENCH_SAMPLES") : "8000");
  const std::string path = bench_file(format == 1 ? "ours_f1.sgy" : "ours_f5.sgy");
  auto st = std::make_unique<TraceState>();
  std::vector<double> pool(std::size_t(64) * std::size_t(nsamples));
  for (std::size_t i = 0; i < pool.size(); ++i) pool[i] = 1000.0 * std::sin(0.001 * double(i)) + 0.25;
  st->S_R = 8;
  st->NCAMP = nsamples;
  std::copy(pool.begin(), pool.begin() + nsamples, st->TRACE.SWEEP.begin() + 1);
  for (auto _ : state) {
    PROCESSING_STARTING(*st);
    for (int sh = 1; sh <= ntraces; ++sh) {
      st->TRACE.SWEEP[1] = pool[std::size_t(sh % 64) * std::size_t(nsamples)];  // traces differ
      WRITE_SEGY(*st, path, format, 1, sh, 0, 0, st->TRACE);
    }
    PROCESSING_ENDING(*st);
  }
}
void BM_WriteFormat1(benchmark::State& state) { write_all(state, 1); }
void BM_WriteFormat5(benchmark::State& state) { write_all(state, 5); }

}  // namespace

BENCHMARK(BM_CountTraces)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(BM_ReadCountFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReadFormat1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_ReadFormat5)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WriteFormat1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_WriteFormat5)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
