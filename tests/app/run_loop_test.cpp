// The run without a window: shot range, columns, STOP, errors, positions, the end steps.
#include <gtest/gtest.h>

#include <memory>

#include "app/run_loop.h"
#include "app/run_test_util.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "formats/vesko_fixture.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

using namespace tarvolin;
using run_test::white;

namespace {

struct RunBench {
  run_test::TempDir dir;
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  PositioningState pos;
  ProfileState profile;
  RunSettings set;
  RunHooks hooks;
  MemoryLog log{0};
  RunContext rc{*st, *ps, grid, pos, profile};

  RunBench() {
    st->log_sink = &log;
    set.StartSweep = 0;
    set.EndSweep = 100;
    set.display.NVP = 101;
  }
  // A segyio file of `traces` traces of 100 samples at 1 ms, opened for [start, end).
  void open(int traces, int start, int end, const std::string& pattern = "trace:100", int interval_us = 1000) {
    const std::string path = dir.file("line.sgy");
    ASSERT_TRUE(run_test::write_segy(path, traces, 100, interval_us, pattern));
    run_test::open_segy(*st, path, start, end);
  }
  RunResult run() { return run_shots(rc, set, RunReaders{}, hooks); }
};

}  // namespace

TEST(RunReader, ChosenByTheExtension) {
  struct Case {
    const char* name;
    InputKind r;
  };
  const Case cases[] = {{"/a/b.sgy", InputKind::Segy},     {"/a/b.Seg", InputKind::Segy},
                        {"b.d02", InputKind::Vesko20},     {"b.D05", InputKind::Vesko05},
                        {"b.Bin", InputKind::Binary},      {"b.txt", InputKind::Ascii},
                        {"b.TXT", InputKind::Ascii},       {"b.Txt", InputKind::Other},
                        {"b.bmp", InputKind::Bitmap},      {"b.bMp", InputKind::Bitmap},
                        {"b.xtf", InputKind::Xtf},         {"/dir.sgy/noext", InputKind::Other},
                        {"b.sgy.bak", InputKind::Other},   {"", InputKind::Other},
                        {"shot.dat", InputKind::Other},    {"shot.seg2", InputKind::Other}};
  for (const Case& c : cases) EXPECT_EQ(run_input_kind(c.name), c.r) << c.name;
}

TEST(RunSampleCount, RoundedHalfEvenAndCapped) {
  EXPECT_EQ(run_sample_count(0, 5000, 10.0), 32766);
  EXPECT_EQ(run_sample_count(0, 250, 8.0), 2000);
  EXPECT_EQ(run_sample_count(0, 5, 0.5), 2);    // 2.5 to the even neighbour
  EXPECT_EQ(run_sample_count(0, 7, 0.5), 4);    // 3.5
  EXPECT_EQ(run_sample_count(100, 50, 1.0), 0);
  EXPECT_EQ(run_sample_count(0, 100, std::nan("")), 0);
}

