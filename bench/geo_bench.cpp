// Google Benchmark programs of the coordinate library: the geodesic inverse and direct
// problems, transverse Mercator both ways, and a whole quenby and tolvane run over lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/geo/angle_formats.h"
#include "tools/geo/geodesic.h"
#include "tools/geo/programs.h"
#include "tools/geo/projections.h"

namespace {

using geo::kDegToRad;

// Times single coordinate calls and whole program runs on text held in memory. The single-call
// benchmarks prepare a GeoState with PrjPar outside the loop, then cycle through 1024 latitudes
// between 30 and 50 degrees, in radians, so that the input varies from call to call. The program
// runs each parse 10,000 generated lines and write to string streams, which keeps disk access out
// of the result.
std::vector<double> latitudes(int n) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = (40.0 + 10.0 * std::sin(i * 0.1)) * kDegToRad;
  return v;
}

void BM_GeoPol(benchmark::State& state) {
  geo::GeoState g;
  geo::PrjPar(g, 0);
  const auto lat = latitudes(1024);
  std::size_t i = 0;
  for (auto _ : state) {
    double s, a12, a21;
    // Masking with 1023 wraps the index only because the table size is a power of two; entry 1023
    // is paired with entry 0.
    const double p1 = lat[i & 1023], p2 = lat[(i + 1) & 1023];
    geo::GeoPol(g, p1, 0.1, p2, 0.1 + 1e-4 * static_cast<double>(i & 15), s, a12, a21);
    benchmark::DoNotOptimize(s);
    ++i;
  }
}
BENCHMARK(BM_GeoPol);

void BM_PolGeo(benchmark::State& state) {
  geo::GeoState g;
  geo::PrjPar(g, 0);
  const auto lat = latitudes(1024);
  std::size_t i = 0;
  for (auto _ : state) {
    double p, l, b;
    geo::PolGeo(g, lat[i & 1023], 0.1, 1000.0 + static_cast<double>(i & 255), 0.7, p, l, b);
    benchmark::DoNotOptimize(p);
    ++i;
  }
}
BENCHMARK(BM_PolGeo);

void BM_TransverseMercator(benchmark::State& state) {
  geo::GeoState g;
  // The central meridian and scale are set before PrjPar is called on the state. Test longitudes
  // run from 13 to 14.023 degrees, less than 2 degrees from this meridian.
  g.Cl0 = 15 * kDegToRad;
  g.K0 = 0.9996;
  geo::PrjPar(g, 2);
  const auto lat = latitudes(1024);
  std::size_t i = 0;
  for (auto _ : state) {
    double n, e, phi, lam;
    geo::GeoPrj(g, 2, lat[i & 1023], (13.0 + 0.001 * static_cast<double>(i & 1023)) * kDegToRad, n, e);
    // Argument 1 adds the inverse, fed with the n and e just computed, so the difference between
    // the two results is its cost.
    if (state.range(0)) geo::PrjGeo(g, 2, n, e, phi, lam);
    benchmark::DoNotOptimize(n);
    ++i;
  }
}
BENCHMARK(BM_TransverseMercator)->Arg(0)->Arg(1);

// Each line holds longitude, then latitude. For 10,000 lines longitude runs from 12 to 21.999 and
// latitude stays within 40.5 to 41.5, so a line fits easily in the buffer.
std::string track_lines(int n) {
  std::string text;
  char buf[64];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%.6f %.6f\n", 12.0 + 1e-3 * i, 41.0 + 0.5 * std::sin(i * 1e-3));
    text += buf;
  }
  return text;
}

void BM_QuenbyRun(benchmark::State& state) {
  const std::string input = track_lines(10000);
  for (auto _ : state) {
    // A run consumes its input, so the streams are rebuilt in each iteration and their
    // construction is timed too.
    std::istringstream in(input);
    std::ostringstream out, err;
    benchmark::DoNotOptimize(geo::run_quenby({}, in, out, err));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_QuenbyRun);

void BM_TolvaneUtmRun(benchmark::State& state) {
  const std::string input = track_lines(10000);
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out, err;
    benchmark::DoNotOptimize(geo::run_tolvane({"-Ju33"}, in, out, err));
  }
  // The factor must equal the line count given to track_lines, or the items-per-second figure is
  // wrong.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TolvaneUtmRun);

}  // namespace

BENCHMARK_MAIN();
