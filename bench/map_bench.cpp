// The map's heavy paths: IMPORT_NAV of an 80,000-fix navigation file into the grid and the
// stores, and the raster sampling of the built-in picture. bench/map_compare.py makes the
// inputs and prints the ratios against numpy.loadtxt and ImageMagick's txt: writer.
//   MAP_BENCH_NAV  the .NAV file      MAP_BENCH_PNG  the picture      MAP_BENCH_DIR  output folder
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/trace_state.h"
#include "positioning/map_frame.h"
#include "positioning/map_state.h"
#include "positioning/nav_files.h"
#include "positioning/positioning_grid.h"

namespace {

std::string env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}

void BM_ImportNav(benchmark::State& state) {
  const std::string path = env("MAP_BENCH_NAV", "/tmp/tarvolin_map_bench/fixes.NAV");
  auto st = std::make_unique<tarvolin::TraceState>();
  tarvolin::PositioningState pos;
  long long resets = 0;
  pos.grid.changed = [&] { ++resets; };
  for (auto _ : state) {
    const tarvolin::NavImport r = tarvolin::IMPORT_NAV(*st, pos, path);
    if (!r.ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(st->LONLATBUFFER.data());
  }
  state.counters["resets_per_import"] = double(resets) / double(state.iterations());
}
BENCHMARK(BM_ImportNav)->Unit(benchmark::kMillisecond);

void BM_SampleMap(benchmark::State& state) {
  const QImage picture(QString::fromStdString(env("MAP_BENCH_PNG", "positioning/ui/resources/builtin_map.png")));
  if (picture.isNull()) {
    state.SkipWithError("picture not found");
    return;
  }
  const tarvolin::MapFrame frame;  // the built-in picture's frame
  const std::string out = env("MAP_BENCH_DIR", "/tmp/tarvolin_map_bench") + "/sample.xyz";
  long long lines = 0;
  for (auto _ : state) {
    const tarvolin::SampleResult r = tarvolin::sample_map(picture, frame, out);
    if (!r.error.empty()) state.SkipWithError(r.error.c_str());
    lines = r.lines;
  }
  state.counters["lines"] = double(lines);
}
BENCHMARK(BM_SampleMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