TEST(RunLoop, RangeOfShotsAndItsColumns) {
  struct Case {
    int traces, start, end, rep, processed, read;
  };
  // The last case runs past the file's end: those shots are processed, not read.
  const Case cases[] = {{200, 101, 151, 1, 50, 50}, {120, 1, 101, 3, 100, 100}, {10, 1, 2, 2, 1, 1},
                        {10, 6, 13, 1, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    RunBench r;
    r.open(c.traces, c.start, c.end);
    r.set.display.Rep = c.rep;
    const RunResult res = r.run();
    EXPECT_EQ(res.error, "");
    EXPECT_EQ(res.processed, c.processed);
    EXPECT_EQ(res.read, c.read);
    EXPECT_EQ(res.columns, c.processed * c.rep);
    const QImage& b = r.profile.BITMAP;
    EXPECT_EQ(b.width(), c.processed * c.rep + 100);
    EXPECT_EQ(b.height(), 201);  // NVP 101
    // Every drawn column is dark in the middle; the margins stay white.
    for (int x = 51; x <= 50 + res.read * c.rep; ++x) EXPECT_FALSE(white(b, x, 150)) << x;
    EXPECT_TRUE(white(b, 50, 150));
    EXPECT_TRUE(white(b, 51 + res.columns, 150));
    EXPECT_EQ(r.st->NCAMP, 100);
    EXPECT_TRUE(r.st->MEASURING);  // false only while the run is in progress
  }
}

TEST(RunLoop, MeanTracePassOnlyForAnHbfmRowBeforeTheFirstEmptyKeyword) {
  struct Case {
    int hbfm_row;
    bool row_two_empty;
    bool pass;
  };
  const Case cases[] = {{1, false, true}, {3, false, true}, {3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("HBFM in row " + std::to_string(c.hbfm_row) + (c.row_two_empty ? ", row 2 empty" : ""));
    RunBench r;
    r.open(5, 1, 6);
    r.grid.write_header();
    for (int row = 1; row < c.hbfm_row; ++row)
      if (!(row == 2 && c.row_two_empty)) r.grid.set_row(row, {std::to_string(row), "ABSM"});
    r.grid.set_row(c.hbfm_row, {std::to_string(c.hbfm_row), "HBFM", "", "50"});
    r.run();
    bool mean_trace = false;
    for (int i = 1; i <= 100; ++i) mean_trace = mean_trace || r.st->RMSTRACE.SWEEP[std::size_t(i)] != 0.0;
    EXPECT_EQ(mean_trace, c.pass);
  }
}

TEST(RunLoop, StopTakesEffectAtTheNextPump) {
  RunBench r;
  r.open(250, 1, 250);
  int pumps = 0;
  r.hooks.pump_events = [&] {
    ++pumps;
    r.st->STOPFLAG = true;  // STOP pressed while the run was at shot 20
  };
  const RunResult res = r.run();
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(res.processed, 100);
  EXPECT_TRUE(white(r.profile.BITMAP, 151, 150));  // shots not processed stay white
  EXPECT_FALSE(white(r.profile.BITMAP, 150, 150));
}

TEST(RunLoop, AReusedProfileEndsAsANewOne) {
  // A second run over the same extent paints the old profile's band as it draws: complete,
  // stopped and failing runs, Rep 3 and a palette that draws nothing must all end with the
  // pixels of a run on a new bitmap.
  enum class End { Complete, Stopped, Error };
  struct Case {
    End end;
    int rep, palette;
  };
  const Case cases[] = {{End::Complete, 1, 0}, {End::Stopped, 1, 2}, {End::Error, 1, 0},
                        {End::Complete, 3, 7}, {End::Stopped, 3, 0}, {End::Complete, 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.end)) + " rep " + std::to_string(c.rep) + " palette " + std::to_string(c.palette));
    auto prepare = [&](RunBench& r) {
      r.set.display.Rep = c.rep;
      r.set.display.PaletteBar = c.palette;
      if (c.end == End::Stopped) r.hooks.pump_events = [&r] { r.st->STOPFLAG = true; };
      if (c.end == End::Error) {
        r.grid.write_header();
        r.grid.set_row(1, {"x2", "ABSM"});  // not an integer: the run fails at its first shot
      }
    };
    RunBench reused, fresh;
    reused.open(250, 1, 250);
    fresh.open(250, 1, 250, "trace:100");
    reused.set.display.Rep = c.rep;
    reused.set.display.PaletteBar = 8;  // a first run in other colours over the same extent
    ASSERT_EQ(reused.run().processed, 249);
    finish_run_files(reused.rc);
    const uchar* const before = reused.profile.BITMAP.constBits();
    prepare(reused);
    prepare(fresh);
    const RunResult a = reused.run();
    const RunResult b = fresh.run();
    EXPECT_EQ(reused.profile.BITMAP.constBits(), before);  // the bitmap was reused
    EXPECT_EQ(a.processed, b.processed);
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_FALSE(reused.profile.band_unpainted);
    EXPECT_TRUE(reused.profile.BITMAP == fresh.profile.BITMAP);
  }
}

