// Batch time slices and bottom detection: the slice and the search on a trace, the line texts,
// the curve time that finds its sample again, and whole batches over small SEG-Y files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "formats/position_text.h"
#include "formats/segy_run_io.h"
#include "formats/segy_test_util.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "processing/bottom_detect.h"
#include "processing/curves.h"
#include "processing/processing_state.h"
#include "processing/sample_index.h"
#include "processing/time_slice.h"

namespace tarvolin {
namespace {

using segy_test::put16;
using segy_test::put32;
using segy_test::SegyBytes;
using segy_test::State;
using segy_test::TempDir;

const std::string kFixtures = TARVOLIN_FIXTURES "/segy/";
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A line of IEEE-float traces at DT microseconds; trace i has source position
// (lon0 + i / 100, lat0 + i / 100) degrees (scalar -100).
std::string float_line(const TempDir& dir, const std::string& name, int dt, const std::vector<std::vector<float>>& traces) {
  // Format code 5 of the SEG-Y binary header is 4-byte IEEE float, which is why each sample takes
  // 4 bytes below.
  SegyBytes b(5, dt);
  for (std::size_t i = 0; i < traces.size(); ++i) {
    std::vector<std::uint8_t> d(traces[i].size() * 4);
    for (std::size_t k = 0; k < traces[i].size(); ++k) {
      std::uint32_t u;
      // Copies the bits of the float; a conversion to an integer would store 1.5 as 1.
      std::memcpy(&u, &traces[i][k], 4);
      put32(d, 4 * k, u);
    }
    // The offset is that of the trace header. Counted from zero, byte 70 holds the coordinate
    // scalar, 72 the source X and 76 the source Y. A negative scalar divides, so 1225 with -100
    // reads as 12.25 degrees.
    const std::size_t off = b.add_trace(int(traces[i].size()), dt, d);
    put16(b.bytes, off + 70, -100);
    put32(b.bytes, off + 72, 1225 + long(i));
    put32(b.bytes, off + 76, 4450 + long(i));
  }
  return dir.write(name, b.bytes);
}

std::string read_text(const std::string& path) {
  // Binary mode keeps CR LF as written, so the tests can check the line ends.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The CR LF at the end of the text adds no empty line, and an empty text gives no lines. A last
// line without CR LF is still returned, because substr stops at the end of the text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t e = text.find("\r\n", at);
    out.push_back(text.substr(at, e - at));
    at = e == std::string::npos ? text.size() : e + 2;
  }
  return out;
}

struct Memo {
  std::vector<std::string> lines;
  BatchHooks hooks() {
    BatchHooks h;
    // The hook holds a pointer to this Memo, so the Memo must outlive the batch and must not be
    // moved while the hooks are in use.
    h.memo = [this](const std::string& l) { lines.push_back(l); };
    return h;
  }
  int count(const std::string& l) const { return int(std::count(lines.begin(), lines.end(), l)); }
};

// Nothing but the outputs is left in the folder: no temporary.
std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
  // Directory iteration has no defined order; sorting makes the list comparable.
  std::sort(out.begin(), out.end());
  return out;
}

// --- the slice on one trace -----------------------------------------------------------------

