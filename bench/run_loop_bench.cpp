// run_loop_bench: a run with an empty sequence over an 80,000-trace, 2,000-sample SEG-Y file
// (profile at NVP 1000) against reading the same traces with READ_SEGY + APPLY_TIME_WIN alone,
// and a single DRAW_PROFILE column. Read passes and runs alternate; prints the time of every pair
// (the first run makes its profile bitmap, the next ones paint it white again), the ratio of the
// best passes of this run, the median ratio of the pairs and the peak resident memory. The file is made under /tmp on the first start (about 660 MB).
//
// usage: run_loop_bench [--benchmark_filter=...]   (TARVOLIN_BENCH_TRACES overrides 80000)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/profile_display.h"
#include "app/run_loop.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/time_window.h"
#include "formats/trace_state.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

using namespace tarvolin;

namespace {

int g_traces = 80000;
constexpr int SAMPLES = 2000;
constexpr double RATE = 4.0;  // samples per ms: 500 ms traces
std::string g_path;
double g_read_best = 0, g_run_best = 0;

void make_file() {
  if (std::filesystem::exists(g_path)) return;
  auto st = std::make_unique<TraceState>();
  st->S_R = RATE;
  st->NCAMP = SAMPLES;
  PROCESSING_STARTING(*st);
  for (int s = 1; s <= g_traces; ++s) {
    for (int i = 1; i <= SAMPLES; ++i) st->TRACE.SWEEP[std::size_t(i)] = 8000.0 * std::sin(0.05 * i + 0.001 * s);
    WRITE_SEGY(*st, g_path, 5, 2, s, 0, 0, st->TRACE);
  }
  PROCESSING_ENDING(*st);
}

void open_input(TraceState& st) {
  st.INFILENAME = g_path;
  st.IN_SEGY = std::make_unique<TSEGYFile>();
  st.INFILEOPEN = true;
  READ_SEGY(st, g_path, 0, 0, 0, 0, true, st.TRACE);
  st.IN_SEGY->CLOSE();
  st.shots.StartShot = 1;
  st.shots.EndShot = g_traces + 1;
  st.SHOTNUM = g_traces;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double read_pass(TraceState& st) {
  const auto t0 = std::chrono::steady_clock::now();
  st.IN_SEGY->CLOSE();
  for (int s = 1; s <= g_traces; ++s) {
    READ_SEGY(st, g_path, 1, g_traces + 1, 0, 500, true, st.BUFFER);
    APPLY_TIME_WIN(st, st.BUFFER, st.TRACE, 0, 500);
  }
  benchmark::DoNotOptimize(st.TRACE.SWEEP[100]);
  const double t = seconds_since(t0);
  st.IN_SEGY->CLOSE();  // the run opens the input again at its first shot
  return t;
}

// Read passes and runs alternate, so that both sides of each pair meet the same load of the
// machine; the bests of each side and the median of the pairs' ratios are printed at the end.
std::vector<double> g_pair_ratios;

void BM_ReadAndRunPairs(benchmark::State& state) {
  auto st = std::make_unique<TraceState>();
  auto ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  PositioningState pos;
  ProfileState profile;
  open_input(*st);
  RunContext rc{*st, *ps, grid, pos, profile};
  RunSettings set;
  set.StartSweep = 0;
  set.EndSweep = 500;
  set.display.NVP = 1000;
  for (auto _ : state) {
    const double read = read_pass(*st);
    const double last_read = st->TRACE.SWEEP[100];
    const auto t0 = std::chrono::steady_clock::now();
    const RunResult r = run_shots(rc, set, RunReaders{}, RunHooks{});
    finish_run_files(rc);
    const double run = seconds_since(t0);
    g_read_best = g_read_best == 0 ? read : std::min(g_read_best, read);
    g_run_best = g_run_best == 0 ? run : std::min(g_run_best, run);
    g_pair_ratios.push_back(run / read);
    std::fprintf(stderr, "read pass %.3f s, run pass %.3f s, ratio %.3f\n", read, run, run / read);
    if (r.processed != g_traces || !r.error.empty()) state.SkipWithError("run incomplete");
    if (st->TRACE.SWEEP[100] != last_read) state.SkipWithError("the run did not end on the last trace");
  }
  state.SetItemsProcessed(state.iterations() * g_traces);
}

void BM_DrawColumn(benchmark::State& state) {
  ProfileState p;
  INIT_DISPLAY(p, 1000, 1000, 1);
  ProfileDrawer d(p, int(state.range(0)), 10, 32768);
  DATAREA tr;
  for (int i = 1; i <= SAMPLES; ++i) tr.SWEEP[std::size_t(i)] = 16000.0 * std::sin(0.05 * i);
  int x = 51;
  for (auto _ : state) {
    d.DRAW_PROFILE(tr, x, SAMPLES);
    x = x >= 1050 ? 51 : x + 1;
  }
  state.SetItemsProcessed(state.iterations() * 999);
}

}  // namespace

BENCHMARK(BM_ReadAndRunPairs)->Iterations(7)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_DrawColumn)->Arg(0)->Arg(8);

int main(int argc, char** argv) {
  if (const char* n = std::getenv("TARVOLIN_BENCH_TRACES")) g_traces = std::max(1, std::atoi(n));
  g_path = "/tmp/tarvolin_run_bench_" + std::to_string(g_traces) + ".sgy";
  make_file();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_read_best > 0 && g_run_best > 0) {
    std::printf("run / (READ_SEGY + APPLY_TIME_WIN) = %.3f (best of each, this run)\n", g_run_best / g_read_best);
    std::sort(g_pair_ratios.begin(), g_pair_ratios.end());
    std::printf("median ratio of the %zu pairs = %.3f\n", g_pair_ratios.size(), g_pair_ratios[g_pair_ratios.size() / 2]);
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak resident memory: %.0f MB\n", ru.ru_maxrss / 1024.0);
  return 0;
}
