// Trace inspection without a window: reading one trace, the instruments' pictures on edge and
// faulty traces, the readouts and the trace-header listing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "app/run_loop.h"
#include "app/run_test_util.h"
#include "app/trace_inspection.h"
#include "formats/ascii_table.h"
#include "formats/segy_file.h"
#include "formats/trace_state.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"
#include "processing/trace_export.h"

using namespace tarvolin;

namespace {

const std::string F3 = std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy";

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A state with an n-sample trace given by f(i).
template <class F>
std::unique_ptr<TraceState> trace_of(int n, F f) {
  auto st = std::make_unique<TraceState>();
  st->NCAMP = n;
  st->S_R = 1.0;
  for (int i = 1; i <= std::min(n, MAXSAM); ++i) st->TRACE.SWEEP[std::size_t(i)] = f(i);
  return st;
}

bool is_white(QRgb c) { return (c & 0xffffff) == 0xffffff; }

// No point was drawn: the bitmap is white inside the spectra's outline.
bool no_points(const QImage& b, Instrument k) {
  const int e = k == Instrument::Amplitude || k == Instrument::Phase ? 1 : 0;
  for (int y = e; y + e < b.height(); ++y)
    for (int x = e; x + e < b.width(); ++x)
      if (!is_white(b.pixel(x, y))) return false;
  return true;
}

bool framed(const QImage& p) {
  const int w = p.width(), h = p.height();
  for (int x = 0; x < w; ++x)
    if ((p.pixel(x, 0) & 0xffffff) != 0 || (p.pixel(x, h - 1) & 0xffffff) != 0) return false;
  for (int y = 0; y < h; ++y)
    if ((p.pixel(0, y) & 0xffffff) != 0 || (p.pixel(w - 1, y) & 0xffffff) != 0) return false;
  return true;
}

// Painted rows of column x of a bitmap in the instrument's colour, as [lo, hi); rows first..last.
RowSpan painted(const QImage& b, Instrument k, int x, int first, int last) {
  const QRgb pen = instrument_colour(k).rgb() & 0xffffff;
  RowSpan s{-1, -1};
  for (int y = first; y <= last; ++y)
    if ((b.pixel(x, y) & 0xffffff) == pen) {
      if (s.lo < 0) s.lo = y;
      s.hi = y + 1;
    }
  if (s.lo < 0) s = {0, 0};
  return s;
}

constexpr Instrument ALL[] = {Instrument::Oscilloscope, Instrument::Amplitude, Instrument::Phase,
                              Instrument::Autocorrelation};

// The state the inspection reads: an input, the sequence and its per-item state.
struct Inspect {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  MemoryLog log{5};
  ProcessWindow win{0, 300, 1500};
  explicit Inspect(const std::string& path = F3) {
    st->log_sink = &log;
    run_test::open_segy(*st, path, 1, 415);
  }
  std::string read(int shot) { return READ_A_TRACE(*st, *ps, grid, win, shot, {}); }
};

}  // namespace

