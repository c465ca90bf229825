// Helper of the raw-binary oracle script: opens a raw file with the given layout and writes,
// as little-endian 64-bit floats, channel CHANNEL of every shot as a run reads it (each channel
// of a shot in turn, the chosen one kept).
//   raw_binary_oracle_tool IN.bin SAMPLES CHANNELS CHANNEL OUT
// Prints SHOTNUM.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "formats/raw_inputs.h"
#include "formats/trace_state.h"

int main(int argc, char** argv) {
  using namespace tarvolin;
  if (argc != 6) {
    std::fprintf(stderr, "usage: raw_binary_oracle_tool IN.bin SAMPLES CHANNELS CHANNEL OUT\n");
    return 2;
  }
  try {
    auto st = std::make_unique<TraceState>();
    st->bin_layout = {std::atoi(argv[2]), 16, 1000};
    st->SEGY_OPTIONS.NumofChanRadio = std::atoi(argv[3]) - 1;
    const int want = std::atoi(argv[4]);
    OPEN_BIN(*st, argv[1]);
    std::printf("%d\n", st->SHOTNUM);
    std::FILE* out = std::fopen(argv[5], "wb");
    if (!out) return 1;
    for (int sh = 0; sh < st->SHOTNUM; ++sh)
      for (int c = 1; c <= binary_channels(*st); ++c) {
        READ_BIN(*st, sh, c, 0, 0, st->BUFFER);
        if (c == want) std::fwrite(st->BUFFER.SWEEP.data() + 1, sizeof(double), std::size_t(st->BUFFER.FILLED), out);
      }
    std::fclose(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
