// The sequence executor: which rows run, the order of cell reads, the sample counts after a
// resampling row, first-shot and single-trace re-initialisation, the writer rows, the trace
// mix and the mean-trace pass over a Vesko 2.0 input.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formats/errors.h"
#include "formats/vesko.h"
#include "processing/executor.h"
#include "processing/gains.h"
#include "processing/sequence.h"
#include "seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::fill;
using seqtest::read_file;
using seqtest::scratch_dir;
using seqtest::write_file;

// Each test starts with a fresh state of 100 samples at S_R 8, an empty grid and a ramp in which
// sample i holds 10 + i, so a value tells which sample it came from.
struct Exec : ::testing::Test {
  std::unique_ptr<TraceState> st = seqtest::state_with(100, 8.0);
  std::unique_ptr<ProcessingState> ps = std::make_unique<ProcessingState>();
  ProcGrid grid;
  ProcessWindow win;
  MemoryLog log;

  Exec() {
    st->log_sink = &log;
    st->shots.StartShot = 1;
    st->shots.EndShot = 10;
    st->MEASURING = false;  // a run unless a test inspects a single trace
    ramp();
  }
  // Fills the whole array and not just the 100 samples in use, because a shifting row also brings
  // in samples from beyond NCAMP.
  void ramp() { fill(st->TRACE, MAX_TRACE_SAMPLES, [](int i) { return 10.0 + i; }); }
  double T(int i) const { return st->TRACE.SWEEP[static_cast<std::size_t>(i)]; }
  // Rows work on the trace in place and nothing refills it here, so a second call processes the
  // first one's result unless ramp() comes between them.
  void run(int sh) { DO_PROCESS(*st, *ps, grid, win, sh); }
  // Turns only a TarvolinError into text; another exception type escapes and fails the test. The
  // trace keeps whatever the rows before the error did to it.
  std::string error_of(int sh) {
    try {
      run(sh);
    } catch (const TarvolinError& e) {
      return e.what();
    }
    return "no error";
  }
};

// The scan stops at the first empty row, so the gain of 2 in row 2 is not applied.
TEST_F(Exec, EmptyFirstRowIsAnEmptySequence) {
  grid.set_row(2, {"2", "LING", "2.0"});
  run(1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 10.0 + i);
}

// Keywords are matched by case, so "agcm" does not run, and SNIM leaves the samples as they are.
// The only change is the gain of 3 in the last row.
TEST_F(Exec, UnknownAndNonRunningKeywordsArePassedOver) {
  grid.set_row(1, {"3", "agcm", "128"});
  grid.set_row(2, {"1", "BTRM"});
  grid.set_row(3, {"1", "POSM"});
  grid.set_row(4, {"2", "SNIM", "", "7", "", "TRUE"});
  grid.set_row(5, {"5", "LING", "3.0"});
  run(1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 3.0 * (10.0 + i));
  // The 2 comes from the SNIM row; the LING row after it does not store its own item 5.
  EXPECT_EQ(ps->SEQITEM, 2);
}

TEST_F(Exec, ResamplingRowSetsTheCountOfLaterRowsOnly) {
  grid.set_row(1, {"1", "AGCM", "9"});
  grid.set_row(2, {"2", "RESM", "2"});
  grid.set_row(3, {"3", "LING", "2.0"});
  // The second shot shows that the count starts from 100 again: if the halved count were carried
  // over, its AGC row would see only 50 samples.
  for (int shot = 1; shot <= 2; ++shot) {
    ramp();
    auto want = std::make_unique<DATAREA>(st->TRACE);
    AGC(100, *want, 9, *want);  // on all NCAMP samples
    // The averaging can run in place because output k reads samples 2k - 1 and 2k, which are never
    // before k. The leading 2.0 is the gain of row 3, which reaches only samples 1 to 50; samples
    // 51 to 100 keep their AGC values.
    for (int k = 1; k <= 50; ++k)
      want->SWEEP[static_cast<std::size_t>(k)] =
          2.0 * (want->SWEEP[static_cast<std::size_t>(2 * k - 1)] + want->SWEEP[static_cast<std::size_t>(2 * k)]) / 2.0;
    run(shot);
    for (int i = 1; i <= 100; ++i) ASSERT_DOUBLE_EQ(T(i), want->SWEEP[static_cast<std::size_t>(i)]) << shot << " " << i;
    EXPECT_EQ(st->RESAMFACTOR, 2);
  }
  // Without a resampling row the factor goes back to 1, so it is set anew by each call and not
  // kept from the previous shot.
  grid.set_row(2, {"2", "DBAS"});
  grid.set_row(3, {});
  run(3);
  EXPECT_EQ(st->RESAMFACTOR, 1);
}