TEST(RunLoop, EmptyRangeRunsNoShotAndNeverDividesByZero) {
  RunBench r;
  r.open(10, 5, 5);
  ASSERT_EQ(r.st->SHOTNUM, 0);
  int progress = 0;
  r.hooks.progress = [&](int) { ++progress; };
  const RunResult res = r.run();
  EXPECT_EQ(res.processed, 0);
  EXPECT_EQ(res.read, 0);
  EXPECT_EQ(res.columns, 0);
  EXPECT_EQ(progress, 0);
  EXPECT_EQ(r.profile.BITMAP.width(), 100);
}

TEST(RunLoop, ProgressEveryTenthShotWithinTheBar) {
  RunBench r;
  r.open(60, 1, 60);
  std::vector<int> seen;
  r.hooks.progress = [&](int v) { seen.push_back(v); };
  r.run();
  EXPECT_EQ(seen, (std::vector<int>{15, 32, 49, 66, 83}));  // trunc((s - 1) / 59 * 100), s = 10..50
}

TEST(RunLoop, PositionsFromTheTraceHeadersAndTheFixRows) {
  RunBench r;
  r.open(24, 1, 24);
  r.pos.grid.size_for_shots(r.st->SHOTNUM + 2);
  r.pos.NAVCELL = 7;  // a run starts from the first row
  const RunResult res = r.run();
  EXPECT_EQ(res.processed, 23);
  EXPECT_EQ(r.pos.NAVCELL, 6);
  const char* rows[] = {"1 2024 100 12 0 0 43.50000000 10.25000000",   "5 2024 100 12 0 4 43.50400000 10.25400000",
                        "10 2024 100 12 0 9 43.50900000 10.25900000",  "15 2024 100 12 0 14 43.51400000 10.26400000",
                        "20 2024 100 12 0 19 43.51900000 10.26900000", "23 2024 100 12 0 22 43.52200000 10.27200000"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(r.pos.grid.Cells(k + 1), rows[k]);
  EXPECT_EQ(r.st->POSITION_BUFFER[5], rows[1]);
  EXPECT_NEAR(r.st->LONLATBUFFER[23].lon, 10.272, 1e-9);
  EXPECT_NEAR(r.st->LONLATBUFFER[23].lat, 43.522, 1e-9);
}

TEST(RunLoop, PositionsFromTheGridWhenNotFromSegy) {
  RunBench r;
  r.open(5, 1, 5);
  r.pos.Keep_NAV_BOX = false;
  r.pos.grid.size_for_shots(10);
  r.pos.grid.SetCell(2, "imported fix of shot 2");
  r.pos.grid.SetCell(3, std::string(300, 'x'));
  r.st->LONLATBUFFER[2] = {1.5, 2.5};
  r.run();
  EXPECT_EQ(r.st->POSITION_BUFFER[2], "imported fix of shot 2");
  EXPECT_EQ(r.st->POSITION_BUFFER[3], std::string(255, 'x'));
  EXPECT_EQ(r.st->POSITION_BUFFER[4], "");
  EXPECT_EQ(r.st->LONLATBUFFER[2].lon, 1.5);
  EXPECT_EQ(r.st->LONLATBUFFER[2].lat, 2.5);
  EXPECT_EQ(r.pos.NAVCELL, 2);               // shots 1 and 4 were due
  EXPECT_EQ(r.pos.grid.Cells(1), "");        // but no row written
}

TEST(RunLoop, PositionsFromTheVeskoRecords) {
  // Each shot stores the position text of its record, a second run over the line the same. A
  // range that starts above the first scan (101) starts at that shot's record.
  for (int start : {101, 106}) {
    SCOPED_TRACE(start);
    RunBench r;
    r.st->INFILENAME = vesko_fixture::ten_record_file(r.dir.file("line.d02"));
    OPEN_VESKO20(*r.st);
    r.st->shots.StartShot = start;
    r.st->shots.EndShot = 111;
    r.st->SHOTNUM = 111 - start;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      const RunResult res = r.run();
      finish_run_files(r.rc);
      EXPECT_EQ(res.error, "");
      EXPECT_EQ(res.processed, 111 - start);
      for (int shot = start; shot <= 110; ++shot)
        EXPECT_EQ(r.st->POSITION_BUFFER[std::size_t(shot)], "P" + std::to_string(shot - 101));
      EXPECT_EQ(r.st->SHOT_POSITION, "P9");
    }
  }
}