TEST(InspectionPictures, SegmentsPaintFromTheBaseRowToTheEndRowExcluded) {
  struct Case {
    int base, end, height;
    RowSpan want;
  };
  const Case cases[] = {
      {65, 0, 130, {1, 66}},      // upward: the end row stays unpainted
      {65, 130, 130, {65, 130}},  // downward from the base row
      {65, 65, 130, {65, 65}},    // nothing
      {130, 0, 130, {1, 130}},    // spectra: the base row lies under the bitmap
      {130, -130, 130, {0, 130}},  // past the top edge: clipped
      {65, 500, 130, {65, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << "->" << c.end);
    const RowSpan s = segment_rows(c.base, c.end, c.height);
    EXPECT_EQ(s.lo, c.want.lo);
    EXPECT_EQ(s.hi, c.want.hi);
  }
  EXPECT_EQ(scaled_offset(130, 16384, 32768, 130), 65);
  EXPECT_EQ(scaled_offset(130, -16384, 32768, 130), -65);
  EXPECT_EQ(scaled_offset(130, std::nan(""), 32768, 130), 0);
  EXPECT_EQ(scaled_offset(130, 1e300, 1e-300, 130), 520);  // clipped before the truncation
  EXPECT_EQ(scaled_offset(130, -std::numeric_limits<double>::infinity(), 1, 130), -520);
}

TEST(InspectionPictures, PointsGoToColumnIMinusOneAndScalesFollowThePart) {
  // A spike at sample 1 of half full scale: column 0 rises from the middle row to the top.
  auto st = trace_of(1000, [](int i) { return i == 1 ? 16384.0 : 0.0; });
  TraceInstruments ins;
  ins.compute(*st, {true, true, true, true});
  EXPECT_EQ(ins.points(Instrument::Oscilloscope), 1000);
  EXPECT_EQ(ins.points(Instrument::Autocorrelation), 1000);
  EXPECT_EQ(ins.points(Instrument::Amplitude), 1024);
  EXPECT_EQ(ins.points(Instrument::Phase), 1024);
  EXPECT_EQ(ins.oscilloscope_scale(), 32768);
  const QImage osc = ins.bitmap(Instrument::Oscilloscope, 130);
  ASSERT_EQ(osc.width(), 1000);
  const RowSpan s0 = painted(osc, Instrument::Oscilloscope, 0, 0, 129);
  EXPECT_EQ(s0.lo, 1);
  EXPECT_EQ(s0.hi, 66);
  EXPECT_EQ(painted(osc, Instrument::Oscilloscope, 1, 0, 129).hi, 0);

  st->FULLRANGE = 32767;
  ins.compute(*st, {true, false, false, false});
  EXPECT_EQ(ins.oscilloscope_scale(), 32766);

  // A spike's spectrum is flat: every bar of the lower half reaches past the top edge.
  ins.compute(*st, {false, true, false, false});
  const QImage amp = ins.bitmap(Instrument::Amplitude, 137);
  EXPECT_EQ(painted(amp, Instrument::Amplitude, 5, 1, 135).lo, 1);
  EXPECT_EQ(painted(amp, Instrument::Amplitude, 5, 1, 135).hi, 136);
  EXPECT_EQ(painted(amp, Instrument::Amplitude, 700, 1, 135).hi, 0);  // zero from N/2

  // Bars rise at twice the proportional height: a component at half of MAXAMP (here the DC
  // term) reaches the top edge, one at a quarter half way.
  for (const auto& [dc, lo] : {std::pair{2.0, 1}, std::pair{4.0, 67}}) {
    auto c = trace_of(64, [dc = dc](int i) { return 2.0 * std::cos(2 * M_PI * 10 * (i - 1) / 64.0) + dc; });
    ins.compute(*c, {false, true, false, false});
    EXPECT_NEAR(ins.value(Instrument::Amplitude, 11), 1.0, 1e-12);
    EXPECT_NEAR(ins.value(Instrument::Amplitude, 1), dc, 1e-12);
    const QImage b = ins.bitmap(Instrument::Amplitude, 130);
    EXPECT_EQ(painted(b, Instrument::Amplitude, 10, 1, 128).lo, lo) << dc;
    EXPECT_EQ(painted(b, Instrument::Amplitude, 10, 1, 128).hi, 129) << dc;
    EXPECT_EQ(painted(b, Instrument::Amplitude, 12, 1, 128).hi, 0) << dc;
  }
}

TEST(InspectionPictures, EdgeAndFaultyTracesDrawTheFrameOnlyAndNeverDivideByZero) {
  struct Case {
    const char* name;
    int n;
    double value;  // every sample, or only sample 3 when `spike`
    bool spike;
    int fullrange;
    std::array<bool, 4> frame_only;  // oscilloscope, amplitude, phase, autocorrelation
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"zero trace", 100, 0.0, false, 32768, {true, true, true, true}},
      {"FULLRANGE 1", 100, 1000.0, true, 1, {true, false, false, false}},
      {"FULLRANGE 0", 100, 1000.0, true, 0, {true, false, false, false}},
      {"n 0", 0, 5.0, false, 32768, {true, true, true, true}},
      {"n 1", 1, 5.0, false, 32768, {true, true, true, true}},
      {"NaN samples", 100, nan, false, 32768, {true, true, true, true}},
      // |X| overflows to infinity: the amplitude and the autocorrelation have no finite scale
      {"1e300 spike", 100, 1e300, true, 32768, {false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto st = trace_of(c.n, [&](int i) { return !c.spike || i == 3 ? c.value : 0.0; });
    st->FULLRANGE = c.fullrange;
    TraceInstruments ins;
    ins.compute(*st, {true, true, true, true});
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const int h = k == 1 || k == 2 ? 137 : 130;
      const QImage p = ins.picture(ALL[k], 300, h);
      ASSERT_EQ(p.width(), 300);
      EXPECT_TRUE(framed(p));
      EXPECT_EQ(no_points(ins.bitmap(ALL[k], h), ALL[k]), c.frame_only[std::size_t(k)]);
    }
  }
  // The 1e300 spike's oscilloscope column is clipped to the picture, not wrapped around.
  auto st = trace_of(100, [](int i) { return i == 3 ? 1e300 : (i == 4 ? -1e300 : 0.0); });
  TraceInstruments ins;
  ins.compute(*st, {true, false, false, false});
  const QImage b = ins.bitmap(Instrument::Oscilloscope, 130);
  EXPECT_EQ(painted(b, Instrument::Oscilloscope, 2, 0, 129).lo, 0);
  EXPECT_EQ(painted(b, Instrument::Oscilloscope, 2, 0, 129).hi, 66);
  EXPECT_EQ(painted(b, Instrument::Oscilloscope, 3, 0, 129).lo, 65);
  EXPECT_EQ(painted(b, Instrument::Oscilloscope, 3, 0, 129).hi, 130);
}

TEST(InspectionPictures, StretchedWithoutSmoothingAndFramed) {
  auto st = trace_of(4, [](int i) { return i == 2 ? 16384.0 : 0.0; });
  TraceInstruments ins;
  ins.compute(*st, {true, false, false, false});
  const QImage b = ins.bitmap(Instrument::Oscilloscope, 10);
  const QImage p = ins.picture(Instrument::Oscilloscope, 40, 10);
  EXPECT_TRUE(framed(p));
  // Columns 10..19 of the picture are bitmap column 1, pixel for pixel (inside the frame).
  for (int x = 10; x < 20; ++x)
    for (int y = 1; y < 9; ++y) EXPECT_EQ(p.pixel(x, y), b.pixel(1, y)) << x << "," << y;
  EXPECT_TRUE(is_white(p.pixel(5, 3)));
}

TEST(InspectionReadouts, TextsOfTheFourImages) {
  ReadoutParams p;
  p.StartSweep = 0;
  p.EndSweep = 250;
  p.RITARDO = 4;
  p.S_R = 4;
  p.n = 1000;
  const auto osc = oscilloscope_readout(p, 100, 30, 400, 130);
  EXPECT_EQ(osc[0], "Time:66.5 msec");
  EXPECT_EQ(osc[1], "Amplitude:100.0");
  EXPECT_EQ(osc[2], "Sample:266");
  // The middle of either spectrum is the Nyquist frequency.
  EXPECT_EQ(amplitude_readout(p, 200, 0, 400, 137)[0], "Frequency:2000.0 Hz");
  EXPECT_EQ(amplitude_readout(p, 200, 0, 400, 137)[1], "Amplitude:1.000");
  EXPECT_EQ(phase_readout(p, 200, 137, 400, 137)[0], "Frequency:2000.0 Hz");
  EXPECT_EQ(phase_readout(p, 200, 137, 400, 137)[1], "Amplitude:-0.496");
  p.RESAMFACTOR = 2;
  EXPECT_EQ(amplitude_readout(p, 200, 0, 400, 137)[0], "Frequency:1000.0 Hz");
  const auto ac = autocorrelation_readout(p, 100, 0, 400, 130);
  EXPECT_EQ(ac[0], "Time:62.5 msec -  Sample:250");
  EXPECT_EQ(ac[1], "Amplitude:65.0");
  p.EndSweep = 1;
  EXPECT_EQ(autocorrelation_readout(p, 0, 65, 400, 130)[0], "Time:0.0 msec -  Sample:0");
  // An image without size divides nothing.
  EXPECT_EQ(oscilloscope_readout(p, 5, 5, 0, 0)[0], "Time:4.0 msec");
  EXPECT_EQ(amplitude_readout(p, 5, 5, 0, 0)[1], "Amplitude:0.000");
}

TEST(SegyHeaderListing, LinesLabelsAndExtremes) {
  SEGYHED h;
  h.TRACEID = 1;
  h.NUMBER_OF_SAMPLES = 40000;
  h.SCALE_COORD = -100;
  h.COORD_UNITS = 1;
  h.TRACE_NUMBER_LINE = std::numeric_limits<std::int32_t>::min();
  h.OVERTRAVEL = -32768;
  h.CHANNEL_NUMBER = 7;
  const SegyHeaderListing l = UPDATE_SEGY_SHOTHEADER(h, 2);
  ASSERT_EQ(l.left.size(), 34u);
  ASSERT_EQ(l.right.size(), 38u);
  EXPECT_EQ(l.left[0], "********************* SHOT HEADER ***************************");
  EXPECT_EQ(l.left[1], "Trace Sequency Number within line -2147483648");
  EXPECT_EQ(l.left[8], "Trace ID 1  [1 = seismic, 6 = sweep]");
  EXPECT_EQ(l.left[21], "Scaler to be applied to all coordinates -100");
  EXPECT_EQ(l.left[26], "Coordinates units 2(2 = seconds of arc)");
  EXPECT_EQ(l.left[33], "Total Static Applied 0");
  EXPECT_EQ(l.right[0], "Lag Time A 0");
  EXPECT_EQ(l.right[5], "Number of Samples 40000");
  EXPECT_EQ(l.right[6], "Sample Interval 0 (*microseconds*)");
  EXPECT_EQ(l.right[16], "Taper Length End  0 (*in ms*)");
  EXPECT_EQ(l.right[37], "Overtravel -32768");
  const auto status = header_status_texts(h);
  EXPECT_EQ(status[0], "HDR TRACE NUM. -2147483648");
  EXPECT_EQ(status[1], "HDR CHAN NUM. 7");
}

TEST(ReadATrace, SegyInputIsReopenedAtTheShotAndClosedAfter) {
  Inspect a;
  a.st->MEASURING = true;
  ASSERT_EQ(a.read(40), "");
  EXPECT_FALSE(a.st->IN_SEGY->OPENED);
  EXPECT_TRUE(a.st->MEASURING);
  EXPECT_EQ(a.st->NCAMP, 75);
  const SEGYHED h40 = a.st->IN_SHOT_HEADER;
  const DATAREA t40 = a.st->TRACE;
  // stand twice: the same trace both times; Up then down returns to it.
  ASSERT_EQ(a.read(40), "");
  EXPECT_EQ(a.st->IN_SHOT_HEADER.TRACE_NUMBER_REEL, h40.TRACE_NUMBER_REEL);
  ASSERT_EQ(a.read(41), "");
  EXPECT_NE(a.st->IN_SHOT_HEADER.TRACE_NUMBER_REEL, h40.TRACE_NUMBER_REEL);
  ASSERT_EQ(a.read(40), "");
  for (int i = 1; i <= 75; ++i) EXPECT_EQ(a.st->TRACE.SWEEP[std::size_t(i)], t40.SWEEP[std::size_t(i)]) << i;
  EXPECT_EQ(a.st->IN_SHOT_HEADER.TRACE_NUMBER_REEL, h40.TRACE_NUMBER_REEL);

  // A MEASURING left false (a run's) is put back too.
  a.st->MEASURING = false;
  ASSERT_EQ(a.read(2), "");
  EXPECT_FALSE(a.st->MEASURING);
}

TEST(ReadATrace, AnAsciiTableColumnIsProcessedInSingleTraceMode) {
  run_test::TempDir dir;
  const std::string path = dir.file("table.txt");
  std::ofstream(path, std::ios::binary) << "1 10 100\r\n2 20 200\r\n3 30 300\r\n";
  auto st = std::make_unique<TraceState>();
  auto ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  st->INFILENAME = path;
  OPEN_ASCII(*st);
  st->MEASURING = false;
  const AsciiTraceReader reader = [&](int shot, int a, int b, DATAREA& t) { READ_ASCII(*st, shot, a, b, t); };
  ASSERT_EQ(READ_A_TRACE(*st, *ps, grid, ProcessWindow{0, 3, 1500}, 2, reader), "");
  EXPECT_EQ(st->TRACE.SWEEP[1], 10);
  EXPECT_EQ(st->TRACE.SWEEP[3], 30);
  EXPECT_FALSE(st->MEASURING);  // put back as it was
}

TEST(ReadATrace, AWindowThatEndsBeforeItStartsLeavesNoSampleToDraw) {
  Inspect a;
  a.win = ProcessWindow{100, 50, 1500};
  ASSERT_EQ(a.read(200), "");
  EXPECT_EQ(live_sample_count(*a.st), 0);
  TraceInstruments ins;
  ins.compute(*a.st, {true, true, true, true});
  for (Instrument k : ALL) {
    const QImage p = ins.picture(k, 200, 130);
    EXPECT_TRUE(framed(p));
    EXPECT_TRUE(no_points(ins.bitmap(k, 130), k));
  }
}

TEST(ReadATrace, ErrorsAreMessagesAndLeaveTheStateAsItWas) {
  {
    Inspect a;
    a.st->INFILENAME = "/nonexistent/line.sgy";
    const std::string e = a.read(3);
    EXPECT_NE(e.find("/nonexistent/line.sgy"), std::string::npos) << e;
    EXPECT_NE(e.find("Cannot open"), std::string::npos) << e;
    EXPECT_TRUE(a.st->MEASURING);
    EXPECT_TRUE(a.log.contains("RSEG: Cannot open input file."));  // the log still has it
  }
  {
    Inspect a;
    EXPECT_NE(a.read(500), "");  // past the last trace
    EXPECT_FALSE(a.st->IN_SEGY->OPENED);
  }
  {
    Inspect a;
    a.grid.set_row(1, {"x", "WASCII", "out.txt", "r"});
    EXPECT_EQ(a.read(3), "\"r\" is an invalid integer");
    EXPECT_FALSE(a.st->IN_SEGY->OPENED);
    EXPECT_TRUE(a.st->MEASURING);
  }
  {
    Inspect a;
    a.st->INFILENAME = "table.TXT";
    EXPECT_NE(a.read(3), "");  // no ASCII reader in this build: said so
    int asked = 0;
    a.st->INFILEASCII.reset(std::tmpfile());
    std::fputs("1 2 3\n", a.st->INFILEASCII.get());
    const AsciiTraceReader reader = [&](int shot, int, int, DATAREA& t) {
      asked = shot;
      t.SWEEP[1] = 9;
    };
    EXPECT_EQ(READ_A_TRACE(*a.st, *a.ps, a.grid, a.win, 7, reader), "");
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(std::ftell(a.st->INFILEASCII.get()), 0);
  }
  {
    // Another input: neither read nor processed (the bad row would fail), TRACE as it was.
    Inspect a;
    a.st->INFILENAME = "line.D02";
    a.st->TRACE.SWEEP[5] = 42;
    a.grid.set_row(1, {"x", "WASCII", "out.txt", "r"});
    EXPECT_EQ(a.read(3), "");
    EXPECT_EQ(a.st->TRACE.SWEEP[5], 42);
  }
}

TEST(ReadATrace, ARunAfterAnInspectionStartsAtStartShotAndInspectionsWriteNoFile) {
  run_test::TempDir dir;
  Inspect a;
  a.st->shots.StartShot = 1;
  a.st->shots.EndShot = 4;
  a.st->SHOTNUM = 3;
  const std::string ascii = dir.file("trace.txt"), curve = dir.file("bottom.MUT"), table = dir.file("line.REF");
  std::ofstream(curve, std::ios::binary) << "1 100\n414 150\n";
  // Shot 1 as the run's WASCII row sees it, before the RCCM row mutes the water column.
  ASSERT_EQ(a.read(1), "");
  std::vector<std::string> first_lines;
  for (int i = 1; i <= a.st->NCAMP; ++i)
    first_lines.push_back(export_line(i / a.st->S_R, a.st->TRACE.SWEEP[std::size_t(i)]));
  a.grid.set_row(1, {"1", "WASCII", ascii, "7"});
  a.grid.set_row(2, {"2", "RCCM", curve, table, "3", "FALSE", "0.0000072", "0.01"});

  ASSERT_EQ(a.read(40), "");
  EXPECT_FALSE(std::filesystem::exists(ascii));
  EXPECT_FALSE(std::filesystem::exists(table));

  PositioningState pos;
  pos.Keep_NAV_BOX = true;
  ProfileState profile;
  RunContext rc{*a.st, *a.ps, a.grid, pos, profile};
  RunSettings set;
  set.StartSweep = 0;
  set.EndSweep = 300;
  set.display.NVP = 101;
  ASSERT_EQ(a.read(40), "");
  const RunResult res = run_shots(rc, set, RunReaders{}, RunHooks{});
  ASSERT_EQ(res.error, "");
  EXPECT_EQ(res.processed, 3);
  finish_run_files(rc);
  a.st->ASCIIFILE.reset();
  EXPECT_TRUE(a.st->MEASURING);
  const std::string ascii_text = slurp(ascii), table_text = slurp(table);
  // The run began at shot 1: its first exported trace is shot 1's.
  std::string want = "75\r\n7\r\n";
  for (const std::string& l : first_lines) want += l + "\r\n";
  EXPECT_EQ(ascii_text.substr(0, want.size()), want);
  EXPECT_EQ(std::count(table_text.begin(), table_text.end(), '\n'), 3);

  // Inspecting StartShot after the run creates neither file again.
  ASSERT_EQ(a.read(1), "");
  ASSERT_EQ(a.read(1), "");
  EXPECT_EQ(slurp(ascii), ascii_text);
  EXPECT_EQ(slurp(table), table_text);
}
