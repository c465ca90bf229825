// Runs the batch tools for the oracle scripts.
//   batch_probe slice OUT SLICELEVEL AVG FILE...        -> OUT, memo lines on stdout
//   batch_probe bottom WORK TWTSPIN TH NEG AVG MAXDPT FILE...  -> WORK/DGT-MUT, WORK/REF, memo on stdout
//   batch_probe mute MUTFILE SHOTS                      -> "shot time" of the loaded curve per shot
// Exit status 1 when the batch ended on an error (printed on stderr).
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/log_sink.h"
#include "formats/trace_state.h"
#include "processing/bottom_detect.h"
#include "processing/curves.h"
#include "processing/processing_state.h"
#include "processing/time_slice.h"

using namespace tarvolin;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  auto st = std::make_unique<TraceState>();
  MemoryLog log(5);
  st->log_sink = &log;
  const std::string cmd = argv[1];
  BatchHooks hooks;
  hooks.memo = [](const std::string& l) { std::printf("%s\n", l.c_str()); };
  BatchResult r;
  if (cmd == "slice" && argc >= 5) {
    SliceSettings s;
    s.SliceLevel = std::atoi(argv[3]);
    s.Avg = std::atoi(argv[4]);
    r = run_time_slice(*st, std::vector<std::string>(argv + 5, argv + argc), argv[2], s, hooks);
  } else if (cmd == "bottom" && argc >= 8) {
    BottomSettings s;
    s.TWTSpin = std::atoi(argv[3]);
    s.Th = std::atof(argv[4]);
    s.negative = std::atoi(argv[5]) != 0;
    s.AVG = std::atoi(argv[6]);
    s.MAXDpt = std::atoi(argv[7]);
    r = run_bottom_detection(*st, std::vector<std::string>(argv + 8, argv + argc), argv[2], s, hooks);
  } else if (cmd == "mute" && argc == 4) {
    auto ps = std::make_unique<ProcessingState>();
    INIT_MUTE_ARRAY(*st, *ps, 1, argv[2]);
    const int shots = std::atoi(argv[3]);
    for (int s = 1; s <= shots; ++s) std::printf("%d %.17g\n", s, st->MUTEARRAY(s, 1));
    return 0;
  } else {
    return 2;
  }
  if (!r.ok()) {
    std::fprintf(stderr, "%s\n", r.error.c_str());
    return 1;
  }
  return 0;
}
