// Benchmarks of Corvex: the sample codecs and the whole -add_xy run with N entries on N traces
// (its complexity fit shows the lookup stays linear in N).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tools/segy/corvex.h"
#include "tools/segy/segy_lib.h"

namespace {

// Times two things: convert_samples on an in-memory buffer, and complete run_corvex -add_xy runs
// on generated files. random_samples encodes the codec input through a scratch record whose header
// carries the format code; its fixed seed gives every run the same data. make_add_xy_files writes
// a SEG-Y file and a coordinates file that agree trace by trace. All input is made before the
// timed loop, and the add_xy files are removed after it.
std::vector<unsigned char> random_samples(int format, std::size_t n) {
    std::mt19937 gen(3);
    std::normal_distribution<double> dist(0.0, 1000.0);
    segytools::segy_record r;
    segytools::set_short(format, r.header() + 3224);
    std::vector<unsigned char> raw(n * static_cast<std::size_t>(segytools::bytes_per_sample(format)));
    for (std::size_t i = 0; i < n; ++i) segytools::set_val(dist(gen), r, raw.data(), i);
    return raw;
}

void BM_Convert(benchmark::State& state) {
    const int from = static_cast<int>(state.range(0));
    const int to = static_cast<int>(state.range(1));
    constexpr std::size_t n = 1 << 20;
    const auto in = random_samples(from, n);
    // Four bytes per sample is enough for the target formats registered below; a wider target
    // needs a larger buffer.
    std::vector<unsigned char> out(n * 4);
    for (auto _ : state) {
        segytools::convert_samples(from, in.data(), to, out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    // Throughput counts input bytes only: 1,048,576 four-byte samples are 4,194,304 bytes per
    // iteration, whatever the output width.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_Convert)->Args({5, 1})->Args({1, 5})->Args({5, 2})->Args({2, 3});

// A file of n one-sample traces and a coordinates file with one entry per trace.
struct AddXyFiles {
    std::string segy, xy, out;
};

AddXyFiles make_add_xy_files(int n) {
    const std::string base = "/tmp/corvex_bench_" + std::to_string(getpid()) + "_" + std::to_string(n);
    AddXyFiles f{base + ".sgy", base + ".txt", base + "_out.sgy"};
    std::vector<unsigned char> bytes(3600, 0);
    segytools::set_short(24, bytes.data() + 3212);
    segytools::set_short(1, bytes.data() + 3220);
    segytools::set_short(3, bytes.data() + 3224);
    std::FILE* xy = std::fopen(f.xy.c_str(), "w");
    for (int t = 0; t < n; ++t) {
        // A 240-byte trace header followed by one two-byte sample, which stays zero; the size
        // depends on format 3 and the one-sample count set above.
        unsigned char th[242] = {};
        segytools::set_int(t + 1, th + 4);
        segytools::set_int(t / 24 + 1, th + 8);
        segytools::set_int(t % 24 + 1, th + 12);
        segytools::set_short(1, th + 114);
        bytes.insert(bytes.end(), th, th + 242);
        std::fprintf(xy, "%d %d %d %.2f %.2f meters\n", t / 24 + 1, t + 1, t % 24 + 1, 500000 + t * 0.5, 4800000.0 + t);
    }
    std::fclose(xy);
    std::FILE* s = std::fopen(f.segy.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), s);
    std::fclose(s);
    return f;
}

void BM_AddXy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const AddXyFiles f = make_add_xy_files(n);
    // Messages go to the null device so that terminal output does not enter the timing.
    std::FILE* sink = std::fopen("/dev/null", "w");
    const std::vector<std::string> args = {"corvex", "-all", "-f", f.segy, "-o", f.out, "-add_xy", f.xy + ",SOURCE"};
    for (auto _ : state) {
        if (corvex::run_corvex(args, stdin, sink, sink) != 0) state.SkipWithError("corvex failed");
    }
    state.SetComplexityN(n);
    std::fclose(sink);
    std::remove(f.segy.c_str());
    std::remove(f.xy.c_str());
    std::remove(f.out.c_str());
}
// The library fills the range with powers of the multiplier, not multiples of 10000, so the sizes
// are 10000, 16384, 32768, 65536 and 80000.
BENCHMARK(BM_AddXy)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
