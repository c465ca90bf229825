// Command-line driver of the SEG-Y reader and writer for the segyio oracle script.
//   segy_oracle_tool read FILE [start]  -> every trace through READ_SEGY (position kept)
//   segy_oracle_tool write FILE FORMAT MUNIT NTRACES NSAMPLES S_R FACTOR
//                                       -> WRITE_SEGY of generated traces; prints what it wrote
// Lines: "E\t<log line>" for errors, "T\t<NCAMP>\t<S_R>\t<position text>" per trace, then
// "S\t<samples>" with every sample in shortest round-trip form.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"

using namespace tarvolin;

namespace {
void print_samples(const double* s, int n) {
  std::string line = "S";
  char buf[64];
  for (int i = 0; i < n; ++i) {
    auto r = std::to_chars(buf, buf + sizeof buf, s[i]);
    line += ' ';
    line.append(buf, r.ptr);
  }
  std::puts(line.c_str());
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string cmd = argv[1];
  auto st = std::make_unique<TraceState>();
  MemoryLog log(5);
  st->log_sink = &log;
  if (cmd == "read") {
    const int start = argc > 3 ? std::atoi(argv[3]) : 1;
    READ_SEGY(*st, argv[2], start, start, 0, 0, true, st->BUFFER);
    if (!st->IN_SEGY->OPENED) {
      for (const auto& l : log.lines) std::printf("E\t%s\n", l.c_str());
      return 0;
    }
    const int count = st->IN_SEGY->NUM_SHOTS - (start > 1 ? start - 1 : 0);
    for (int t = 0; t < count; ++t) {
      if (t > 0) READ_SEGY(*st, argv[2], start, start, 0, 0, true, st->BUFFER);
      std::printf("T\t%d\t%.17g\t%s\n", st->NCAMP, st->S_R, st->SEGY_POSITION.c_str());
      print_samples(st->BUFFER.SWEEP.data() + 1, st->NCAMP);
    }
    for (const auto& l : log.lines)
      if (l.rfind("RSEG", 0) == 0) std::printf("E\t%s\n", l.c_str());
    return 0;
  }
  if (cmd == "write" && argc >= 9) {
    const int format = std::atoi(argv[3]), munit = std::atoi(argv[4]);
    const int ntraces = std::atoi(argv[5]), nsamples = std::atoi(argv[6]);
    st->S_R = std::atof(argv[7]);
    st->RESAMFACTOR = std::atoi(argv[8]);
    st->FULLRANGE = 32767;
    PROCESSING_STARTING(*st);
    for (int sh = 1; sh <= ntraces; ++sh) {
      st->NCAMP = nsamples;
      for (int i = 1; i <= nsamples; ++i)
        st->TRACE.SWEEP[std::size_t(i)] = 30000.0 * std::sin(0.05 * i + sh) * std::exp(-0.001 * i) + 0.37 * sh;
      char pos[200];
      std::snprintf(pos, sizeof pos, "%d %d %d %d %d %d %.8f %.8f", sh, 2020 + sh, 100 + sh, sh % 24, sh % 60,
                    (sh * 7) % 60, 44.5 + 0.001 * sh, -12.25 - 0.002 * sh);
      st->POSITION_BUFFER[std::size_t(sh)] = pos;
      WRITE_SEGY(*st, argv[2], format, munit, sh, 0, 0, st->TRACE);
      print_samples(st->TRACE.SWEEP.data() + 1, nsamples / std::max(1, st->RESAMFACTOR));
    }
    PROCESSING_ENDING(*st);
    for (const auto& l : log.lines)
      if (l.rfind("WSEG", 0) == 0) std::printf("E\t%s\n", l.c_str());
    return 0;
  }
  return 2;
}
