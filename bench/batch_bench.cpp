// batch_bench: the batch tools over 20 SEG-Y files of 4,000 traces of 2,000 samples (made in a
// temporary folder, IEEE floats, a sea bottom near sample 1000 of amplitude 12,000) against
// reading the same traces with READ_SEGY alone:
//   - the time slice (SliceLevel 1000, Avg 3) into one output file,
//   - bottom detection (Th 50, TWTSpin 500: every trace detected),
//   - bottom detection through its window offscreen with its memo, Th 100 (no trace detected:
//     a "Detection Failed!!!!" memo line per trace).
// Read passes and tool passes alternate in each iteration, so that both sides of a pair meet the
// same load of the machine; prints every pair, and per tool the ratio of the best passes and the
// median ratio of the pairs. The folder is removed at the end.
//
// usage: batch_bench [--benchmark_filter=...]   (TARVOLIN_BENCH_FILES and TARVOLIN_BENCH_TRACES
// override 20 and 4000)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "processing/bottom_detect.h"
#include "processing/time_slice.h"
#include "processing/ui/batch_host.h"
#include "processing/ui/bottom_detect_form.h"

using namespace tarvolin;

namespace {

int g_files = 20;
int g_traces = 4000;
constexpr int SAMPLES = 2000;
std::filesystem::path g_dir;
std::vector<std::string> g_paths;

void make_files() {
  auto st = std::make_unique<TraceState>();
  st->S_R = 4.0;
  st->NCAMP = SAMPLES;
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, 300.0);
  for (int f = 0; f < g_files; ++f) {
    const std::string path = (g_dir / ("line" + std::to_string(f) + ".sgy")).string();
    PROCESSING_STARTING(*st);
    for (int s = 1; s <= g_traces; ++s) {
      const int bottom = 1000 + int(80 * std::sin(s / 300.0));
      for (int i = 1; i <= SAMPLES; ++i) st->TRACE.SWEEP[std::size_t(i)] = noise(rng);
      st->TRACE.SWEEP[std::size_t(bottom)] = 12000;
      st->TRACE.SWEEP[std::size_t(bottom + 1)] = -6000;
      st->POSITION_BUFFER[std::size_t(s)] = std::to_string(s) + " 2026 1 12 0 0 43.5 10.25";
      WRITE_SEGY(*st, path, 5, 2, s, 0, 0, st->TRACE);
    }
    PROCESSING_ENDING(*st);
    g_paths.push_back(path);
  }
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same traces through READ_SEGY alone, each file with a fresh input object.
double read_pass(TraceState& st) {
  const auto t0 = std::chrono::steady_clock::now();
  double sum = 0;
  for (const std::string& p : g_paths) {
    st.IN_SEGY = std::make_unique<TSEGYFile>();
    for (int s = 1; s <= g_traces; ++s) {
      READ_SEGY(st, p, 1, 1, 0, 0, true, st.TRACE);
      sum += st.TRACE.SWEEP[1000];
    }
    st.IN_SEGY.reset();
  }
  benchmark::DoNotOptimize(sum);
  return seconds_since(t0);
}

void clear_outputs() {
  std::error_code ec;
  std::filesystem::remove_all(g_dir / "DGT-MUT", ec);
  std::filesystem::remove_all(g_dir / "REF", ec);
}

struct NoHost : ui::BatchHost {
  bool run_in_progress() const override { return false; }
  void batch_started() override {}
  void batch_ended() override {}
  void disable_go() override {}
};

struct Tool {
  const char* name;
  double limit;
  std::vector<double> ratios;
  double best_read = 0, best_tool = 0;
  void add(double read, double tool) {
    ratios.push_back(tool / read);
    best_read = best_read == 0 ? read : std::min(best_read, read);
    best_tool = best_tool == 0 ? tool : std::min(best_tool, tool);
    std::fprintf(stderr, "%-34s read %.3f s, tool %.3f s, ratio %.3f\n", name, read, tool, tool / read);
  }
};
Tool g_tools[] = {{"time slice", 1.15, {}}, {"bottom detection", 1.25, {}}, {"bottom detection, window, none found", 1.5, {}}};

void BM_BatchToolsAgainstReading(benchmark::State& state) {
  auto st = std::make_unique<TraceState>();
  st->WORKINGDIRNAME = g_dir.string();
  NoHost host;
  ui::ScopedScriptedDialogs dialogs;
  ui::TBottom_detect_form form(*st, host);
  form.files.clear();
  for (const std::string& p : g_paths) form.files << QString::fromStdString(p);
  form.FILENUMBER = int(form.files.size());
  form.Th->setValue(100);  // THR 16384: above every sample
  form.TWTSpin->setValue(500);
  form.show();
  BatchHooks none;
  SliceSettings slice{1000, 3};
  BottomSettings bottom;
  bottom.TWTSpin = 500;
  for (auto _ : state) {
    double r = read_pass(*st);
    auto t0 = std::chrono::steady_clock::now();
    BatchResult res = run_time_slice(*st, g_paths, (g_dir / "Slice.txt").string(), slice, none);
    g_tools[0].add(r, seconds_since(t0));
    if (!res.ok() || res.files_done != g_files) state.SkipWithError("time slice failed");

    clear_outputs();
    r = read_pass(*st);
    t0 = std::chrono::steady_clock::now();
    res = run_bottom_detection(*st, g_paths, g_dir.string(), bottom, none);
    g_tools[1].add(r, seconds_since(t0));
    if (!res.ok() || res.files_done != g_files) state.SkipWithError("bottom detection failed");

    clear_outputs();
    form.Memo1->clear();
    form.START->setEnabled(true);
    r = read_pass(*st);
    t0 = std::chrono::steady_clock::now();
    form.Start_ButtClick();
    QApplication::processEvents();
    g_tools[2].add(r, seconds_since(t0));
    if (form.Memo1->blockCount() < g_files * g_traces) state.SkipWithError("the window's batch is incomplete");
  }
}

}  // namespace

BENCHMARK(BM_BatchToolsAgainstReading)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (const char* n = std::getenv("TARVOLIN_BENCH_FILES")) g_files = std::max(1, std::atoi(n));
  if (const char* n = std::getenv("TARVOLIN_BENCH_TRACES")) g_traces = std::max(1, std::atoi(n));
  g_dir = std::filesystem::temp_directory_path() / ("tarvolin_batch_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(g_dir);
  make_files();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (Tool& t : g_tools) {
    if (t.ratios.empty()) continue;
    std::sort(t.ratios.begin(), t.ratios.end());
    std::printf("%-36s / READ_SEGY alone: best %.3f, median of %zu pairs %.3f (at most %.2f)\n", t.name,
                t.best_tool / t.best_read, t.ratios.size(), t.ratios[t.ratios.size() / 2], t.limit);
  }
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
  return 0;
}