TEST(TimeSliceTrace, MeanOfTheAbsoluteSamplesInsideTheTrace) {
  // Samples count from 1 and the level is the number of samples skipped before the slice: level 50
  // with 3 samples covers 51..53. Each sample starts as minus its own number, so a mean shows
  // which samples were taken and that their absolute values were used.
  auto st = std::make_unique<TraceState>();
  DATAREA& tr = st->TRACE;
  for (int i = 1; i <= 200; ++i) tr.SWEEP[std::size_t(i)] = -i;
  tr.SWEEP[51] = 2, tr.SWEEP[52] = -4, tr.SWEEP[53] = 6;
  tr.SWEEP[150] = kNaN, tr.SWEEP[151] = kInf;
  struct Case {
    int ncamp, level, avg;
    std::optional<double> amp;
  };
  const Case cases[] = {
      {200, 50, 3, 4.0},                          // 2, -4, 6
      {200, 100, 3, 102.0},                       // |101|, |102|, |103|
      {200, 0, 1, 1.0},                           // the first sample
      {200, 198, 3, 199.5},                       // partly past the end: 199 and 200 of 199..201
      {200, 200, 3, std::nullopt},                // wholly past
      {200, 10'000'000, 100'000, std::nullopt},   // far past the buffer
      {200, 148, 4, (149.0 + 0 + 0 + 152.0) / 4}, // NaN and infinity count as 0
      {70000, 65530, 5, 0.0},                     // 65531 and 65532: never past the buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const auto a = slice_amplitude(tr, c.ncamp, {c.level, c.avg});
    // The presence of a value is settled first, as the expected amplitude is dereferenced only
    // when there is one. The divisor counts the samples inside the trace: 199 and 200 give 199.5
    // although three were asked for. NaN and infinity still count in it, so 149, 0, 0 and 152 are
    // divided by 4.
    ASSERT_EQ(a.has_value(), c.amp.has_value());
    if (a) EXPECT_DOUBLE_EQ(*a, *c.amp);
  }
  std::string line;
  append_slice_line(line, 7, -12.25, 44.5, 4.0, "a.sgy");
  EXPECT_EQ(line, "7 -12.25000000 44.50000000 4.0000 a.sgy\r\n");
}

// --- batch time slices -------------------------------------------------------------------------

TEST(TimeSliceBatch, FilesInOrderNumberedFromOneWithTheirMemoLines) {
  TempDir dir;
  const std::string a = float_line(dir, "a.sgy", 1000, {{1, 2, -3}, {4, 5, 6}, {7, 8, -9}});
  std::vector<std::vector<float>> seven;
  for (int i = 0; i < 7; ++i) seven.push_back({float(i), float(-2 * i), 0});
  const std::string b = float_line(dir, "b.seg", 1000, seven);
  const std::string text = kFixtures + "text.sgy";
  State st;
  st->INFILEOPEN = true;  // an input of the main window: closed by the batch
  Memo memo;
  int go_disabled = 0;
  BatchHooks h = memo.hooks();
  h.go_disabled = [&] { ++go_disabled; };
  const std::string out = dir.file("Slice.txt");
  // Level 1 with 2 samples takes samples 2 and 3 of each trace. The first trace of a.sgy gives (2
  // + |-3|) / 2 = 2.5 and the last (8 + |-9|) / 2 = 8.5. Trace i of b.seg, counted from 0, gives
  // (2i + 0) / 2 = i.
  const BatchResult r = run_time_slice(*st, {a, text, b}, out, {1, 2}, h);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(memo.lines, (std::vector<std::string>{"Out File: " + out, "Processing File: a.sgy", "3 3",
                                                  "text.sgy: no trace can be read; the file is skipped.",
                                                  "Processing File: b.seg", "7 7", "Processing Done"}));
  // One call for each file in the list, the skipped one included.
  EXPECT_EQ(go_disabled, 3);
  EXPECT_FALSE(st->INFILEOPEN);
  // The shot number is left at the last trace of the last file.
  EXPECT_EQ(st->SHOTNUM, 7);
  const auto l = lines_of(read_text(out));
  // Three lines from a.sgy and seven from b.seg. The shot number starts again at 1 with each file,
  // so the name at the end of the line tells them apart.
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[0], "1 12.25000000 44.50000000 2.5000 a.sgy");
  EXPECT_EQ(l[2], "3 12.27000000 44.52000000 8.5000 a.sgy");
  EXPECT_EQ(l[3], "1 12.25000000 44.50000000 0.0000 b.seg");
  EXPECT_EQ(l[9], "7 12.31000000 44.56000000 6.0000 b.seg");
  EXPECT_EQ(files_in(dir.file("")), (std::vector<std::string>{"Slice.txt", "a.sgy", "b.seg"}));
}

