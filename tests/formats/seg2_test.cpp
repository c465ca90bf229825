// SEG-2 shot records: the two real records against their independent reader's values, every
// data format code in both byte orders, the descriptor strings, and hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "formats/errors.h"
#include "formats/seg2.h"
#include "formats/segy_test_util.h"
#include "formats/seg2_writer.h"
#include "formats/trace_state.h"

using namespace tarvolin;
using seg2_writer::File;
using seg2_writer::Trace;

namespace {

// TARVOLIN_FIXTURES comes from the build. DIR has to stay above THREE and ONE, because objects in
// one source file are initialised in the order they are written.
const std::string DIR = std::string(TARVOLIN_FIXTURES) + "/seg2/";
const std::string THREE = DIR + "20130107_103041000.CET.3c.cont.0.seg2";
const std::string ONE = DIR + "20180307_031245000.0.seg2";

// Collects the leading numbers of each line and stops at the first word that is not one. A line
// with no leading number is dropped, so headings vanish. A file that cannot be opened gives an
// empty result, which is why callers assert the row count before indexing.
std::vector<std::vector<double>> read_dat(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::vector<double> r;
    for (double v; ls >> v;) r.push_back(v);
    if (!r.empty()) rows.push_back(r);
  }
  return rows;
}

// The full sequence of a read: the open sets TOTAL_TRACES, which bounds the loop, and traces count
// from 1. An open that throws leaves before any trace is read.
void read_all_traces(TraceState& st, const std::string& path) {
  OPEN_SEG2_IN(st, path);
  for (int k = 1; k <= st.seg2.TOTAL_TRACES; ++k) READ_SEG2_TRACE(st, k);
  CLOSE_SEG2_IN(st);
}

// Reads a record written by the test writer; returns the state.
std::unique_ptr<TraceState> read_written(const File& f) {
  // The file is read and closed before dir goes out of scope, so the returned state no longer
  // needs it.
  segy_test::TempDir dir;
  const std::string p = dir.write("t.sg2", f.bytes());
  auto st = std::make_unique<TraceState>();
  read_all_traces(*st, p);
  return st;
}

}  // namespace

TEST(Seg2Fixtures, ThreeChannelCode2RecordMatchesItsIndependentReading) {
  auto st = std::make_unique<TraceState>();
  OPEN_SEG2_IN(*st, THREE);
  // A reference, not a copy: each READ_SEG2_TRACE below changes what s shows, so the checks in the
  // loop see the trace just read.
  const Seg2State& s = st->seg2;
  // BE is true for a file in little-endian order, whatever its name suggests.
  // EveryCodeInBothByteOrders checks it against the writer's little flag.
  EXPECT_TRUE(s.BE);
  EXPECT_EQ(s.M, 1024);
  EXPECT_EQ(s.TOTAL_TRACES, 3);
  EXPECT_EQ(s.PUNTA_A_TRACCIA[1], 2080u);
  // Each pointer is the one before plus descriptor and data block: 2080 + 1056 + 8000 = 11136. The
  // 8000 bytes are 2000 samples of 4 bytes each.
  EXPECT_EQ(s.PUNTA_A_TRACCIA[2], 11136u);
  EXPECT_EQ(s.PUNTA_A_TRACCIA[3], 20192u);
  for (int k = 1; k <= 3; ++k) {
    READ_SEG2_TRACE(*st, k);
    EXPECT_EQ(s.TRACE_DESCRIPTOR_SIZE, 1056);
    EXPECT_EQ(s.DATA_BLOCK_SIZE, 8000u);
    EXPECT_EQ(s.SAMPLES_PER_TRACE, 2000);
    EXPECT_EQ(s.codes[std::size_t(k)], 2);
    EXPECT_EQ(s.TABLABEL[std::size_t(k)], k);
    EXPECT_EQ(s.CHANNEL_NUMBER, k);
  }
  CLOSE_SEG2_IN(*st);
  EXPECT_DOUBLE_EQ(s.SAMPLE_INTERVAL, 0.001);
  EXPECT_DOUBLE_EQ(s.SWEEP_LENGTH, 2.0);
  EXPECT_EQ(s.DELAY, 0.0);
  const DATA_ARRAY& g = st->SIGNAL;
  // Listed as channel, then sample. SIGNAL is indexed the other way round, sample first, and both
  // of its indexes count from 1.
  const double first[3][3] = {{-11, -13, -22}, {-11, 1, 0}, {-4, -3, 0}};
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g[i + 1][c + 1], first[c][i]) << c << " " << i;
  const double factor[3] = {2.17378e-05, 2.19941e-05, 2.14815e-05};
  const auto dat = read_dat(DIR + "20130107_103041000.CET.3c.cont.0.DAT");
  ASSERT_EQ(dat.size(), 2000u);
  // The text file holds scaled values. Dividing by the channel's factor times 1000 gives back the
  // stored integer, and nearbyint removes what the limited number of printed digits left over.
  for (int i = 0; i < 2000; ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_EQ(g[i + 1][c + 1], std::nearbyint(dat[std::size_t(i)][std::size_t(c)] / (factor[c] * 1000)))
          << "sample " << i + 1 << " channel " << c + 1;
  EXPECT_EQ(g[2001][1], 0.0);
}

