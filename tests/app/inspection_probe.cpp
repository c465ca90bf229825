// Runs the trace inspection over one shot of a SEG-Y file for the numpy/segyio oracle:
//   inspection_probe series PATH SHOT END_SWEEP HEIGHT   the four series and each bitmap's columns
//   inspection_probe header PATH SHOT                    the 72 lines of the trace-header listing
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "app/trace_inspection.h"
#include "formats/segy_file.h"
#include "formats/trace_state.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

using namespace tarvolin;

namespace {

// Painted rows [lo, hi) of column x, looked for in rows first..last of the bitmap.
void print_columns(const QImage& img, Instrument k, int first, int last) {
  const QRgb pen = instrument_colour(k).rgb();
  std::printf("cols");
  for (int x = 0; x < img.width(); ++x) {
    int lo = -1, hi = -1;
    for (int y = first; y <= last; ++y)
      if ((img.pixel(x, y) & 0xffffff) == (pen & 0xffffff)) {
        if (lo < 0) lo = y;
        hi = y + 1;
      }
    if (lo < 0) lo = hi = 0;
    std::printf(" %d %d", lo, hi);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) return 2;
  const std::string mode = argv[1];
  auto st = std::make_unique<TraceState>();
  ProcessingState ps;
  ProcGrid grid;
  st->INFILENAME = argv[2];
  st->IN_SEGY = std::make_unique<TSEGYFile>();
  st->INFILEOPEN = true;
  const int shot = std::stoi(argv[3]);
  const int end_sweep = mode == "series" && argc > 4 ? std::stoi(argv[4]) : 100000;
  const ProcessWindow win{0, end_sweep, 1500};
  const std::string err = READ_A_TRACE(*st, ps, grid, win, shot, {});
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  if (mode == "header") {
    const SegyHeaderListing l = UPDATE_SEGY_SHOTHEADER(st->IN_SHOT_HEADER, st->MUNIT);
    for (const auto& s : l.left) std::printf("%s\n", s.c_str());
    for (const auto& s : l.right) std::printf("%s\n", s.c_str());
    return 0;
  }
  const int H = argc > 5 ? std::stoi(argv[5]) : 130;
  TraceInstruments ins;
  ins.compute(*st, {true, true, true, true});
  std::printf("n %d\nN %d\nD %lld\n", ins.n(), ins.points(Instrument::Amplitude), ins.oscilloscope_scale());
  const Instrument all[] = {Instrument::Oscilloscope, Instrument::Amplitude, Instrument::Phase,
                            Instrument::Autocorrelation};
  const char* names[] = {"osc", "amp", "phase", "auto"};
  for (int k = 0; k < 4; ++k) {
    std::printf("%s", names[k]);
    for (int i = 1; i <= ins.points(all[k]); ++i) std::printf(" %.17g", ins.value(all[k], i));
    std::printf("\n");
    const QImage b = ins.bitmap(all[k], H);
    // The spectra's bitmaps carry an outline in the pen colour: only the inner rows tell.
    const bool outlined = all[k] == Instrument::Amplitude || all[k] == Instrument::Phase;
    print_columns(b, all[k], outlined ? 1 : 0, outlined ? H - 2 : H - 1);
  }
  return 0;
}
