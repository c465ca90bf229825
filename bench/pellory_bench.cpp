// pellory_bench: the XTF reading run and the SEG-Y conversion in process, on an XTF file of
// 2,000 pings of two 6,000-sample channels held in memory, written to /dev/null. Reports bytes
// of XTF converted per second; bench/pellory_vs_cp.py compares whole runs with cp.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "tools/segy/pellory_convert.h"
#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"
#include "tools/segy/xtf_run.h"
#include "tools/segy/xtf_source.h"

namespace {

// The range at to at + n must already lie inside b: the copy overwrites bytes in place and does
// not grow the vector.
void put(std::vector<std::uint8_t>& b, std::size_t at, const void* v, std::size_t n) {
    std::memcpy(b.data() + at, v, n);  // little-endian host: the values' own bytes
}

// Lays out a 1,024-byte file header and then one packet per ping, zero-filled first so that fields
// not set here read 0. Both channels of a ping carry the same samples.
std::vector<std::uint8_t> make_xtf(int pings, std::uint32_t samples) {
    std::vector<std::uint8_t> f(1024, 0);
    f[0] = 123;
    const std::uint16_t nav = 3, sonar = 2, two = 2;
    put(f, 164, &nav, 2);
    put(f, 166, &sonar, 2);
    for (int c = 0; c < 2; ++c) {
        f[256 + 128 * c] = static_cast<std::uint8_t>(1 + c);
        put(f, 256 + 128 * c + 6, &two, 2);
    }
    // Packet length: a 256-byte header, then per channel 64 bytes plus two per sample. With 6,000
    // samples that is 256 + 2 * 12,064 = 24,384, which both sizes the vector and is stored in the
    // packet.
    const std::uint32_t size = 256 + 2 * (64 + 2 * samples);
    for (int p = 1; p <= pings; ++p) {
        std::vector<std::uint8_t> k(size, 0);
        k[0] = 0xCE;
        k[1] = 0xFA;
        const std::uint16_t channels = 2;
        put(k, 4, &channels, 2);
        put(k, 10, &size, 4);
        const std::uint32_t number = static_cast<std::uint32_t>(p);
        put(k, 28, &number, 4);
        std::size_t at = 256;
        for (std::uint16_t c = 0; c < 2; ++c) {
            const float duration = 0.12f;
            put(k, at, &c, 2);
            put(k, at + 16, &duration, 4);
            put(k, at + 42, &samples, 4);
            for (std::uint32_t i = 0; i < samples; ++i) {
                // Only the low 16 bits are kept, so the ramp wraps into negative values: i = 1000
                // in ping 1 gives 37,001, stored as -28,535.
                const std::int16_t v = static_cast<std::int16_t>(i * 37 + p);
                put(k, at + 64 + 2 * i, &v, 2);
            }
            at += 64 + 2 * samples;
        }
        f.insert(f.end(), k.begin(), k.end());
    }
    return f;
}

void BM_ConvertInMemory(benchmark::State& state) {
    // Static, because the library may call this function several times to settle the iteration
    // count; the 48,769,024-byte input is built once, outside the timed loop.
    static const std::vector<std::uint8_t> xtf = make_xtf(2000, 6000);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[pellory::kPacketBufferSize]);
    std::FILE* null_err = std::fopen("/dev/null", "wb");
    // A stream without a buffer starts in the bad state, so text sent to it is dropped.
    std::ostream quiet(nullptr);
    for (auto _ : state) {
        segytools::segy_record out;
        if (segytools::open_segy(out, "/dev/null", "wb", 0) != 0) {
            state.SkipWithError("cannot open /dev/null");
            // SkipWithError does not leave the loop body by itself; the break keeps the converter
            // from running on an unopened record.
            break;
        }
        segytools::SegySettings settings;
        segytools::setup(settings);
        pellory::SegyConverter converter(out, settings, null_err);
        pellory::XtfMemorySource source(xtf);
        auto r = pellory::ReadXTFFile(source, buffer.get(), pellory::kPacketBufferSize, converter, quiet, quiet);
        benchmark::DoNotOptimize(r.counters.NumSonar);
        segytools::close_segy(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xtf.size()));
    std::fclose(null_err);
}
BENCHMARK(BM_ConvertInMemory)->Unit(benchmark::kMillisecond);

void BM_SwapSamples(benchmark::State& state) {
    std::vector<std::uint8_t> in(2 * 6000, 0x5A), out(in.size());
    for (auto _ : state) {
        // The last argument counts samples, not bytes: 6,000 for the 12,000-byte arrays.
        pellory::swap_int16_samples(in.data(), out.data(), 6000);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_SwapSamples);

}  // namespace

BENCHMARK_MAIN();