TEST(Seg2Fixtures, OneChannelCode3RecordReadsOnesComplementMantissas) {
  auto st = std::make_unique<TraceState>();
  read_all_traces(*st, ONE);
  const Seg2State& s = st->seg2;
  EXPECT_EQ(s.TOTAL_TRACES, 1);
  EXPECT_EQ(s.codes[1], 3);
  EXPECT_EQ(s.SAMPLES_PER_TRACE, 2048);
  EXPECT_DOUBLE_EQ(s.SAMPLE_INTERVAL, 0.000125);
  EXPECT_DOUBLE_EQ(s.SWEEP_LENGTH, 0.256);
  EXPECT_DOUBLE_EQ(s.DELAY, -0.010);
  const DATA_ARRAY& g = st->SIGNAL;
  EXPECT_EQ(g[1][1], -20);
  EXPECT_EQ(g[2][1], -22);
  EXPECT_EQ(g[3][1], -27);
  EXPECT_EQ(g[4][1], -32);
  EXPECT_EQ(g[185][1], 26662);
  EXPECT_EQ(g[186][1], 29707);
  EXPECT_EQ(g[187][1], 32862);
  EXPECT_EQ(g[188][1], 36144);
  int at = 0;
  double mn = 0;
  // The assignment inside the index notes the position while the value is fetched. The strict
  // comparison keeps the first of equal minima. The expected -388384 is beyond a 15-bit magnitude
  // times 8, so this sample also proves that exponents of 4 or more are applied.
  for (int i = 1; i <= 2048; ++i)
    if (g[i][1] < mn) mn = g[at = i][1];
  EXPECT_EQ(mn, -388384);
  EXPECT_EQ(at, 384);
  const auto dat = read_dat(DIR + "20180307_031245000.0.DAT");
  ASSERT_EQ(dat.size(), 2048u);
  int negatives = 0;
  for (int i = 0; i < 2048; ++i) {
    ASSERT_EQ(g[i + 1][1], std::nearbyint(dat[std::size_t(i)][0] / 0.001199)) << "sample " << i + 1;
    // The comparison adds 1 for each negative sample. Reading mantissas as two's complement would
    // spoil just the negative ones, so the count below makes sure that the record has plenty of
    // them.
    negatives += g[i + 1][1] < 0;
  }
  EXPECT_GT(negatives, 1000);
}