// A factor of 0 is raised to 1, so the next row still covers all 100 samples.
TEST_F(Exec, ResamplingFactorBelowOneMeansNone) {
  grid.set_row(1, {"1", "RESM", "0"});
  grid.set_row(2, {"2", "LING", "2.0"});
  run(1);
  EXPECT_EQ(st->RESAMFACTOR, 1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 2.0 * (10.0 + i));
}

// Cells are converted when their row is reached, not checked beforehand: the gain of row 1 has
// already been applied when row 2 throws, and row 3 is not run.
TEST_F(Exec, BadIntegerEndsTheCallAfterTheEarlierRows) {
  grid.set_row(1, {"1", "LING", "2.0"});
  grid.set_row(2, {"2", "AGCM", "abc"});
  grid.set_row(3, {"3", "LING", "100.0"});
  EXPECT_EQ(error_of(1), "\"abc\" is an invalid integer");
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 2.0 * (10.0 + i));
}

// The message names the first bad cell that is read, which pins the order. FLTM and STTM read the
// item in column 0 first, while TMXM, SPFM, WSEG and WASCII report a bad parameter before the bad
// item "x".
TEST_F(Exec, CellsAreReadInTheRowsOrder) {
  struct Case {
    std::vector<std::string_view> row;
    std::string message;
  };
  const Case cases[] = {
      {{"x", "FLTM", "10.0", "1000.0", "t", "0", "128"}, "\"x\" is an invalid integer"},
      {{"1", "FLTM", "10.0", "1000.0", "t", "y", "128"}, "\"t\" is an invalid integer"},
      {{"x", "TMXM", "a", "b"}, "\"a\" is an invalid integer"},
      {{"x", "TMXM", "3", "b"}, "\"b\" is an invalid integer"},
      {{"x", "SPFM", "p"}, "\"p\" is an invalid integer"},
      {{"1", "HBFM", "3", ""}, "\"\" is an invalid integer"},
      {{"x", "WSEG", "out.sgy", "f", "u"}, "\"f\" is an invalid integer"},
      {{"x", "WASCII", "out.txt", "r"}, "\"r\" is an invalid integer"},
      {{"x", "STTM", "c.MUT", "1.0", "RELATIVE"}, "\"x\" is an invalid integer"},
      {{"1", "DECM", "g", "o"}, "\"g\" is an invalid integer"},
      {{"1", "SWELL", "c.MUT", "w"}, "\"w\" is an invalid integer"},
      {{"1", "FFTF", "500", "LP"}, "no error"},
      {{"", "ABSM"}, "\"\" is an invalid integer"},
      {{"1", "RNFM", ""}, "\"\" is an invalid integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row[1]);
    // Only the cells given are set below, so the row is emptied first; otherwise cells of a longer
    // previous case would remain.
    grid.set_row(1, {});
    for (std::size_t k = 0; k < c.row.size(); ++k) grid.SetCell(static_cast<int>(k), 1, std::string(c.row[k]));
    // Shot 5 is not the first shot, but in single-trace mode curves are loaded and filters
    // designed as on a first shot, and the writer rows create no files.
    st->MEASURING = true;
    EXPECT_EQ(error_of(5), c.message);
  }
}

TEST_F(Exec, StaticRowConvertsMillisecondsByTruncation) {
  struct Case {
    const char* ms;
    int shift;
  };
  for (const Case c : {Case{"1.5", 12}, Case{"0.1", 0}, Case{"-0.5", -4}, Case{"junk", 0}}) {
    SCOPED_TRACE(c.ms);
    ramp();
    grid.set_row(1, {"1", "STAM", c.ms, ""});
    run(2);
    // A positive shift moves samples forward: with 12, sample 90 takes the value of sample 102,
    // past NCAMP. A shift of -4 zeroes samples 1 to 4, and sample 5 gets the old sample 1, which
    // is 11.
    for (int i = 1; i <= 90; ++i) ASSERT_EQ(T(i), i + c.shift >= 1 ? 10.0 + i + c.shift : 0.0) << i;
  }
}

// Ten percent of 32768 is 3276.8, cut to 3276. A sample that reaches the limit is zeroed, so 3276
// goes and 3275 stays.
TEST_F(Exec, SpikeThresholdIsAPercentOfFullRange) {
  st->FULLRANGE = 32768;
  st->TRACE.SWEEP[1] = 3275.0;
  st->TRACE.SWEEP[2] = 3276.0;
  grid.set_row(1, {"1", "SPFM", "10"});
  run(1);
  EXPECT_EQ(T(1), 3275.0);
  EXPECT_EQ(T(2), 0.0);
}

// The mean trace is 1 throughout and 50 percent means subtracting it 100 / 50 = 2 times, so sample
// 1 goes from 11 to 9.
TEST_F(Exec, HorizontalBandsReadThePercentFromColumnThree) {
  fill(st->RMSTRACE, 100, [](int) { return 1.0; });
  grid.set_row(1, {"1", "HBFM", "", "50"});
  run(1);
  EXPECT_EQ(T(1), 11.0 - 2.0);
  grid.set_row(1, {"1", "HBFM", "", "0"});  // no division by zero: the trace stays
  ramp();
  run(2);
  EXPECT_EQ(T(1), 11.0);
  EXPECT_FALSE(sequence_needs_mean_trace(ProcGrid{}));
  // The row still asks for the mean trace although its percent is now 0: the keyword decides, not
  // the value.
  EXPECT_TRUE(sequence_needs_mean_trace(grid));
}

// The same file is rewritten between shots, so the depth of the mute shows which version is in
// use: 2.5 * 8 = 20 samples, then 40, then 8. The mute includes the curve's own sample; the next
// one keeps its ramp value, such as 10 + 21 = 31.
TEST_F(Exec, CurvesLoadOnTheFirstShotAndInSingleTraceMode) {
  const auto dir = scratch_dir();
  const std::string curve = (dir / "c.MUT").string();
  write_file(curve, "1 2.5\n100 2.5\n");  // sample 20 at S_R 8
  grid.set_row(1, {"4", "MUTM", curve});
  st->MEASURING = false;
  run(1);
  EXPECT_EQ(T(20), 0.0);
  EXPECT_EQ(T(21), 31.0);
  EXPECT_EQ(ps->MUTEFILENAME[4], curve);
  write_file(curve, "1 5\n100 5\n");  // sample 40
  ramp();
  run(2);  // not the first shot: the loaded curve stays
  EXPECT_EQ(T(21), 31.0);
  st->MEASURING = true;
  ramp();
  run(2);  // single-trace mode reloads
  EXPECT_EQ(T(40), 0.0);
  EXPECT_EQ(T(41), 51.0);
  st->MEASURING = false;
  write_file(curve, "1 1\n100 1\n");
  ramp();
  run(1);  // a new run's first shot reloads
  EXPECT_EQ(T(8), 0.0);
  EXPECT_EQ(T(9), 19.0);
}

TEST_F(Exec, CurveRowsTakeTheirFileFromColumnTwo) {
  const auto dir = scratch_dir();
  const std::string curve = (dir / "s.MUT").string();
  write_file(curve, "1 2.5\n100 2.5\n");  // sample 20 at S_R 8
  // A fresh state, as after loading a sequence into a program started anew.
  grid.set_row(1, {"6", "STTM", curve, "1.0", "ABSOLUTE"});
  run(1);
  EXPECT_EQ(ps->MUTEFILENAME[6], curve);
  // ABSOLUTE shifts by the whole curve time, 2.5 * 8 = 20 samples. The comparison ends at 80,
  // whose source is sample 100.
  for (int i = 1; i <= 80; ++i) ASSERT_EQ(T(i), 10.0 + i + 20) << i;
  ramp();
  grid.set_row(1, {"6", "STTM", curve, "1.0", "RELATIVE"});  // shallowest time 2.5: no shift
  // The changed mode takes effect although this is not the first shot, so that cell is read on
  // each call.
  run(2);
  for (int i = 1; i <= 80; ++i) ASSERT_EQ(T(i), 10.0 + i) << i;
}

// On the first shot each row loads its own file into slot 3 and applies it: the first mutes 8
// samples, the second 16. The slot then holds the curve of b, which is what a later shot would
// find for both rows.
TEST_F(Exec, RowsWithTheSameItemShareOneCurve) {
  const auto dir = scratch_dir();
  const std::string a = (dir / "a.MUT").string();
  const std::string b = (dir / "b.MUT").string();
  write_file(a, "1 1\n100 1\n");  // sample 8
  write_file(b, "1 2\n100 2\n");  // sample 16
  grid.set_row(1, {"3", "MUTM", a});
  grid.set_row(2, {"3", "MUTM", b});
  grid.set_row(3, {"4", "LING", "2.0"});
  run(1);
  EXPECT_EQ(T(16), 0.0);
  EXPECT_EQ(T(17), 2.0 * 27.0);
  EXPECT_EQ(ps->MUTEFILENAME[3], b);
  // The array holds the curve's time, 2.0, and not the sample number 16.
  EXPECT_DOUBLE_EQ(st->MUTEARRAY(1, 3), 2.0);
}

// The flag describes the latest call only: set on shot 1, cleared on shot 2 and set again once
// single-trace mode is on. The design itself stays in the slot of item 7.
TEST_F(Exec, FilterDesignIsRequestedOnTheFirstShotOrInSingleTraceMode) {
  grid.set_row(1, {"7", "FLTM", "100.00", "1000.00", "0", "0", "16"});
  run(1);
  EXPECT_TRUE(ps->FILTERDESIGN);
  EXPECT_TRUE(ps->FILTERS.items[7].designed);
  EXPECT_EQ(ps->FILTERS.TAPER, 0);
  run(2);
  EXPECT_FALSE(ps->FILTERDESIGN);
  st->MEASURING = true;
  run(2);
  EXPECT_TRUE(ps->FILTERDESIGN);
}

// Item 51 is the first past the store. The file c.MUT is not created here, so getting the range
// message shows that the item is checked before the curve is opened.
TEST_F(Exec, RowsWithPerItemStateRefuseItemsOutsideTheStore) {
  for (const char* kw : {"MUTM", "SWELL", "STTM", "RCCM"}) {
    SCOPED_TRACE(kw);
    // One row serves all four keywords, since each takes only the cells it needs; the last ones
    // matter to RCCM alone.
    grid.set_row(1, {"51", kw, "c.MUT", "5", "3", "TRUE", "0.0000072", "0.01"});
    EXPECT_EQ(error_of(1), "Sequence item 51 is outside 1..50");
  }
  grid.set_row(1, {"0", "FLTM", "100.00", "1000.00", "0", "0", "16"});
  EXPECT_NE(error_of(1), "no error");
}

TEST_F(Exec, WsegLogLineOnTheFirstShotOfARunOnly) {
  EXPECT_EQ(wseg_log_line("D:\\out.seg", 1, 3, 2), "WSEG D:\\out.segwith NShot=1, Fmt=3, Unit=2");
  const auto dir = scratch_dir();
  const std::string out = (dir / "o.sgy").string();
  grid.set_row(1, {"1", "WSEG", out, "3", "2"});
  // Shot 1 is also the first shot of the range, so it is the mode alone that keeps the log and the
  // file from being written.
  st->MEASURING = true;
  run(1);  // inspection: no log, no file
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(std::filesystem::exists(out));
  st->MEASURING = false;
  run(1);
  run(2);
  ASSERT_TRUE(log.contains(wseg_log_line(out, 1, 3, 2)));
  EXPECT_FALSE(log.contains("NShot=2"));
  EXPECT_EQ(st->MUNIT, 2);
}

TEST_F(Exec, AsciiRowWritesHeaderAndLinesInARunAndNothingOutside) {
  const auto dir = scratch_dir();
  const std::string out = (dir / "trace.txt").string();
  // Two samples keep the expected text short. Their times are 1 / 8 = 0.125 and 2 / 8 = 0.25.
  st->NCAMP = 2;
  grid.set_row(1, {"1", "WASCII", out, "7"});
  st->MEASURING = false;
  run(1);
  st->TRACE.SWEEP[1] = -7.5;
  run(2);
  // Closes the file so that buffered text reaches the disk before it is read back.
  st->ASCIIFILE.reset();
  const std::string run_text = read_file(out);
  // The header, the sample count and then the row's 7, appears once; each shot adds one line per
  // sample. The -7.5 marks the lines of shot 2.
  EXPECT_EQ(run_text,
            "2\r\n7\r\n0.12500000 11.00000000\r\n0.25000000 12.00000000\r\n"
            "0.12500000 -7.50000000\r\n0.25000000 12.00000000\r\n");
  // The flag is separate from the file handle and stays set after the reset above.
  EXPECT_TRUE(st->ASCIIFILEOPEN);
  st->MEASURING = true;
  run(1);  // an inspection of the first shot leaves the run's file alone
  EXPECT_EQ(read_file(out), run_text);
}

// The refusal has to come before the output is opened, as opening it for writing would already
// empty the input.
TEST_F(Exec, AsciiOutputOverTheInputIsRefused) {
  const auto dir = scratch_dir();
  const std::string in = (dir / "input.txt").string();
  write_file(in, "1\r\n");
  st->INFILENAME = in;
  grid.set_row(1, {"1", "WASCII", in, "1"});
  EXPECT_NE(error_of(1), "no error");
  EXPECT_EQ(read_file(in), "1\r\n");
}

TEST_F(Exec, ReflectivityRowWritesItsTableOnlyInARun) {
  const auto dir = scratch_dir();
  const std::string curve = (dir / "b.MUT").string();
  const std::string table = (dir / "b.REF").string();
  write_file(curve, "1 5\n10 5\n");
  grid.set_row(1, {"2", "RCCM", curve, table, "3", "FALSE", "0.0000072", "0.01"});
  st->MEASURING = true;
  run(1);
  EXPECT_FALSE(std::filesystem::exists(table));
  // Inspection still blanks the trace down to the curve, 5 * 8 = 40 samples; only the table is
  // left out.
  EXPECT_EQ(T(40), 0.0);
  st->MEASURING = false;
  st->SHOT_POSITION = "keep";
  run(1);
  run(2);
  st->RCFILE.reset();
  const std::string text = read_file(table);
  // Two shots in a run give two lines, one per shot.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  grid.set_row(1, {"2", "RCCM", curve, curve, "3", "FALSE", "0.0000072", "0.01"});
  EXPECT_NE(error_of(1), "no error");  // the table would overwrite its own curve
  EXPECT_EQ(read_file(curve), "1 5\n10 5\n");
}

// A small Vesko 2.0 input: record k holds the samples 100 * (k + 1) + i, scan numbers from s0.
struct VeskoInput {
  std::string path;
  int s0 = 101;
  int records = 6;
  // Closes the file before opening it as the input, and leaves the state at record 0 with nothing
  // read yet. The largest sample is 600 + 49 = 649, which fits the 16-bit field.
  VeskoInput(const std::filesystem::path& dir, TraceState& st) : path((dir / "in.D02").string()) {
    std::vector<unsigned char> bytes(VESKO20_RECORD_BYTES);
    auto rec = std::make_unique<VESKO20TYPE>();
    rec->SAMPFREQIDX = 5;  // 8 kHz
    rec->BITSPERSAMPLE = 16;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int k = 0; k < records; ++k) {
      rec->SCAN_SEQ = static_cast<std::uint32_t>(s0 + k);
      for (int i = 1; i <= VESKO20_SAMPLES; ++i) rec->SWEEP[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(100 * (k + 1) + i % 50);
      encode_vesko20(*rec, bytes.data());
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
    std::fclose(f);
    st.INFILENAME = path;
    OPEN_VESKO20(st);
    st.NCAMP = 100;
  }
  // The expected value of a sample, to be kept in step with the formula in the constructor: record
  // 2, sample 53 gives 300 + 3 = 303.
  static double sample(int k, int i) { return 100.0 * (k + 1) + i % 50; }
};

TEST_F(Exec, TraceMixAveragesTheFollowingRecordsAndPutsTheInputBack) {
  const auto dir = scratch_dir();
  VeskoInput v(dir, *st);
  grid.set_row(1, {"1", "TMXM", "3", "25", "", "FALSE"});
  struct Case {
    int record;
    std::vector<int> mixed;
  };
  // Near the end only the records that exist are averaged.
  for (const Case& c : {Case{0, {0, 1, 2}}, Case{1, {1, 2, 3}}, Case{4, {4, 5}}, Case{5, {5}}}) {
    SCOPED_TRACE(c.record);
    // Seeking and then reading makes the record current, as it would be when a run reaches this
    // shot.
    ASSERT_TRUE(seek_vesko20(*st, c.record));
    READ_VESKO20(*st, 0, 0, st->TRACE);
    const std::string position = st->SSIG.POSITION.text();
    const std::uint32_t scan = st->SSIG.SCAN_SEQ;
    run(v.s0 + c.record);
    for (int i = 1; i <= 100; ++i) {
      double want = 0.0;
      for (int k : c.mixed) want += VeskoInput::sample(k, i);
      ASSERT_DOUBLE_EQ(T(i), want / static_cast<double>(c.mixed.size())) << i;
    }
    EXPECT_EQ(st->SSIG.SCAN_SEQ, scan);  // the last record read is the current one again
    EXPECT_EQ(st->SSIG.POSITION.text(), position);
    // Reading on must give the very next record, so the mix has to put the file position back
    // after its read-ahead. The last record has no successor to check.
    if (c.record + 1 < v.records) {
      READ_VESKO20(*st, 0, 0, st->TRACE);
      EXPECT_EQ(st->SSIG.SCAN_SEQ, static_cast<std::uint32_t>(v.s0 + c.record + 1));
    }
  }
}

// A mix of one trace has nothing to add, and with no input open the row does nothing and raises no
// error.
TEST_F(Exec, TraceMixOfOneTraceOrAnInputWithoutReadAheadLeavesTheTrace) {
  grid.set_row(1, {"1", "TMXM", "1", "25"});
  run(1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 10.0 + i);
  grid.set_row(1, {"1", "TMXM", "5", "25"});  // no input open
  run(1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(T(i), 10.0 + i);
}

TEST_F(Exec, MeanTracePassOverVeskoRecords) {
  const auto dir = scratch_dir();
  VeskoInput v(dir, *st);
  st->shots.StartShot = v.s0 + 1;
  st->shots.EndShot = v.s0 + 4;  // the run's shots: s0 + 1 .. s0 + 3
  ps->RMSFLAG = true;
  win.StartSweep = 0;
  READ_VESKO20(*st, 0, 0, st->TRACE);  // the file stands after record 0
  // Averages records 1 to 3, so each mean is (200 + 300 + 400) / 3 = 300 plus i % 50.
  CALCULATE_RMSTRACE(*st, *ps, win);
  EXPECT_FALSE(ps->RMSFLAG);
  for (int i = 1; i <= 100; ++i)
    ASSERT_DOUBLE_EQ(st->RMSTRACE.SWEEP[static_cast<std::size_t>(i)],
                     (VeskoInput::sample(1, i) + VeskoInput::sample(2, i) + VeskoInput::sample(3, i)) / 3.0);
  auto first = std::make_unique<DATAREA>(st->RMSTRACE);
  // A second call must leave the same means and not add to them.
  CALCULATE_RMSTRACE(*st, *ps, win);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(st->RMSTRACE.SWEEP[static_cast<std::size_t>(i)], first->SWEEP[static_cast<std::size_t>(i)]);
  // The file stood at this record before the pass, which therefore has to restore the position
  // after reading the range.
  READ_VESKO20(*st, 0, 0, st->TRACE);  // the run's first read is StartShot's record
  EXPECT_EQ(st->SSIG.SCAN_SEQ, static_cast<std::uint32_t>(v.s0 + 1));
}

// A range without shots gives no count to divide by; the old values of 3 must be cleared, not left
// standing as a mean.
TEST_F(Exec, MeanTraceOfAnEmptyRangeIsZero) {
  st->shots.StartShot = 5;
  st->shots.EndShot = 4;
  fill(st->RMSTRACE, 10, [](int) { return 3.0; });
  CALCULATE_RMSTRACE(*st, *ps, win);
  EXPECT_EQ(st->RMSTRACE.SWEEP[1], 0.0);
}

TEST_F(Exec, VeskoOutputRowInARunOnly) {
  const auto dir = scratch_dir();
  VeskoInput v(dir, *st);
  const std::string out = (dir / "out.D02").string();
  grid.set_row(1, {"9", "WVSK2", out, "1"});
  st->MEASURING = true;
  // Makes shot 5 the first of the run, so the loop below starts with the shot on which the writer
  // begins its file.
  st->shots.StartShot = 5;
  run(5);
  EXPECT_FALSE(std::filesystem::exists(out));
  st->MEASURING = false;
  for (int sh = 5; sh <= 7; ++sh) run(sh);
  st->OUTFILE.reset();
  const std::string bytes = read_file(out);
  // The file is nothing but whole records, one per shot, with no header in front.
  ASSERT_EQ(bytes.size(), 3u * VESKO20_RECORD_BYTES);
  for (int k = 0; k < 3; ++k) {
    auto rec = std::make_unique<VESKO20TYPE>();
    decode_vesko20(reinterpret_cast<const unsigned char*>(bytes.data()) + k * VESKO20_RECORD_BYTES, *rec);
    // Shots 5, 6 and 7 carry the scan numbers 4, 5 and 6, one below the shot and unrelated to the
    // input's 101 onward.
    EXPECT_EQ(rec->SCAN_SEQ, static_cast<std::uint32_t>(4 + k));
  }
  EXPECT_EQ(st->OUTFILENAME, out);
}

}  // namespace
}  // namespace tarvolin
