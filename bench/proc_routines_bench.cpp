// Benchmarks of the processing routines: the transform against FFTW (same length, complex,
// out of place into a work buffer), and AGC, FILTER, DECONVOLUTION and the full-lag
// correlations over a set of traces of 4,000 samples (the numpy/scipy side is timed by
// proc_compare.py on the same sizes).
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <memory>
#include <vector>

#include "formats/sample_copy.h"
#include "formats/trace_state.h"
#include "processing/deconvolution.h"
#include "processing/fft.h"
#include "processing/filters.h"
#include "processing/gains.h"

using namespace tarvolin;

namespace {

constexpr int kSamples = 4000;
constexpr int kTraces = 64;

std::vector<double> noise(int n, unsigned seed) {
  std::vector<double> v(n);
  unsigned x = seed;
  for (auto& d : v) {
    x = x * 1664525u + 1013904223u;
    d = 1000.0 * (double(x >> 8) / double(1u << 24) * 2.0 - 1.0);
  }
  return v;
}

// kTraces input traces, each copied into the working trace before the call, as a run does.
struct TraceSet {
  std::vector<std::vector<double>> traces;
  std::unique_ptr<DATAREA> work = std::make_unique<DATAREA>();
  std::unique_ptr<TraceState> state = std::make_unique<TraceState>();
  explicit TraceSet(int n = kSamples) {
    for (int t = 0; t < kTraces; ++t) traces.push_back(noise(n, 17u + unsigned(t)));
    state->NCAMP = n;
    state->S_R = 20.0;
  }
  DATAREA& load(int t) {
    const auto& v = traces[t % kTraces];
    std::copy(v.begin(), v.end(), work->SWEEP.begin() + 1);
    return *work;
  }
};

void BM_Transform(benchmark::State& st) {
  const int n = int(st.range(0));
  auto v = noise(2 * n, 3);
  std::vector<TCOMPLEX> src(n), buf(n);
  for (int i = 0; i < n; ++i) src[i] = {v[2 * i], v[2 * i + 1]};
  for (auto _ : st) {
    // The input is put back the same way for both transforms (a plain copy loop: the C
    // library's copy is slow for some placements of the two arrays on some processors).
    copy_doubles(&buf[0].REAL, &src[0].REAL, 2 * std::size_t(n));
    fourier_transform_in_place(buf, +1);
    benchmark::DoNotOptimize(buf.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_Transform)->RangeMultiplier(2)->Range(1024, 16384);

// The 128-bit path, for comparison on machines with AVX2.
void BM_TransformNarrow(benchmark::State& st) {
  const bool wide = detail::fft_vector_path(false);
  BM_Transform(st);
  detail::fft_vector_path(wide);
}
BENCHMARK(BM_TransformNarrow)->RangeMultiplier(2)->Range(1024, 16384);

void BM_FFTW(benchmark::State& st) {
  const int n = int(st.range(0));
  auto v = noise(2 * n, 3);
  fftw_complex* src = fftw_alloc_complex(n);
  fftw_complex* buf = fftw_alloc_complex(n);
  fftw_plan plan = fftw_plan_dft_1d(n, buf, buf, FFTW_BACKWARD, FFTW_MEASURE);
  for (int i = 0; i < n; ++i) src[i][0] = v[2 * i], src[i][1] = v[2 * i + 1];
  for (auto _ : st) {
    copy_doubles(&buf[0][0], &src[0][0], 2 * std::size_t(n));
    fftw_execute(plan);
    benchmark::DoNotOptimize(buf);
  }
  fftw_destroy_plan(plan);
  fftw_free(src);
  fftw_free(buf);
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_FFTW)->RangeMultiplier(2)->Range(1024, 16384);

void BM_AGC(benchmark::State& st) {
  TraceSet set;
  const int win = int(st.range(0));
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t++);
    AGC(kSamples, tr, win, tr);
    benchmark::DoNotOptimize(tr.SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_AGC)->Arg(250)->Arg(2000);

void BM_FLTM(benchmark::State& st) {
  TraceSet set;
  FilterSlots slots;
  const int len = int(st.range(0));
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t);
    FILTER(slots, *set.state, 1, kSamples, tr, 300.0, 5000.0, len, t == 0, 0, tr);
    ++t;
    benchmark::DoNotOptimize(tr.SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_FLTM)->Arg(128);

void BM_DECM(benchmark::State& st) {
  TraceSet set;
  const int opd = int(st.range(0));
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t++);
    DECONVOLUTION(*set.state, kSamples, opd, 1, 0.01, tr, tr);
    benchmark::DoNotOptimize(tr.SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_DECM)->Arg(64);

void BM_FullLagAutocorr(benchmark::State& st) {
  TraceSet set;
  auto g = std::make_unique<DATAREA>();
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t++);
    CROSSAUTO(kSamples, kSamples, kSamples, tr, tr, *g);
    benchmark::DoNotOptimize(g->SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_FullLagAutocorr);

void BM_DECHIRP(benchmark::State& st) {
  TraceSet set;
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t++);
    DECHIRP(1, kSamples, 1, 1, tr, tr);
    benchmark::DoNotOptimize(tr.SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_DECHIRP);

// The routines of the sequence AGCM 250, FLTM band pass 128 taps, DECM 64 one after the
// other on one trace (the executor adds its cell parsing on top).
void BM_Chain(benchmark::State& st) {
  TraceSet set;
  FilterSlots slots;
  int t = 0;
  for (auto _ : st) {
    DATAREA& tr = set.load(t);
    AGC(kSamples, tr, 250, tr);
    FILTER(slots, *set.state, 2, kSamples, tr, 300.0, 5000.0, 128, t == 0, 0, tr);
    DECONVOLUTION(*set.state, kSamples, 64, 1, 0.01, tr, tr);
    ++t;
    benchmark::DoNotOptimize(tr.SWEEP.data());
  }
  st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_Chain);

}  // namespace

BENCHMARK_MAIN();