TEST(Seg2Fixtures, EachOpenResetsTheChannelValuesAndShortTracesZeroTheRest) {
  auto st = std::make_unique<TraceState>();
  // ONE leaves a delay of -0.010 behind. If the next open did not reset it, THREE would report
  // that delay as its own.
  read_all_traces(*st, ONE);
  ASSERT_DOUBLE_EQ(st->seg2.DELAY, -0.010);
  read_all_traces(*st, THREE);
  EXPECT_EQ(st->seg2.DELAY, 0.0);
  // A 10-sample trace written over channel 1's 2000 samples leaves zeros after it.
  File f;
  f.traces.push_back(seg2_writer::trace(1, f.code1({5, 5, 5, 5, 5, 5, 5, 5, 5, 5})));
  segy_test::TempDir dir;
  OPEN_SEG2_IN(*st, dir.write("short.sg2", f.bytes()));
  // Starting values set by the open, seen before any trace is read. THREE had left an interval of
  // 0.001 and channel number 3.
  EXPECT_EQ(st->seg2.SAMPLE_INTERVAL, 0.000125);
  EXPECT_EQ(st->seg2.CHANNEL_NUMBER, 1);
  READ_SEG2_TRACE(*st, 1);
  EXPECT_EQ(st->SIGNAL[10][1], 5);
  // Clearing reaches over all the samples the longer trace had left, while the open itself clears
  // no samples. That is why channel 2 below still holds the older record.
  for (int i = 11; i <= 2000; ++i) ASSERT_EQ(st->SIGNAL[i][1], 0.0) << i;
  EXPECT_EQ(st->SIGNAL[2][2], 1);  // channel 2 keeps the older record's samples
  EXPECT_EQ(st->seg2.TRACE_SAMPLES[1], 10);
  EXPECT_EQ(st->seg2.TRACE_SAMPLES[2], 2000);
}

TEST(Seg2Codes, EveryCodeInBothByteOrders) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (bool little : {true, false}) {
    SCOPED_TRACE(little ? "little-endian" : "big-endian");
    File f;
    // Set before f encodes any samples, so that headers and data agree on the byte order.
    f.little = little;
    f.traces.push_back(seg2_writer::trace(1, f.code1({-1, 32767, -32768, 0, 7})));
    f.traces.push_back(seg2_writer::trace(2, f.code2({-1, 2147483647, -2147483648LL, 123456})));
    // Groups: exponents 0,1,2,3 on mantissas 100; FFEB (-20) with exponents 0 and 2; FFFF (0);
    // 7FFF with 15; then 5 samples, the last group used in part.
    f.traces.push_back(seg2_writer::trace(3,
                        f.code3({0x3210, 0xF002, 0x0001},
                                {100, 100, 100, 100, 0xFFEB, 0xFFEB, 0xFFFF, 0x7FFF, 0x8000, 9, 9, 9}),
                        {}));
    // Three groups of four mantissas are written, but the trace claims 9 samples. Just the first
    // sample of the last group counts.
    f.traces.back().samples = 9;
    f.traces.push_back(seg2_writer::trace(4, f.code4({1.5f, -2.25f, float(inf), float(nan)})));
    f.traces.push_back(seg2_writer::trace(5, f.code5({1e300, -0.125, -inf, nan})));
    auto st = read_written(f);
    const DATA_ARRAY& g = st->SIGNAL;
    EXPECT_EQ(st->seg2.BE, little);
    const double c1[] = {-1, 32767, -32768, 0, 7};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g[i + 1][1], c1[i]);
    const double c2[] = {-1, 2147483647, -2147483648.0, 123456};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i + 1][2], c2[i]);
    // The lowest four bits of an exponent word belong to the group's first sample: F002 gives 2,
    // 0, 0, 15. FFEB is -20 in ones' complement, so it yields -80 and -20. 7FFF with exponent 15
    // is 32767 * 32768 = 1073709056, and 8000 with exponent 1 is -32767 * 2.
    const double c3[] = {100, 200, 400, 800, -80, -20, 0, 1073709056, -32767 * 2.0};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(g[i + 1][3], c3[i]) << i;
    EXPECT_EQ(g[10][3], 0.0);  // past the 9 samples of the part-used group
    // Infinity and NaN are stored as 0, so they cannot spread into later arithmetic on the
    // samples.
    const double c4[] = {1.5, -2.25, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i + 1][4], c4[i]);
    const double c5[] = {1e300, -0.125, 0, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g[i + 1][5], c5[i]);
  }
}

