// The ASCII trace table: OPEN_ASCII (one parse of the file) and READ_ASCII of every column, on
// the table named by ASCII_BENCH_FILE (bench/ascii_compare.py makes one and compares with
// numpy.loadtxt).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "formats/ascii_table.h"
#include "formats/trace_state.h"

using namespace tarvolin;

static void BM_OpenAndReadAllColumns(benchmark::State& state) {
  const char* file = std::getenv("ASCII_BENCH_FILE");
  if (!file) {
    state.SkipWithError("ASCII_BENCH_FILE is not set");
    return;
  }
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = file;
  double sum = 0;
  for (auto _ : state) {
    OPEN_ASCII(*st);
    for (int c = 1; c <= st->NUMCOLASCII; ++c) {
      READ_ASCII(*st, c, 0, 0, st->TRACE);
      sum += st->TRACE.SWEEP[1];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.counters["columns"] = st->NUMCOLASCII;
  state.counters["rows"] = st->NUMROWASCII;
}
BENCHMARK(BM_OpenAndReadAllColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