TEST(TimeSliceBatch, RefusedOrFailedOutputsLeaveTheOldFile) {
  TempDir dir;
  const std::string a = float_line(dir, "a.sgy", 1000, {{1, 2, 3}});
  const std::string out = dir.file("Slice.txt");
  std::ofstream(out) << "old";
  State st;
  Memo memo;
  // The output is one of the inputs.
  BatchResult r = run_time_slice(*st, {a}, dir.file("./a.sgy"), {0, 1}, memo.hooks());
  // The path is spelled differently from the input, so the comparison has to recognise the same
  // file and not just the same text. The refusal comes before the first memo line, and the input
  // is not overwritten.
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("is one of the chosen SEG-Y files"), std::string::npos);
  EXPECT_TRUE(memo.lines.empty());
  // A folder that does not exist.
  r = run_time_slice(*st, {a}, dir.file("none/Slice.txt"), {0, 1}, memo.hooks());
  EXPECT_NE(r.error.find("Cannot create \"" + dir.file("none/Slice.txt") + "\""), std::string::npos) << r.error;
  // No file readable: the old output stays.
  r = run_time_slice(*st, {kFixtures + "text.sgy", kFixtures + "Format6msb.sgy"}, out,
                     {0, 1}, memo.hooks());
  // Skipped files are no error, so the batch ends normally. Because no trace was read, the output
  // is not replaced.
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(read_text(out), "old");
  EXPECT_EQ(memo.count("Format6msb.sgy: no trace can be read; the file is skipped."), 1);
  EXPECT_EQ(memo.lines.back(), "Processing Done");
  EXPECT_EQ(files_in(dir.file("")), (std::vector<std::string>{"Slice.txt", "a.sgy"}));
}

TEST(TimeSliceBatch, SlicesPartlyAndWhollyPastALongTrace) {
  // 60000 samples a trace: the slice at 59998 has two samples in the trace, 65530 none.
  TempDir dir;
  State ref;
  std::vector<double> last2;
  for (int t = 0; t < 3; ++t) {
    ASSERT_TRUE(READ_SEGY(*ref, kFixtures + "long.sgy", 1, 1, 0, 0, true, ref->TRACE));
    ASSERT_EQ(ref->NCAMP, 60000);
    // The expected value comes straight from the reader. Level 59998 with 3 samples asks for
    // 59999..60001, and the trace ends at 60000, so the mean is over two.
    last2.push_back((std::fabs(ref->TRACE.SWEEP[59999]) + std::fabs(ref->TRACE.SWEEP[60000])) / 2);
  }
  for (const int level : {59998, 65530}) {
    State st;
    Memo memo;
    const std::string out = dir.file("long.txt");
    ASSERT_TRUE(run_time_slice(*st, {kFixtures + "long.sgy"}, out, {level, 3}, memo.hooks()).ok());
    const auto l = lines_of(read_text(out));
    if (level == 59998) {
      // The third memo line, after the output and the file name, gives the lines written and then
      // the traces read.
      EXPECT_EQ(memo.lines[2], "3 3");
      ASSERT_EQ(l.size(), 3u);
      for (int t = 0; t < 3; ++t) EXPECT_EQ(GETTOKEN(l[std::size_t(t)], " ", 4), fmt_fixed(last2[std::size_t(t)], 4));
    } else {
      EXPECT_EQ(memo.lines[2], "0 3");
      // Both rounds use the same output name. The traces were read this time, so the three lines
      // of the first round are replaced by an empty file, unlike a batch in which no file can be
      // read.
      EXPECT_TRUE(l.empty());
    }
  }
}

// --- the search on one trace ------------------------------------------------------------------------

TEST(BottomTrace, ThresholdFromTheHalfRange) {
  // The threshold is th percent of half the full range, negated for negative polarity: 32768 / 2 x
  // 50 / 100 = 8192. The halving is not an integer division, as 32767 gives 8191.5.
  struct Case {
    int fullrange;
    double th;
    bool neg;
    double thr;
  };
  for (const Case c : {Case{32768, 50, false, 8192}, Case{32768, 50, true, -8192}, Case{32767, 50, false, 8191.5},
                       Case{32768, 0.1, false, 16.384}, Case{256, 100, false, 128}}) {
    EXPECT_DOUBLE_EQ(bottom_threshold(c.fullrange, c.th, c.neg), c.thr);
  }
}