TEST(RunLoop, ShotsOutsideTheStoresWriteNoPosition) {
  RunBench r;
  r.open(3, 0, 2);  // shot 0 has no slot
  r.st->POSITION_BUFFER[0] = "untouched";
  const RunResult res = r.run();
  EXPECT_EQ(res.processed, 2);
  EXPECT_EQ(r.st->POSITION_BUFFER[0], "untouched");
  EXPECT_NE(r.st->POSITION_BUFFER[1], "");
}

TEST(RunLoop, ErrorEndsTheLoopAndStillFinishesTheOutput) {
  RunBench r;
  r.open(20, 1, 20);
  r.grid.write_header();
  r.grid.set_row(1, {"1", "WSEG", r.dir.file("out.sgy"), "5", "1"});
  r.grid.set_row(2, {"x2", "ABSM"});  // not an integer
  const RunResult res = r.run();
  EXPECT_NE(res.error, "");
  EXPECT_EQ(res.processed, 0);
  EXPECT_TRUE(res.profile_created);
  EXPECT_EQ(r.st->OUT_SEGY, nullptr);  // PROCESSING_ENDING ran
  EXPECT_TRUE(r.st->SEGY_OUTPUTS.empty());
  finish_run_files(r.rc);
  EXPECT_FALSE(r.ps->RMSFLAG);
}

TEST(RunLoop, TooLargeProfileStopsBeforeTheFirstShot) {
  RunBench r;
  r.open(5, 1, 5);
  r.st->SHOTNUM = 80000;
  r.set.display.Rep = 10;
  r.set.display.NVP = 10000;
  const RunResult res = r.run();
  EXPECT_NE(res.error.find("too large"), std::string::npos) << res.error;
  EXPECT_FALSE(res.profile_created);
  EXPECT_EQ(res.processed, 0);
}

TEST(RunEnd, SequenceClearedWhenAskedAndReflectivityClosed) {
  RunBench r;
  r.grid.write_header();
  r.grid.set_row(1, {"1", "ABSM"});
  r.ps->CLEAR_SEQUENCE = true;
  r.ps->RMSFLAG = true;
  r.st->RCFILE.reset(std::fopen(r.dir.file("rc.REF").c_str(), "wb"));
  r.st->RCFILEOPEN = true;
  finish_run_files(r.rc);
  EXPECT_FALSE(r.ps->CLEAR_SEQUENCE);
  EXPECT_FALSE(r.ps->RMSFLAG);
  EXPECT_EQ(r.grid.Cells(1, 1), "");
  EXPECT_EQ(r.grid.Cells(1, 0), "");
  EXPECT_FALSE(r.st->RCFILEOPEN);
  EXPECT_EQ(r.st->RCFILE, nullptr);
}

TEST(RunEnd, SummaryLines) {
  const auto lines = run_summary(100, "Normal Completion", "/data/a.sgy");
  ASSERT_EQ(lines.size(), 6u);
  const char* texts[] = {"Tarvolin LCL v. 2.0", "", "Data File : /data/a.sgy", "Read 100 Traces", "",
                         "Normal Completion"};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[i].text, texts[i]);
    EXPECT_EQ(lines[i].to_log, i != 2);
  }
}

TEST(RunLoop, SampleCountOfAWideWindowIsCapped) {
  RunBench r;
  r.open(3, 1, 3, "const:20000", 100);  // 10 samples per ms
  ASSERT_EQ(r.st->S_R, 10.0);
  r.set.EndSweep = 5000;
  const RunResult res = r.run();
  EXPECT_EQ(res.processed, 2);
  EXPECT_EQ(r.st->NCAMP, 32766);
  // Row 51 already shows sample 324, past the trace's 100 samples: the column is white; with
  // the window of the trace alone it is dark.
  EXPECT_TRUE(white(r.profile.BITMAP, 51, 51));
  EXPECT_TRUE(white(r.profile.BITMAP, 51, 150));
  r.set.EndSweep = 10;
  r.run();
  EXPECT_EQ(r.st->NCAMP, 100);
  EXPECT_FALSE(white(r.profile.BITMAP, 51, 51));
  EXPECT_FALSE(white(r.profile.BITMAP, 51, 150));
}