TEST(Seg2Codes, LittleEndian24TracesAndTheLargestTrace) {
  File f;
  for (int k = 0; k < 24; ++k) f.traces.push_back(seg2_writer::trace(1, f.code1({k})));
  segy_test::TempDir dir;
  auto st = std::make_unique<TraceState>();
  const std::vector<std::uint8_t> b = f.bytes();
  // The identifier 3A55 with its low byte first, which marks a little-endian file. Checking it
  // here confirms what the writer produced before the reader is judged on it.
  ASSERT_EQ(b[0], 0x55);
  ASSERT_EQ(b[1], 0x3A);
  OPEN_SEG2_IN(*st, dir.write("24.sg2", b));
  EXPECT_TRUE(st->seg2.BE);
  EXPECT_EQ(st->seg2.TOTAL_TRACES, 24);
  for (int k = 1; k <= 24; ++k) EXPECT_GT(st->seg2.PUNTA_A_TRACCIA[std::size_t(k)], 0u);

  // 32,766 code-2 samples: more bytes than the fixed trace buffer of the original layout.
  File big;
  big.little = false;
  // The longest trace accepted; one sample more is refused in Seg2Hostile. At 4 bytes each it
  // needs 131,064 bytes. Each value encodes its index, so a lost or shifted sample shows at the
  // ends.
  std::vector<long long> v(32766);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = (long long)i - 16000;
  big.traces.push_back(seg2_writer::trace(2, big.code2(v)));
  auto sb = read_written(big);
  EXPECT_EQ(sb->SIGNAL[1][1], -16000);
  EXPECT_EQ(sb->SIGNAL[32766][1], 32765 - 16000);
  EXPECT_GT(sb->seg2.BUFFER_TRACCIA.size(), std::size_t(MAXBYTE + 1));
}

TEST(Seg2Strings, KeywordsValuesAndTheWalk) {
  using Raw = std::vector<std::pair<int, std::string>>;  // written offset, then the bytes
  // strings are laid out by the writer, while raw sets each offset word by hand to break the
  // chain. The last three fields are the values expected after the read: 1, 0.000125 and 0 where
  // no usable keyword was found.
  struct Case {
    const char* what;
    std::vector<std::string> strings;
    Raw raw;
    int label;
    double interval;
    double delay;
  };
  using namespace std::string_literals;
  // In the raw cases an offset counts its own 2 bytes: "DELAY 1" with its zero byte takes 8, so 10
  // is a correct step. The s suffix keeps that zero byte in the string. In "overrunning" the
  // second offset of 200 leads out of the descriptor, so the delay stays 1. In "no terminator to
  // the end", 12 = 2 + 10 and the value ends where the descriptor does.
  const Case cases[] = {
      {"channel number", {"CHANNEL_NUMBER 12"}, {}, 12, 0.000125, 0},
      {"interval and delay", {"SAMPLE_INTERVAL 0.00025", "DELAY -0.5"}, {}, 1, 0.00025, -0.5},
      {"not a number", {"SAMPLE_INTERVAL abc", "CHANNEL_NUMBER x1", "DELAY 1,5"}, {}, 1, 0.000125, 0},
      {"not finite", {"SAMPLE_INTERVAL inf", "DELAY nan"}, {}, 1, 0.000125, 0},
      {"interval not above 0", {"SAMPLE_INTERVAL 0"}, {}, 1, 0.000125, 0},
      {"negative interval", {"SAMPLE_INTERVAL -0.001"}, {}, 1, 0.000125, 0},
      {"keyword only as first word", {"NOTE CHANNEL_NUMBER 9", "XDELAY 3", "CHANNEL_NUMBERS 4"}, {}, 1, 0.000125, 0},
      {"leading blanks", {"  CHANNEL_NUMBER   7  "}, {}, 7, 0.000125, 0},
      // Offsets 0, 1 and 2 end the walk; the string after them is never read.
      {"offset 0", {}, Raw{{0, ""}, {10, "DELAY 1\0"s}}, 1, 0.000125, 0},
      {"offset 1", {}, Raw{{1, ""}, {10, "DELAY 1\0"s}}, 1, 0.000125, 0},
      {"offset 2", {}, Raw{{2, ""}, {10, "DELAY 1\0"s}}, 1, 0.000125, 0},
      {"overrunning", {}, Raw{{10, "DELAY 1\0"s}, {200, "DELAY 2\0"s}}, 1, 0.000125, 1},
      {"no terminator to the end", {}, Raw{{12, "DELAY 0.55"}}, 1, 0.000125, 0.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool little : {true, false}) {
      File f;
      f.little = little;
      Trace t = seg2_writer::trace(1, f.code1(std::vector<int>(2000, 1)), c.strings);
      for (const auto& [n, text] : c.raw) {
        // Taken before the offset word is added, so the word goes to the current end and its text
        // follows directly.
        const std::size_t at = t.raw_strings.size();
        f.put16(t.raw_strings, at, std::uint32_t(n));
        t.raw_strings.insert(t.raw_strings.end(), text.begin(), text.end());
      }
      // The raw strings exactly fill the descriptor: a string may not reach past it.
      if (!c.raw.empty()) t.descriptor_size = 32 + (long long)t.raw_strings.size();
      f.traces.push_back(t);
      auto st = read_written(f);
      EXPECT_EQ(st->seg2.TABLABEL[1], c.label);
      EXPECT_DOUBLE_EQ(st->seg2.SAMPLE_INTERVAL, c.interval);
      EXPECT_DOUBLE_EQ(st->seg2.DELAY, c.delay);
      EXPECT_DOUBLE_EQ(st->seg2.SWEEP_LENGTH, 2000 * c.interval);
      // The last sample proves that the data block was still found behind a descriptor of unusual
      // length.
      EXPECT_EQ(st->SIGNAL[2000][1], 1);
    }
  }
}