// The search runs from start + 1 to NCAMP and returns the first sample that reaches the threshold.
// A comparison with NaN is false by itself, but an infinity would pass it, so infinities have to
// be excluded. With -8192 the search passes over the negative infinity at sample 5 and stops at 8.
TEST(BottomTrace, FirstSampleAfterTheStartThatReachesTheThreshold) {
  auto st = std::make_unique<TraceState>();
  DATAREA& tr = st->TRACE;
  const double v[] = {0, 9000, 0, kNaN, kInf, -kInf, 100, 8192, -8192, 9000, 0};  // samples 0..10
  // The array index is the sample number here. Sample 0 is not part of the trace and is not
  // searched.
  for (int i = 0; i <= 10; ++i) tr.SWEEP[std::size_t(i)] = v[i];
  struct Case {
    int ncamp, start;
    double thr;
    std::optional<int> k;
  };
  const Case cases[] = {
      {10, 0, 8192, 1},             // sample 1 itself
      {10, 1, 8192, 7},             // NaN and infinities never reach it; 8192 does
      {10, 1, -8192, 8},            // negative: at or below
      {10, 8, 8192, 9},
      {10, 9, 8192, std::nullopt},  // nothing after the start reaches it
      {8, 7, 9000, std::nullopt},   // the search stays inside NCAMP
      {10, 10, 0, std::nullopt},    // start at the last sample: nothing to search
      {10, 10000, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(find_bottom(tr, c.ncamp, c.start, c.thr), c.k);
  }
}

// S_R is in samples per millisecond, so sample k lies at k / S_R ms. The text is rounded up, never
// to the nearest: sample 1 at 8 per ms is 0.125 and becomes 0.13, as 0.13 x 8 = 1.04 truncates to
// 1. Rounded down, 0.12 x 8 = 0.96 would give sample 0.
TEST(BottomTrace, CurveTimeFindsItsSampleAgain) {
  struct Case {
    int k;
    double s_r;
    const char* text;
  };
  for (const Case c : {Case{800, 10, "80.00"}, Case{1, 8, "0.13"}, Case{2, 8, "0.25"}, Case{3, 8, "0.38"},
                       Case{1, 100, "0.010"}, Case{7, 1000, "0.007"}, Case{1, 0.25, "4.00"}}) {
    std::string s;
    append_curve_time(s, c.k, c.s_r);
    EXPECT_EQ(s, c.text);
  }
  // Every sample of a full trace at the usual intervals: the text is the smallest of its step
  // that a reader truncating t x S_R takes back to the same sample.
  for (const int dt : {1, 10, 20, 40, 50, 100, 125, 250, 333, 1000, 4000}) {
    SCOPED_TRACE(dt);
    // 1000 / dt turns microseconds per sample into samples per millisecond: 125 gives 8.
    const double s_r = 1000.0 / dt;
    std::string s;
    for (int k = 1; k <= MAX_TRACE_SAMPLES; ++k) {
      s.clear();
      append_curve_time(s, k, s_r);
      const int decimals = int(s.size() - s.find('.') - 1);
      // Two decimals are enough below 100 samples per ms, where a sample is longer than a 0.01 ms
      // step; from 100 up three are used. At 1 us one step is exactly one sample and the product
      // may fall just below k in floating point, so a fourth decimal is allowed there.
      ASSERT_EQ(decimals, s_r >= 100 ? (dt == 1 && decimals == 4 ? 4 : 3) : 2) << s;
      const double t = *parse_double(s);
      ASSERT_EQ(trunc_to_int(t * s_r), k) << s;
      // One step less must lead to an earlier sample, which proves that the text is not later than
      // needed. Formatting again removes the noise of the subtraction.
      ASSERT_LT(trunc_to_int(*parse_double(fmt_fixed(t - std::pow(10.0, -decimals), decimals)) * s_r), k) << s;
    }
  }
}

// --- batch bottom detection ----------------------------------------------------------------------

// At 100 us (10 samples per ms), 1500 samples unless shorter: the traces of the cases below.
std::vector<std::vector<float>> bottom_cases() {
  // Vector indices count from 0 and samples from 1, so index 799 is sample 800. The background of
  // 100 is too small to be detected but does enter the means in the table.
  std::vector<std::vector<float>> t(7, std::vector<float>(1500, 100.0f));
  t[0][799] = 9000, t[0][800] = -3000;                                  // sample 800: 80.00 ms
  /* t[1]: nothing reaches the threshold */
  t[2].resize(1000), t[2][999] = 8192;                                  // the last sample
  t[3][1400] = 9000;                                                    // 140.1 ms, past MAXDpt 100
  t[4][599] = std::nanf(""), t[4][600] = INFINITY, t[4][700] = 10000;   // NaN, infinity: sample 701
  t[5][200] = 20000, t[5][600] = 8500;                                  // before the start: sample 601
  t[6].resize(1200), t[6][1197] = 8192, t[6][1198] = -std::nanf("");    // the mean reaches the end
  return t;
}

TEST(BottomBatch, CurveAndTableOfEveryDetectedTrace) {
  TempDir dir;
  const std::string in = float_line(dir, "line.sgy", 100, bottom_cases());
  State st;
  Memo memo;
  int refreshes = 0, go = 0;
  BatchHooks h = memo.hooks();
  h.refresh = [&] { ++refreshes; };
  h.go_disabled = [&] { ++go; };
  BottomSettings s;
  // TWTSpin counts samples: the search begins after sample 500, which leaves out the 20000 at
  // sample 201 of the sixth trace.
  s.TWTSpin = 500;
  s.AVG = 5;
  s.MAXDpt = 100;  // 133.33 ms
  const BatchResult r = run_bottom_detection(*st, {in}, dir.file(""), s, h);
  ASSERT_TRUE(r.ok()) << r.error;
  // Both output names come from the input's name without its folder and extension, one in DGT-MUT
  // and one in REF under the work folder.
  const BottomOutputs o = bottom_outputs(dir.file(""), in);
  EXPECT_EQ(o.mut, dir.file("DGT-MUT/line.MUT"));
  EXPECT_EQ(o.ref, dir.file("REF/line.REF"));
  EXPECT_EQ(memo.lines, (std::vector<std::string>{o.mut + " " + o.ref, "Detection Failed!!!!", "Detection Failed!!!!",
                                                  "File Completed"}));
  // Traces 2 and 4 failed and have no line in either file. The others keep their own numbers, so
  // the numbering has gaps.
  EXPECT_EQ(read_text(o.mut), "1 80.00\r\n3 100.00\r\n5 70.10\r\n6 60.10\r\n7 119.80\r\n");
  // The last column is the mean of the absolute values of up to AVG samples from the detected one
  // on. Trace 1 has (9000 + 3000 + 3 x 100) / 5 = 2460. Trace 7 has three samples left, one of
  // them NaN and counted as 0: (8192 + 0 + 100) / 3 = 2764. Latitude stands before longitude here,
  // the reverse of a slice line.
  EXPECT_EQ(read_text(o.ref),
            "1 0 0 0 0 0 44.50000000 12.25000000 80.00 2460.0000\r\n"
            "3 0 0 0 0 0 44.52000000 12.27000000 100.00 8192.0000\r\n"
            "5 0 0 0 0 0 44.54000000 12.29000000 70.10 2080.0000\r\n"
            "6 0 0 0 0 0 44.55000000 12.30000000 60.10 1780.0000\r\n"
            "7 0 0 0 0 0 44.56000000 12.31000000 119.80 2764.0000\r\n");
  EXPECT_EQ(go, 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(st->SHOTNUM, 7);
  // The last input stays open after this batch, whereas the time slices leave none open.
  EXPECT_TRUE(st->INFILEOPEN);

  // Negative polarity: the first sample at or below -8192.
  std::vector<std::vector<float>> neg(1, std::vector<float>(1500, 0.0f));
  // The positive peak at sample 901 comes first but must not count; sample 1001 gives 100.10 ms.
  neg[0][900] = 9000, neg[0][1000] = -8192;
  const std::string in2 = float_line(dir, "neg.sgy", 100, neg);
  s.negative = true;
  ASSERT_TRUE(run_bottom_detection(*st, {in2}, dir.file(""), s, memo.hooks()).ok());
  EXPECT_EQ(read_text(dir.file("DGT-MUT/neg.MUT")), "1 100.10\r\n");
}

TEST(BottomBatch, EveryTraceWrittenAndEveryHundredthShown) {
  TempDir dir;
  for (const int n : {1, 250}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<float>> t(std::size_t(n), std::vector<float>(20, 0.0f));
    // Index 9 is sample 10, which at 8 samples per ms lies at 1.25 ms.
    for (auto& tr : t) tr[9] = 9000;
    const std::string in = float_line(dir, "n" + std::to_string(n) + ".sgy", 125, t);
    State st;
    Memo memo;
    BottomSettings s;
    s.TWTSpin = 5;
    ASSERT_TRUE(run_bottom_detection(*st, {in}, dir.file(""), s, memo.hooks()).ok());
    const BottomOutputs o = bottom_outputs(dir.file(""), in);
    const auto mut = lines_of(read_text(o.mut));
    ASSERT_EQ(int(mut.size()), n);
    EXPECT_EQ(mut.back(), std::to_string(n) + " 1.25");
    EXPECT_EQ(int(lines_of(read_text(o.ref)).size()), n);
    std::vector<std::string> progress;
    // The five zeros occur in the table lines and not in the other memo lines, so they pick out
    // the progress lines. Their first token is the shot.
    for (const auto& l : memo.lines)
      if (l.find(" 0 0 0 0 0 ") != std::string::npos) progress.push_back(GETTOKEN(l, " ", 1));
    // The memo shows shots 100 and 200 but not the final 250, while both files hold every trace.
    EXPECT_EQ(progress, (n == 1 ? std::vector<std::string>{} : std::vector<std::string>{"100", "200"}));
  }
}

TEST(BottomBatch, AbortBeforeTheNextFileCompletesTheCurrentOne) {
  TempDir dir;
  std::vector<std::string> files;
  for (const char* name : {"a.sgy", "b.sgy", "c.sgy"}) files.push_back(float_line(dir, name, 125, {{0, 9000}}));
  State st;
  st->STOPFLAG = true;  // left from an earlier run: START clears it
  Memo memo;
  BatchHooks h = memo.hooks();
  int pumps = 0;
  // The hook is how a click on Abort gets in while the batch runs. It sets the flag while a.sgy is
  // being processed; the flag takes effect between files, so a.sgy gets both complete outputs and
  // b.sgy is not started.
  h.pump = [&] {
    if (++pumps == 2) st->STOPFLAG = true;  // Abort clicked during the first file
  };
  BottomSettings s;
  s.TWTSpin = 0;
  const BatchResult r = run_bottom_detection(*st, files, dir.file(""), s, h);
  EXPECT_TRUE(r.ok());
  // A stopped batch is no error: ok() stays true and `stopped` alone tells the two endings apart.
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.files_done, 1);
  EXPECT_EQ(memo.lines.back(), "File Completed");
  EXPECT_EQ(files_in(dir.file("DGT-MUT")), std::vector<std::string>{"a.MUT"});
  EXPECT_EQ(files_in(dir.file("REF")), std::vector<std::string>{"a.REF"});
}

TEST(BottomBatch, BadFilesKeepTheirOutputsAndRepeatedNamesAreSkipped) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("DGT-MUT"));
  std::filesystem::create_directories(dir.file("REF"));
  std::filesystem::create_directories(dir.file("other"));
  std::filesystem::copy_file(kFixtures + "text.sgy", dir.file("bad.sgy"));  // headers, no trace
  std::ofstream(dir.file("DGT-MUT/bad.MUT")) << "1 12.345\r\n";  // a hand pick
  std::ofstream(dir.file("REF/bad.REF")) << "old";
  const std::string a = float_line(dir, "a.sgy", 125, {{0, 9000}});
  const std::string a2 = float_line(dir, "other/a.seg", 125, {{0, 0, 9000}});
  const std::vector<std::string> files{a, dir.file("bad.sgy"), a2, dir.file("missing.sgy")};
  // Lists the outputs that a run over these files could replace and that exist now. It is asked
  // before the run, when a.MUT and a.REF have not been written yet.
  EXPECT_EQ(existing_bottom_outputs(dir.file(""), files),
            (std::vector<std::string>{dir.file("DGT-MUT/bad.MUT"), dir.file("REF/bad.REF")}));
  State st;
  Memo memo;
  BottomSettings s;
  s.TWTSpin = 0;
  const BatchResult r = run_bottom_detection(*st, files, dir.file(""), s, memo.hooks());
  ASSERT_TRUE(r.ok());
  // Only a.sgy counts as done. The two unreadable files and the repeated name are skipped without
  // ending the batch.
  EXPECT_EQ(r.files_done, 1);
  EXPECT_EQ(memo.count("bad.sgy: no trace can be read; the file is skipped."), 1);
  EXPECT_EQ(memo.count("a.seg: " + dir.file("DGT-MUT/a.MUT") + " was written by this batch already; the file is skipped."), 1);
  EXPECT_EQ(memo.count("missing.sgy: no trace can be read; the file is skipped."), 1);
  // An unreadable input must not cost the user a curve that already exists, so its outputs are not
  // touched.
  EXPECT_EQ(read_text(dir.file("DGT-MUT/bad.MUT")), "1 12.345\r\n");
  EXPECT_EQ(read_text(dir.file("REF/bad.REF")), "old");
  // Sample 2 at 8 per ms is 0.25, the pick of a.sgy. The file of the same name in the other folder
  // has its peak at sample 3 and would have left 0.38.
  EXPECT_EQ(read_text(dir.file("DGT-MUT/a.MUT")), "1 0.25\r\n");
  EXPECT_EQ(files_in(dir.file("DGT-MUT")), (std::vector<std::string>{"a.MUT", "bad.MUT"}));
}

