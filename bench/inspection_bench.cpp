// The four-instrument refresh of the Analysis tab on one trace: the series (oscilloscope,
// spectra by FFT_OLD and SPECTRUM over CALC_FFTPOINTS points, CROSSAUTO autocorrelation) and the
// four stretched, framed pictures, for traces of 2,050 and 32,766 samples. The counter
// `allocs` is the heap allocations of one refresh: the same for both lengths, none per point.
// bench/inspection_compare.py prints the ratio against np.correlate(x, x, 'full') + np.fft.fft.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/trace_inspection.h"
#include "formats/trace_state.h"

namespace {
std::atomic<long long> g_allocs{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tarvolin;

void BM_FourInstrumentRefresh(benchmark::State& state) {
  const int n = int(state.range(0));
  auto st = std::make_unique<TraceState>();
  st->NCAMP = n;
  st->S_R = 1.0;
  unsigned x = 12345;
  for (int i = 1; i <= n; ++i) {
    x = x * 1664525u + 1013904223u;
    st->TRACE.SWEEP[std::size_t(i)] =
        8000.0 * std::sin(0.05 * i) * std::exp(-0.0002 * i) + (double(x >> 8) / double(1u << 24) - 0.5) * 900.0;
  }
  TraceInstruments ins;
  const Instrument all[] = {Instrument::Oscilloscope, Instrument::Amplitude, Instrument::Phase,
                            Instrument::Autocorrelation};
  auto refresh = [&] {
    ins.compute(*st, {true, true, true, true});
    for (Instrument k : all) {
      QImage p = ins.picture(k, 900, k == Instrument::Amplitude || k == Instrument::Phase ? 137 : 130);
      benchmark::DoNotOptimize(p.constBits());
    }
  };
  refresh();  // the buffers of the first use
  const long long before = g_allocs.load();
  refresh();
  state.counters["allocs"] = double(g_allocs.load() - before);
  for (auto _ : state) refresh();
}
BENCHMARK(BM_FourInstrumentRefresh)->Arg(2050)->Arg(32766)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