TEST(Seg2Strings, ValuesCarryToLaterTracesAndUnlabelledTracesTakeTheirIndex) {
  File f;
  f.traces.push_back(seg2_writer::trace(1, f.code1({1}), {"CHANNEL_NUMBER 40", "SAMPLE_INTERVAL 0.002", "DELAY 0.1"}));
  f.traces.push_back(seg2_writer::trace(1, f.code1({1}), {"STATION_CODE A"}));
  auto st = read_written(f);
  EXPECT_EQ(st->seg2.TABLABEL[1], 40);
  // Interval and delay carry over from trace 1, but the label does not: trace 2 takes its index 2,
  // although CHANNEL_NUMBER still holds 40.
  EXPECT_EQ(st->seg2.TABLABEL[2], 2);
  EXPECT_EQ(st->seg2.CHANNEL_NUMBER, 40);
  EXPECT_DOUBLE_EQ(st->seg2.SAMPLE_INTERVAL, 0.002);
  EXPECT_DOUBLE_EQ(st->seg2.TRACE_DELAY[2], 0.1);
}

namespace {

// The old record's marks: the 3-channel fixture as read.
void expect_three_channel_record_kept(const TraceState& st) {
  // Samples from all three channels are checked along with header values, so a refused open that
  // had already replaced part of the state would show.
  EXPECT_EQ(st.seg2.TOTAL_TRACES, 3);
  EXPECT_TRUE(st.seg2.BE);
  EXPECT_EQ(st.seg2.TABLABEL[3], 3);
  EXPECT_EQ(st.SIGNAL[1][1], -11);
  EXPECT_EQ(st.SIGNAL[2][2], 1);
  EXPECT_EQ(st.SIGNAL[1][3], -4);
  EXPECT_DOUBLE_EQ(st.seg2.SAMPLE_INTERVAL, 0.001);
}

}  // namespace

