// Helper of the Vesko oracle script: copies a Vesko 2.0 file through the program's open,
// windowed reader and writer.
//   vesko_oracle_tool IN.D02 OUT.D02 STARTSWEEP
// Each record of IN is read with the window start STARTSWEEP (ms) and written as shot
// (first scan number + k). Prints S_R, RITARDO and SHOTNUM of IN.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "formats/trace_state.h"
#include "formats/vesko.h"

int main(int argc, char** argv) {
  using namespace tarvolin;
  if (argc != 4) {
    std::fprintf(stderr, "usage: vesko_oracle_tool IN.D02 OUT.D02 STARTSWEEP\n");
    return 2;
  }
  try {
    auto st = std::make_unique<TraceState>();
    st->INFILENAME = argv[1];
    OPEN_VESKO20(*st);
    const int ss = std::atoi(argv[3]);
    std::printf("%.6f %.6f %d\n", st->S_R, st->RITARDO, st->SHOTNUM);
    CREATE_VESKO20_OUTPUT(*st, argv[2]);
    st->NCAMP = VESKO20_SAMPLES;  // a window as long as the record: every sample is written
    const int s0 = static_cast<int>(vesko_first_scan(*st, false));
    for (int k = 0; k + 1 < st->SHOTNUM; ++k) {
      READ_VESKO20(*st, ss, ss + 100, st->TRACE);
      WRITE_VESKO20(*st, s0 + k, ss, ss + 100, st->TRACE);
    }
    st->OUTFILE.reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