TEST(RunEnd, AFailedCloseOfTheReflectivityOutputIsLoggedWhateverTheLevel) {
  RunBench r;
  std::FILE* f = std::fopen("/dev/full", "w");
  if (!f) GTEST_SKIP() << "no /dev/full";
  std::fputs("1 2 3 4\r\n", f);  // buffered: the close has to write it
  r.st->RCFILE.reset(f);
  r.st->RCFILEOPEN = true;
  r.log.level = 0;
  finish_run_files(r.rc);
  EXPECT_TRUE(r.st->RCFILEOPEN);
  EXPECT_TRUE(r.log.contains("Closing the reflectivity output failed")) << (r.log.lines.empty() ? "" : r.log.lines.back());
}

namespace {
std::string fixture(const std::string& name) { return std::string(TARVOLIN_FIXTURES) + "/segy/" + name; }
void set_rows(ProcGrid& g, const std::vector<std::vector<std::string>>& rows) {
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) g.SetCell(int(c), int(r) + 1, rows[r][c]);
}
}  // namespace

// Two files run one after the other in one program state, with a window (0..300 ms) longer than
// the second file's traces (shot-gather.sgy: 25 samples at 1 ms): nothing of the first file or
// of an earlier shot's processing shows. Without a sequence every TRACE entry past the 25
// samples is 0 and every profile row past them white; with a filter that leaves its tail after
// the window and a static shift that reads it, the last shot ends exactly as it does when run
// alone in a fresh state.
TEST(RunLoop, SamplesOfAnEarlierFileOrShotNeverShow) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> first_rows, second_rows;
  };
  const Case cases[] = {
      {"no sequence", {}, {}},
      {"filter and static shift",
       {{"1", "FLTM", "5", "40", "0", "1", "51"}, {"2", "STAM", "8"}},
       {{"1", "FLTM", "5", "200", "0", "1", "11"}, {"2", "STAM", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunBench r;
    r.set.EndSweep = 300;
    r.set.display.NVP = 301;
    set_rows(r.grid, c.first_rows);
    run_test::open_segy(*r.st, fixture("f3.sgy"), 1, 415);
    ASSERT_EQ(r.run().error, "");
    finish_run_files(r.rc);
    r.grid.clear_all();
    set_rows(r.grid, c.second_rows);
    run_test::open_segy(*r.st, fixture("shot-gather.sgy"), 1, 62);
    const RunResult res = r.run();
    ASSERT_EQ(res.error, "");
    ASSERT_EQ(res.read, 61);
    ASSERT_EQ(r.st->NCAMP, 300);

    RunBench alone;
    alone.set = r.set;
    set_rows(alone.grid, c.second_rows);
    run_test::open_segy(*alone.st, fixture("shot-gather.sgy"), 61, 62);
    ASSERT_EQ(alone.run().error, "");
    for (int m = 1; m <= MAX_TRACE_SAMPLES; ++m)
      ASSERT_EQ(r.st->TRACE.SWEEP[std::size_t(m)], alone.st->TRACE.SWEEP[std::size_t(m)]) << m;

    if (c.second_rows.empty()) {
      for (int m = 26; m <= MAX_TRACE_SAMPLES; ++m) ASSERT_EQ(r.st->TRACE.SWEEP[std::size_t(m)], 0.0) << m;
      // Rows of 26 ms on (the profile's rows 50..350 are 0..300 ms) are white in every column.
      const QImage& b = r.profile.BITMAP;
      for (int x = 51; x <= 50 + res.columns; ++x)
        for (int y = 50 + 27; y <= 350; ++y) ASSERT_TRUE(white(b, x, y)) << x << "," << y;
    }
  }
}