TEST(Seg2Hostile, RefusalsNameFileAndTraceAndKeepTheOldRecord) {
  // Adds one valid trace of four 2-byte samples, a data block of 8 bytes, which each case then
  // damages. Its interval of 0.5 differs from the old record's 0.001, so a value leaking from a
  // refused file is noticed.
  const auto good = [](File& f) { f.traces.push_back(seg2_writer::trace(1, f.code1({1, 2, 3, 4}), {"SAMPLE_INTERVAL 0.5"})); };
  struct Case {
    const char* what;
    std::function<void(File&)> make;
    const char* message;
  };
  // Several cases sit right at a limit: a data block of 9 bytes where 8 exist, 5 samples that need
  // 10 bytes, and 4 bytes of pointers for two traces that need 8. The pointer 4294967290 would
  // wrap to a small number if a descriptor's length were added in 32 bits. FFFFFFFF as a sample
  // count is -1 when signed.
  const Case cases[] = {
      {"block id", [&](File& f) { good(f); f.id = 0x3A56; }, "no block identifier"},
      {"block id bytes 55 55", [&](File& f) { good(f); f.id = 0x5555; }, "no block identifier"},
      {"no traces", [&](File& f) { good(f); f.n_override = 0; }, "0 traces"},
      {"73 traces", [&](File& f) { for (int i = 0; i < 73; ++i) good(f); }, "73 traces"},
      {"pointer block too small", [&](File& f) { good(f); good(f); f.m_override = 4; }, "pointer sub-block"},
      {"pointer past the end", [&](File& f) { good(f); f.pointer_override = {1000000}; }, "trace 1: descriptor at byte"},
      {"pointer near 4 GB", [&](File& f) { good(f); f.pointer_override = {4294967290LL}; }, "past the end"},
      {"trace id", [&](File& f) { good(f); good(f); f.traces[1].id = 0x2244; }, "trace 2: no trace descriptor identifier"},
      {"descriptor below 32", [&](File& f) { good(f); good(f); f.traces[0].descriptor_size = 16; }, "descriptor of 16 bytes"},
      {"descriptor past the end", [&](File& f) { good(f); f.traces[0].descriptor_size = 60000; f.cut = 200; }, "data block past the end"},
      {"data block past the end", [&](File& f) { good(f); f.traces[0].data_block_size = 9; }, "data block past the end"},
      {"data block too small", [&](File& f) { good(f); f.traces[0].samples = 5; }, "data block of 8 bytes for 5"},
      {"32,767 samples", [&](File& f) { good(f); f.traces[0].samples = 32767; }, "32767 samples"},
      {"negative samples", [&](File& f) { good(f); f.traces[0].samples = 0xFFFFFFFFLL; }, "samples (at most"},
      {"code 0", [&](File& f) { good(f); f.traces[0].code = 0; }, "data format code 0"},
      {"code 6", [&](File& f) { good(f); f.traces[0].code = 6; }, "data format code 6"},
      {"huge data block", [&](File& f) { good(f); f.traces[0].data_block_size = 0xFFFFFFFFLL; }, "past the end"},
  };
  segy_test::TempDir dir;
  auto st = std::make_unique<TraceState>();
  // Loaded once and shared by all cases, so damage done by any refusal stays visible in the checks
  // that follow.
  read_all_traces(*st, THREE);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File f;
    c.make(f);
    const std::string p = dir.write("bad.sg2", f.bytes());
    try {
      // Refusal has to come from the open, before a trace is read. Cases with a sound first trace
      // and a bad second one therefore require it to examine all the descriptors.
      OPEN_SEG2_IN(*st, p);
      ADD_FAILURE() << "opened";
    } catch (const TarvolinError& e) {
      EXPECT_NE(std::string(e.what()).find("SEG-2 file bad.sg2"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    expect_three_channel_record_kept(*st);
  }
  EXPECT_THROW(OPEN_SEG2_IN(*st, dir.file("missing.sg2")), TarvolinError);
  expect_three_channel_record_kept(*st);
}

TEST(Seg2Hostile, EveryCutOfTheThreeChannelRecordIsRefused) {
  segy_test::TempDir dir;
  const std::string p = dir.file("cut.seg2");
  std::filesystem::copy_file(THREE, p);
  // copy_file carries the permissions over, so a read-only fixture gives a read-only copy, which
  // resize_file could not shorten.
  std::filesystem::permissions(p, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  auto st = std::make_unique<TraceState>();
  read_all_traces(*st, THREE);
  const auto size = std::filesystem::file_size(p);
  // The test comes before the decrement, so n runs from size - 1 down to 0 and the unsigned value
  // ends the loop correctly. The order must be downward: each step removes one more byte, whereas
  // growing the file again would add zeros instead of the original bytes.
  for (auto n = size; n-- > 0;) {
    std::filesystem::resize_file(p, n);
    EXPECT_THROW(OPEN_SEG2_IN(*st, p), TarvolinError) << "cut at " << n;
    // The kept record is compared at multiples of 997, 0 among them. Damage from a cut in between
    // would still be there at the next comparison.
    if (n % 997 == 0) expect_three_channel_record_kept(*st);
  }
  expect_three_channel_record_kept(*st);
}