TEST(BottomBatch, AnOutputThatCannotBeWrittenEndsTheBatch) {
  TempDir dir;
  const std::string a = float_line(dir, "a.sgy", 125, {{0, 9000}});
  const std::string b = float_line(dir, "b.sgy", 125, {{0, 9000}});
  // A plain file takes the name of the folder, so the folder cannot be created. This is found
  // before the first input is announced, and the memo stays empty.
  std::ofstream(dir.file("REF")) << "a file, not a folder";
  State st;
  Memo memo;
  BatchResult r = run_bottom_detection(*st, {a, b}, dir.file(""), BottomSettings{}, memo.hooks());
  EXPECT_NE(r.error.find("Cannot create the folder \"" + dir.file("REF") + "\""), std::string::npos) << r.error;
  EXPECT_TRUE(memo.lines.empty());
  // A folder without write permission (unless the tests run as root, who may write anyway).
  std::filesystem::remove(dir.file("REF"));
  std::filesystem::create_directories(dir.file("REF"));
  std::filesystem::permissions(dir.file("REF"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Whether a file can be created here decides if the check makes sense: where the permissions do
  // not bind, the probe opens and the block is left out.
  std::ofstream probe(dir.file("REF/probe"));
  if (!probe) {
    BottomSettings s;
    s.TWTSpin = 0;
    r = run_bottom_detection(*st, {a, b}, dir.file(""), s, memo.hooks());
    EXPECT_NE(r.error.find("Cannot create \"" + dir.file("REF/a.REF") + "\""), std::string::npos) << r.error;
    EXPECT_EQ(memo.count("File Completed"), 0);
    // The curve and the table belong together: when the table cannot be created, no curve is left
    // behind either.
    EXPECT_TRUE(files_in(dir.file("DGT-MUT")).empty());
  }
  // Entries of a folder cannot be deleted without write permission on it, so it is given back
  // before the end.
  std::filesystem::permissions(dir.file("REF"), std::filesystem::perms::owner_all);
}

TEST(BatchFiles, ATraceThatCannotBeReadEndsItsFile) {
  // The file loses its tail while the batch reads it: the traces before stay, no line comes from
  // a trace that was not read, and the batch goes on with the next file.
  TempDir dir;
  std::vector<std::vector<float>> t(300, std::vector<float>(2000, 0.0f));
  for (auto& tr : t) tr[99] = 9000;
  std::string a;
  const std::string b = float_line(dir, "b.sgy", 125, {{0, 9000}});
  // The memo hook serves as the moment to cut, because the batch announces a file once it has
  // begun with it. Later lines that name the file cut it to the same size again, which changes
  // nothing. The size is 3600 bytes of file headers plus ten traces, each of 240 header bytes and
  // 2000 x 4 = 8000 data bytes.
  const auto cut = [&](const std::string& line) {
    if (line.find("a.sgy") != std::string::npos || line.find("a.MUT") != std::string::npos)
      std::filesystem::resize_file(a, 3600 + 10 * (240 + 8000));
  };
  for (const bool slice : {true, false}) {
    SCOPED_TRACE(slice);
    State st;
    Memo memo;
    BatchHooks h = memo.hooks();
    h.memo = [&](const std::string& l) {
      memo.lines.push_back(l);
      cut(l);
    };
    // Written anew in each round, since the round before cut it short.
    a = float_line(dir, "a.sgy", 125, t);
    BatchResult r;
    std::string out;
    if (slice) {
      out = dir.file("Slice.txt");
      r = run_time_slice(*st, {a, b}, out, {99, 1}, h);
    } else {
      BottomSettings s;
      s.TWTSpin = 0;
      r = run_bottom_detection(*st, {a, b}, dir.file(""), s, h);
      out = dir.file("DGT-MUT/a.MUT");
    }
    ASSERT_TRUE(r.ok()) << r.error;
    // A file that ends early still counts as done.
    EXPECT_EQ(r.files_done, 2);
    const auto lines = lines_of(read_text(out));
    // Ten traces remain whole after the cut. More may have been read if their data was already
    // buffered, so the tests below take the number from the output and only require it to be under
    // 300.
    ASSERT_GE(lines.size(), 10u);
    const int read = int(slice ? std::count_if(lines.begin(), lines.end(),
                                               [](const std::string& l) { return l.find("a.sgy") != std::string::npos; })
                               : lines.size());
    EXPECT_LT(read, 300);
    // The peak is sample 100: level 99 with one sample gives its amplitude 9000, and 100 / 8 =
    // 12.50 is its time in ms. A trace that was not read would show up here with other values.
    for (int i = 0; i < read; ++i) EXPECT_EQ(GETTOKEN(lines[std::size_t(i)], " ", slice ? 4 : 2), slice ? "9000.0000" : "12.50");
    // The message names the first trace that failed, one after the last line written.
    EXPECT_EQ(memo.count("a.sgy: trace " + std::to_string(read + 1) + " cannot be read; the file ends there."), 1);
    EXPECT_EQ(memo.count(slice ? "300 300" : "File Completed"), slice ? 0 : 1);  // b's
  }
}

TEST(BottomBatch, CurveFileGivesBackEveryDetectedSample) {
  // The .MUT read by the curve loader: trunc(time x S_R) is the detected sample, for every trace.
  for (const int dt : {125, 40, 20}) {
    SCOPED_TRACE(dt);
    TempDir dir;
    std::vector<std::vector<float>> t(300, std::vector<float>(4000, 0.0f));
    std::vector<int> k(300);
    for (int i = 0; i < 300; ++i) {
      // The picks spread over samples 11..3999 and all differ. The first, 11, is the earliest that
      // can be found with TWTSpin 10 at each of the three intervals.
      k[std::size_t(i)] = 11 + (i * 37) % 3989;
      t[std::size_t(i)][std::size_t(k[std::size_t(i)] - 1)] = 9000;
    }
    const std::string in = float_line(dir, "l.sgy", dt, t);
    State st;
    Memo memo;
    BottomSettings s;
    s.TWTSpin = 10;
    // Set high so that no pick is rejected as too late; at 125 us the last possible one lies near
    // 500 ms.
    s.MAXDpt = 10000;
    ASSERT_TRUE(run_bottom_detection(*st, {in}, dir.file(""), s, memo.hooks()).ok());
    auto ps = std::make_unique<ProcessingState>();
    // Loads the file as curve 2, and MUTEARRAY then gives its time in ms for each shot. Truncating
    // time x samples per ms must return the very sample, which is why the batch rounds its times
    // up.
    INIT_MUTE_ARRAY(*st, *ps, 2, dir.file("DGT-MUT/l.MUT"));
    for (int sh = 1; sh <= 300; ++sh)
      ASSERT_EQ(trunc_to_int(st->MUTEARRAY(sh, 2) * (1000.0 / dt)), k[std::size_t(sh - 1)]) << sh;
  }
}

}  // namespace
}  // namespace tarvolin
