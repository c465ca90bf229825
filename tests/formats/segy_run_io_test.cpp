// The SEG-Y input and output of a run: READ_SEGY state and logs, WRITE_SEGY headers, samples,
// outputs per path, refusals, and round trips through both.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cmath>
#include <filesystem>

#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"
#include "segy_test_util.h"

using namespace tarvolin;
using segy_test::put16;
using segy_test::put32;
using segy_test::SegyBytes;
using segy_test::State;
using segy_test::TempDir;

namespace {

// Log lines expected when a reel with a 125 us interval, 3 samples per trace and format 3 is
// opened. The column padding is part of the comparison, since the whole log is compared line by
// line.
const std::vector<std::string> kReelLines125 = {
    "                                      sample_interval = 125",
    "                     number_of_data_traces_per_record = 1",
    "       number_of_samples_per_data_trace_for_this_reel = 3",
    "  data_sample_format_code (1=IBM32, 2=INT32, 3=INT16) = 3",
};

// Five format-3 traces of 3 samples at 125 us: trace t holds t*10, t*10+1, t*10+2, record 100+t,
// delay 40 ms, time 2005/100 7:30:t, source in arc-seconds (units 2, scalar -1000).
std::string five_traces(const TempDir& dir) {
  SegyBytes b(3, 125, 3);
  // SegyBytes leaves this field at zero, and the expected log reports one data trace per record,
  // so it is set here.
  put16(b.bytes, 3212, 1);
  for (int t = 1; t <= 5; ++t) {
    // Start of this trace's header, to which the offsets below are added. A trace takes 240 + 3 *
    // 2 = 246 bytes, so the first header is at 3600 and the second at 3846.
    const std::size_t o = b.add_int16_trace({t * 10, t * 10 + 1, t * 10 + 2}, 125);
    put32(b.bytes, o + 0, t);
    put32(b.bytes, o + 4, t);
    put32(b.bytes, o + 8, 100 + t);
    // A negative scalar divides: 44100000 / 1000 = 44100 arc-seconds, and 44100 / 3600 = 12.25
    // degrees.
    put16(b.bytes, o + 70, -1000);
    put16(b.bytes, o + 88, 2);
    // Trace 2 keeps a zero source position so that a reader has to fall back to the receiver
    // coordinates, which are set for every trace.
    if (t != 2) {
      put32(b.bytes, o + 72, 44100000);   // 12.25 degrees east
      put32(b.bytes, o + 76, 160200000);  // 44.5 degrees north
    }
    put32(b.bytes, o + 80, 3600000);  // receiver: 1 degree east
    put32(b.bytes, o + 84, 7200000);  // 2 degrees north
    put16(b.bytes, o + 108, 40);
    put16(b.bytes, o + 156, 2005);
    put16(b.bytes, o + 158, 100);
    put16(b.bytes, o + 160, 7);
    put16(b.bytes, o + 162, 30);
    put16(b.bytes, o + 164, t);
  }
  return dir.write("five.sgy", b.bytes);
}

}  // namespace

// Three reads in a row on one state, each moving one trace on. The expected values show how header
// fields, edit options and the keep-position flag turn into shared state.
TEST(SegyRead, FirstTraceStateLogAndPosition) {
  TempDir dir;
  const std::string path = five_traces(dir);
  State st;
  st->SEGY_OPTIONS.ADD = 1;
  st->SEGY_OPTIONS.MUL = 2;
  st->SEGY_OPTIONS.YEditScaler = 1;
  // Flips the sign of the longitude: the file's 12.25 becomes -12.25 in LONGITUDE and the position
  // text, while the header's whole-degree SOURCE_LONG stays 12.
  st->SEGY_OPTIONS.Xeditscaler = -1;
  st->TRACE.SWEEP[4] = 99;  // beyond the trace: kept
  READ_SEGY(*st, path, 0, 0, 0, 0, true, st->TRACE);
  std::vector<std::string> expected = {"Opening " + path + " for reading."};
  expected.insert(expected.end(), kReelLines125.begin(), kReelLines125.end());
  EXPECT_EQ(st.log.lines, expected);
  EXPECT_EQ(st->IN_SEGY->NUM_SHOTS, 5);
  EXPECT_EQ(st->NCAMP, 3);
  // The rate is in samples per millisecond: 1000 / 125 us = 8.
  EXPECT_DOUBLE_EQ(st->S_R, 8.0);
  EXPECT_EQ(st->MUNIT, 2);
  // SWEEP counts from 1, and ADD is applied before MUL: the stored 10 gives (10 + 1) * 2 = 22. The
  // other order would give 21.
  EXPECT_EQ(st->TRACE.SWEEP[1], 2 * (1 + 10));
  EXPECT_EQ(st->TRACE.SWEEP[3], 2 * (1 + 12));
  EXPECT_EQ(st->TRACE.SWEEP[4], 99);
  const SEGYHED& m = st->IN_SHOT_HEADER;
  EXPECT_EQ(m.FIELD_RECORD_NUMB, 101);
  EXPECT_EQ(m.TRACE_NUMBER_LINE, 1);
  EXPECT_EQ(m.NUMBER_OF_SAMPLES, 3);
  EXPECT_EQ(m.SAMPLE_INTERVAL, 125);
  EXPECT_EQ(m.DELAY_RECORDING, 40);
  EXPECT_EQ(m.SOURCE_LAT, 44);
  EXPECT_EQ(m.SOURCE_LONG, 12);
  EXPECT_DOUBLE_EQ(st->LATITUDE, 44.5);
  EXPECT_DOUBLE_EQ(st->LONGITUDE, -12.25);
  EXPECT_EQ(st->LATSTR, "44.5000000000");
  EXPECT_EQ(st->LONSTR, "-12.2500000000");
  EXPECT_EQ(st->SEGY_POSITION, "101 2005 100 7 30 1 44.5000000000 -12.2500000000 ");

  // The second trace has no source position: the receiver's is taken.
  READ_SEGY(*st, path, 0, 0, 0, 0, true, st->BUFFER);
  EXPECT_EQ(st->SEGY_POSITION, "102 2005 100 7 30 2 2.0000000000 -1.0000000000 ");
  EXPECT_EQ(st->IN_SHOT_HEADER.GROUP_LAT, 2);
  // Without KEEPNAV the position state stays.
  READ_SEGY(*st, path, 0, 0, 0, 0, false, st->BUFFER);
  // The read itself still moves on to record 103; just the position text stays at the one of
  // record 102.
  EXPECT_EQ(st->IN_SHOT_HEADER.FIELD_RECORD_NUMB, 103);
  EXPECT_EQ(st->SEGY_POSITION, "102 2005 100 7 30 2 2.0000000000 -1.0000000000 ");
}

// The start argument counts when the call opens the file. While the file stays open, further calls
// take the next trace whatever start they pass, and CLOSE makes the next call open it again and
// honour its start.
TEST(SegyRead, SequentialWhateverStartShotSaysUntilClosed) {
  TempDir dir;
  const std::string path = five_traces(dir);
  State st;
  EXPECT_TRUE(READ_SEGY(*st, path, 5, 5, 0, 0, false, st->BUFFER));
  EXPECT_EQ(st->BUFFER.SWEEP[1], 50);
  EXPECT_FALSE(READ_SEGY(*st, path, 2, 2, 0, 0, false, st->BUFFER));  // past the last trace
  EXPECT_TRUE(st.log.contains("RSEG: Cannot read header (SHORTREAD)"));
  // NCAMP keeps its last value after a failed read, so a caller that ignores the false result
  // still processes three samples. They have to be zeros, or the last trace would appear twice.
  EXPECT_EQ(st->BUFFER.SWEEP[1], 0);  // zeros, not the previous trace again
  EXPECT_EQ(st->BUFFER.SWEEP[3], 0);
  EXPECT_EQ(st->NCAMP, 3);
  EXPECT_EQ(st->IN_SHOT_HEADER.FIELD_RECORD_NUMB, 105);
  // After the close, start 2 takes effect: this read gives trace 2 (first sample 20), and the one
  // after it trace 3 (30), though it passes 2 again.
  st->IN_SEGY->CLOSE();
  READ_SEGY(*st, path, 2, 2, 0, 0, false, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 20);
  READ_SEGY(*st, path, 2, 2, 0, 0, false, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 30);
}

// A failed open returns false and leaves the trace, its length and its rate as they were. The
// cases are a missing file, an unsupported sample format, which adds a log line with the reason,
// and an empty name.
TEST(SegyRead, OpenFailuresLeaveStateUnchanged) {
  TempDir dir;
  SegyBytes fmt4(4, 1000);
  fmt4.add_trace(1, 1000, {0, 0, 0, 0});
  const struct { std::string path; std::vector<std::string> lines; } cases[] = {
      {dir.file("missing.sgy"),
       {"Opening " + dir.file("missing.sgy") + " for reading.", "RSEG: Cannot open input file."}},
      {dir.write("fmt4.sgy", fmt4.bytes),
       {"Opening " + dir.file("fmt4.sgy") + " for reading.", "RSEG: Cannot open input file.",
        "RSEG: Cannot open input file \"" + dir.file("fmt4.sgy") +
            "\": sample format code 4 is not supported (1, 2, 3, 5 and 8 are)."}},
      {"", {"Opening  for reading.", "RSEG: Cannot open input file."}},
  };
  for (const auto& c : cases) {
    State st;
    st->NCAMP = 17;
    st->S_R = 2;
    st->TRACE.SWEEP[1] = 5;
    EXPECT_FALSE(READ_SEGY(*st, c.path, 0, 0, 0, 0, true, st->TRACE));
    EXPECT_EQ(st.log.lines, c.lines);
    EXPECT_EQ(st->NCAMP, 17);
    EXPECT_EQ(st->S_R, 2);
    EXPECT_EQ(st->TRACE.SWEEP[1], 5);
    // The reader object exists even after a failed open, so callers can test OPENED and NUM_SHOTS
    // without a null check.
    ASSERT_TRUE(st->IN_SEGY);
    EXPECT_EQ(st->IN_SEGY->NUM_SHOTS, 0);
    EXPECT_FALSE(st->IN_SEGY->OPENED);
  }
}

// Opening a cut file names the partial trace it leaves out; extended text headers are noted.
TEST(SegyRead, TheOpenLogsAPartialLastTraceAndSkippedTextHeaders) {
  TempDir dir;
  const auto f3 = segy_test::read_all(std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy");
  State st;
  // A trace of 75 two-byte samples takes 240 + 150 = 390 bytes, so 100 whole traces end at 3600 +
  // 39000 = 42600. Cutting at 42850 leaves 250 bytes of trace 101: its full header and 10 bytes of
  // samples.
  READ_SEGY(*st, dir.write("cut.sgy", std::vector<std::uint8_t>(f3.begin(), f3.begin() + 42850)), 1, 2, 0, 0, false,
            st->BUFFER);
  EXPECT_TRUE(st.log.contains("RSEG: The file ends 250 bytes into trace 101, which is left out; 100 whole traces are "
                              "read."));
  EXPECT_EQ(st->NCAMP, 75);
  EXPECT_EQ(st->S_R, 0.25);
  State mt;
  READ_SEGY(*mt, std::string(TARVOLIN_FIXTURES) + "/segy/multi-text.sgy", 1, 2, 0, 0, false, mt->BUFFER);
  EXPECT_TRUE(mt.log.contains("RSEG: 4 extended text header(s) skipped."));
  EXPECT_EQ(mt->NCAMP, 1);
}

TEST(SegyRead, LongTracesAreCappedAtTheBufferAndZeroIntervalKeepsTheRate) {
  TempDir dir;
  SegyBytes b(3, 0);
  // 65535 is the largest count that the 16-bit header field can hold, and it comes out right just
  // when the field is read as unsigned; as a signed value it would be -1.
  std::vector<int> v(65535, 1);
  v[65531] = 7;
  b.add_int16_trace(v, 100);
  b.add_int16_trace({4, 5}, 0);  // no interval anywhere
  const std::string path = dir.write("long.sgy", b.bytes);
  State st;
  READ_SEGY(*st, path, 1, 1, 0, 0, false, st->BUFFER);
  EXPECT_EQ(st->NCAMP, MAX_TRACE_SAMPLES);
  // Index 65531 of the zero-based vector is index 65532 of SWEEP, which counts from 1.
  EXPECT_EQ(st->BUFFER.SWEEP[65532], 7);
  EXPECT_DOUBLE_EQ(st->S_R, 10.0);
  READ_SEGY(*st, path, 1, 1, 0, 0, false, st->BUFFER);
  // The second trace lies behind all 65535 samples of the first, so finding it needs the length in
  // the file and not the capped NCAMP.
  EXPECT_EQ(st->NCAMP, 2);
  EXPECT_DOUBLE_EQ(st->S_R, 10.0);
  EXPECT_TRUE(st.log.contains("RSEG: The sample interval of trace 0 is not positive; the previous sampling rate is kept."));
}

namespace {
// Reads big-endian header fields from the raw bytes of a written file, independently of the reader
// under test. Offsets are not checked, so tests assert the file size first.
struct Written {
  std::vector<std::uint8_t> b;
  long long i32(std::size_t off) const {
    // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted
    // by 24 does not fit a signed int. The final cast restores the sign.
    return std::int32_t((std::uint32_t(b[off]) << 24) | (b[off + 1] << 16) | (b[off + 2] << 8) | b[off + 3]);
  }
  int i16(std::size_t off) const { return std::int16_t((b[off] << 8) | b[off + 1]); }
};
}  // namespace

// Writes three traces with known position texts, checks the bytes at fixed offsets, then reads the
// file back through READ_SEGY, so that an error shared by writer and reader cannot hide.
TEST(SegyWrite, HeadersPositionsAndSamples) {
  TempDir dir;
  const std::string path = dir.file("out.sgy");
  State st;
  st->S_R = 8;
  st->NCAMP = 3;
  st->TRACE.SWEEP[1] = 100;
  st->TRACE.SWEEP[2] = -1;
  st->TRACE.SWEEP[3] = 0.5;
  // Position texts are looked up by shot number, not by the order of writing. Shot 8 has a bad day
  // field, and shot 0 gets no text.
  st->POSITION_BUFFER[7] = "7 2005 100 7 30 15 44.5 12.25 ";
  st->POSITION_BUFFER[8] = "8 2006 x 1 2 3 1 1";
  PROCESSING_STARTING(*st);
  for (int sh : {7, 8, 0}) WRITE_SEGY(*st, path, 1, 2, sh, 0, 0, st->TRACE);
  PROCESSING_ENDING(*st);
  EXPECT_FALSE(st->OUT_SEGY);
  std::vector<std::string> expected = {"Opening " + path + " for writing.",
                                       "                                      sample_interval = 125",
                                       "                     number_of_data_traces_per_record = 1",
                                       "       number_of_samples_per_data_trace_for_this_reel = 3",
                                       "  data_sample_format_code (1=IBM32, 2=INT32, 3=INT16) = 1"};
  EXPECT_EQ(st.log.lines, expected);

  const Written w{segy_test::read_all(path)};
  ASSERT_EQ(w.b.size(), 3600u + 3 * (240 + 12));
  for (std::size_t i = 0; i < 3200; ++i) ASSERT_EQ(w.b[i], 0) << i;
  EXPECT_EQ(w.i32(3200), 1);
  // The reel header takes its numbers from the first shot written, 7, and not from the trace's
  // place in the file, which is 1.
  EXPECT_EQ(w.i32(3204), 7);
  EXPECT_EQ(w.i32(3208), 7);
  EXPECT_EQ(w.i16(3212), 1);
  EXPECT_EQ(w.i16(3216), 125);
  EXPECT_EQ(w.i16(3220), 3);
  EXPECT_EQ(w.i16(3224), 1);
  EXPECT_EQ(w.i16(3254), 2);
  // Each trace is a 240-byte header and 3 four-byte samples, so the traces start 252 bytes apart.
  const std::size_t t1 = 3600, t2 = 3600 + 252, t3 = 3600 + 504;
  EXPECT_EQ(w.i32(t1 + 0), 1);
  EXPECT_EQ(w.i32(t1 + 4), 1);
  EXPECT_EQ(w.i32(t1 + 8), 7);
  EXPECT_EQ(w.i32(t1 + 12), 1);
  EXPECT_EQ(w.i16(t1 + 114), 3);
  EXPECT_EQ(w.i16(t1 + 116), 125);
  EXPECT_EQ(w.i16(t1 + 156), 2005);
  EXPECT_EQ(w.i16(t1 + 158), 100);
  EXPECT_EQ(w.i16(t1 + 164), 15);
  EXPECT_EQ(w.i16(t1 + 70), -1000);
  EXPECT_EQ(w.i16(t1 + 88), 2);
  // 12.25 degrees * 3600 arc-seconds * 1000 for the scalar = 44100000. The receiver fields below
  // get the same position as the source.
  EXPECT_EQ(w.i32(t1 + 72), 44100000);
  EXPECT_EQ(w.i32(t1 + 76), 160200000);
  EXPECT_EQ(w.i32(t1 + 80), 44100000);
  EXPECT_EQ(w.i32(t1 + 84), 160200000);
  // The low seven bits, 0x42 = 66, mean 16 to the power 66 - 64 = 2, and the fraction 0x64 / 256
  // makes 256 * 0.390625 = 100. In 0xC1 the top bit is the sign.
  EXPECT_EQ(w.b[t1 + 240], 0x42);  // 100.0 in IBM
  EXPECT_EQ(w.b[t1 + 244], 0xC1);  // -1.0
  // Shot 8: the year parses, the parse stops at the bad day; shot 0 has no stored text.
  EXPECT_EQ(w.i32(t2 + 8), 8);
  EXPECT_EQ(w.i16(t2 + 156), 2006);
  // The hour stays zero although a valid 1 follows the bad day: nothing after the first bad field
  // is used.
  EXPECT_EQ(w.i16(t2 + 160), 0);
  EXPECT_EQ(w.i32(t2 + 72), 0);
  EXPECT_EQ(w.i16(t3 + 156), 0);
  EXPECT_EQ(w.i16(t3 + 70), -1000);

  // Read back: same samples at the same indices, position in degrees.
  State rd;
  READ_SEGY(*rd, path, 1, 1, 0, 0, true, rd->BUFFER);
  EXPECT_EQ(rd->BUFFER.SWEEP[1], 100);
  EXPECT_EQ(rd->BUFFER.SWEEP[2], -1);
  EXPECT_EQ(rd->BUFFER.SWEEP[3], 0.5);
  EXPECT_DOUBLE_EQ(rd->S_R, 8);
  EXPECT_EQ(rd->SEGY_POSITION, "7 2005 100 7 30 15 44.5000000000 12.2500000000 ");
}

// The table covers how rate and resampling factor become the interval and sample count of the
// headers. The second part follows samples that are out of range or not a number through format 3.
TEST(SegyWrite, IntervalRoundingResamplingAndClipping) {
  TempDir dir;
  const struct { double s_r; int factor; int ncamp; int interval; int samples; } cases[] = {
      {1000.0 / 30.0, 1, 4, 30, 4},  // rounded, not truncated to 29
      {8, 2, 5, 250, 2},             // decimated: NCAMP div 2 samples at twice the interval
      {8, 0, 4, 125, 4},             // a factor below 1 counts as 1
      {0, 1, 2, 0, 2},               // no rate: interval 0, no division by zero
  };
  int k = 0;
  for (const auto& c : cases) {
    const std::string path = dir.file("r" + std::to_string(k++) + ".sgy");
    State st;
    st->S_R = c.s_r;
    st->RESAMFACTOR = c.factor;
    st->NCAMP = c.ncamp;
    PROCESSING_STARTING(*st);
    WRITE_SEGY(*st, path, 2, 1, 1, 0, 0, st->TRACE);
    PROCESSING_ENDING(*st);
    const Written w{segy_test::read_all(path)};
    // Four bytes per sample in format 2. The size shows that the decimated case really stores
    // fewer samples: 5 div 2 = 2, so 8 bytes of data.
    ASSERT_EQ(w.b.size(), std::size_t(3600 + 240 + 4 * c.samples)) << path;
    EXPECT_EQ(w.i16(3216), c.interval) << c.s_r;
    EXPECT_EQ(w.i16(3600 + 116), c.interval) << c.s_r;
    EXPECT_EQ(w.i16(3600 + 114), c.samples);
    EXPECT_EQ(w.i16(3600 + 88), 1);  // plain units
    EXPECT_EQ(w.i16(3600 + 70), 1);
  }

  // Format 3: the shared trace is clipped to FULLRANGE in place, then saturated to 16 bits.
  const std::string path = dir.file("f3.sgy");
  State st;
  st->S_R = 8;
  st->NCAMP = 4;
  st->TRACE.SWEEP[1] = 40000.7;
  st->TRACE.SWEEP[2] = -40000;
  st->TRACE.SWEEP[3] = std::nan("");
  st->TRACE.SWEEP[4] = -2.9;
  PROCESSING_STARTING(*st);
  WRITE_SEGY(*st, path, 3, 0, 1, 0, 0, st->TRACE);
  PROCESSING_ENDING(*st);
  // The clip limit 32768 is one above the largest 16-bit value, so the encoder still has to
  // saturate: the trace holds 32768 and the file 32767.
  EXPECT_EQ(st->TRACE.SWEEP[1], 32768);
  EXPECT_EQ(st->TRACE.SWEEP[2], -32768);
  const Written w{segy_test::read_all(path)};
  EXPECT_EQ(w.i16(3840), 32767);
  EXPECT_EQ(w.i16(3842), -32768);
  // Not-a-number is stored as zero, and -2.9 below is cut toward zero to -2.
  EXPECT_EQ(w.i16(3844), 0);
  EXPECT_EQ(w.i16(3846), -2);
}

TEST(SegyWrite, OneOutputPerPathAndRefusals) {
  TempDir dir;
  const std::string a = dir.file("a.sgy"), b = dir.file("b.sgy");
  const std::string a_other_spelling = dir.file("sub/../a.sgy");
  // The folder has to exist, or the file system could not resolve "sub/../a.sgy" to the same file
  // as "a.sgy".
  std::filesystem::create_directories(dir.file("sub"));
  State st;
  st->S_R = 1;
  st->NCAMP = 2;
  PROCESSING_STARTING(*st);
  // Writes to the two paths alternate, so each must keep its own open output; reopening a path on
  // every switch would lose its earlier traces.
  for (int sh = 1; sh <= 3; ++sh) {
    st->TRACE.SWEEP[1] = sh;
    WRITE_SEGY(*st, a, 3, 0, sh, 0, 0, st->TRACE);
    st->TRACE.SWEEP[1] = -sh;
    WRITE_SEGY(*st, sh == 2 ? b : b, 3, 0, sh, 0, 0, st->TRACE);
  }
  // Another spelling of the first path has to reach the output already open: the file ends with
  // four traces, the last with record number 4.
  WRITE_SEGY(*st, a_other_spelling, 3, 0, 4, 0, 0, st->TRACE);
  PROCESSING_ENDING(*st);
  EXPECT_TRUE(st->SEGY_OUTPUTS.empty());
  const Written wa{segy_test::read_all(a)}, wb{segy_test::read_all(b)};
  ASSERT_EQ(wa.b.size(), 3600u + 4 * 244);
  ASSERT_EQ(wb.b.size(), 3600u + 3 * 244);
  EXPECT_EQ(wa.i16(3600 + 240), 1);
  EXPECT_EQ(wa.i16(3600 + 244 + 240), 2);
  EXPECT_EQ(wa.i32(3600 + 3 * 244 + 8), 4);
  EXPECT_EQ(wb.i16(3600 + 240), -1);
  EXPECT_EQ(wb.i16(3600 + 2 * 244 + 240), -3);

  // The input file is never an output: refused, input unchanged.
  const std::string in = five_traces(dir);
  const auto before = segy_test::read_all(in);
  State s2;
  s2->INFILENAME = in;
  s2->NCAMP = 1;
  s2->S_R = 1;
  PROCESSING_STARTING(*s2);
  // Refused although the spelling differs from INFILENAME, so the check compares the files and not
  // the text of the paths.
  WRITE_SEGY(*s2, dir.file("sub/../five.sgy"), 1, 0, 1, 0, 0, s2->TRACE);
  WRITE_SEGY(*s2, dir.file("x.sgy"), 4, 0, 1, 0, 0, s2->TRACE);
  WRITE_SEGY(*s2, dir.file("no/folder/y.sgy"), 1, 0, 1, 0, 0, s2->TRACE);
  PROCESSING_ENDING(*s2);
  EXPECT_EQ(segy_test::read_all(in), before);
  EXPECT_TRUE(s2.log.contains("WSEG: Cannot open output file \"" + dir.file("sub/../five.sgy") +
                              "\": it is the input file."));
  EXPECT_TRUE(s2.log.contains("WSEG: Cannot open output file \"" + dir.file("x.sgy") +
                              "\": sample format code 4 is not supported (1, 2, 3, 5 and 8 are)."));
  EXPECT_TRUE(s2.log.contains("WSEG: Cannot open output file \"" + dir.file("no/folder/y.sgy") + "\"."));
  // The format is refused before the file is created, so no empty file is left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.sgy")));

  // Outside a run nothing is written.
  State s3;
  // Without PROCESSING_STARTING there is no output object, and WRITE_SEGY neither creates one nor
  // touches the disk.
  WRITE_SEGY(*s3, dir.file("z.sgy"), 1, 0, 1, 0, 0, s3->TRACE);
  EXPECT_FALSE(std::filesystem::exists(dir.file("z.sgy")));
  EXPECT_FALSE(s3->OUT_SEGY);
}

// PROCESSING_STARTING creates the output object but opens no file; that waits for the first
// WRITE_SEGY. A run that writes nothing therefore ends without a file or a log line.
TEST(SegyWrite, RunWithoutOutputRowLeavesNoObject) {
  State st;
  PROCESSING_STARTING(*st);
  ASSERT_TRUE(st->OUT_SEGY);
  EXPECT_FALSE(st->OUT_SEGY->OPENED);
  PROCESSING_ENDING(*st);
  EXPECT_FALSE(st->OUT_SEGY);
  EXPECT_TRUE(st.log.lines.empty());
}

// Lost output is never silent: a device that takes no data gives one message for the first
// failed trace, the number of lost traces (those lost in the buffer at the close too) and the
// failed close when the run ends.
TEST(SegyWrite, FailedWritesAreReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // One trace is 3600 + 240 + 32000 = 35840 bytes and stays in the buffer, so its loss shows at
  // the close and gives no trace message. With 40 traces, about 1.3 MB, a write fails during the
  // run.
  const struct { int traces; bool trace_error; } cases[] = {{1, false}, {40, true}};
  for (const auto& c : cases) {
    State st;
    st->S_R = 1;
    st->NCAMP = 8000;  // 32 KB per trace: 40 traces overflow the stream's buffer
    PROCESSING_STARTING(*st);
    for (int sh = 1; sh <= c.traces; ++sh) WRITE_SEGY(*st, "/dev/full", 5, 0, sh, 0, 0, st->TRACE);
    PROCESSING_ENDING(*st);
    EXPECT_TRUE(st.log.contains("WSEG: Cannot write the output file \"/dev/full\" completely.")) << c.traces;
    int trace_errors = 0;
    for (const auto& l : st.log.lines)
      if (l.rfind("WSEG: Cannot write trace data to file (SHORTWRITE)", 0) == 0 ||
          l.rfind("WSEG: Cannot write header (SHORTWRITE)", 0) == 0)
        ++trace_errors;
    // Later failures are counted but not logged one by one, so even 40 lost traces give a single
    // trace message.
    EXPECT_EQ(trace_errors, c.trace_error ? 1 : 0) << c.traces;
    const std::string n = std::to_string(c.traces);
    EXPECT_TRUE(st.log.contains("WSEG: " + n + " of " + n + " trace(s) could not be written to \"/dev/full\" (from trace "
                                "1 on)."))
        << c.traces;
  }
}

// A disk that fills part-way (a file size limit, with SIGXFSZ ignored so that the write fails
// instead): the log counts the traces really lost, though the loss shows only when a buffer is
// flushed, and the file holds the whole traces before them.
TEST(SegyWrite, ADiskFullPartWayCountsTheTracesLost) {
  TempDir dir;
  const std::string path = dir.file("out.sgy");
  const long long trace = 240 + 8000 * 4;
  // A trace takes 32240 bytes, so the limit is 3600 + 225680 + 1000 = 230280.
  const long long limit = 3600 + 7 * trace + 1000;  // 7 whole traces and part of the 8th
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // The size limit and the ignored signal apply to a whole process, and a lowered hard limit
  // generally cannot be raised again, so they are set in a child. Failed expectations there would
  // not reach this test run, so the child sends its log back through the pipe and the parent
  // checks it.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    // By default this signal ends the process. Ignored, the write fails with an error that the
    // writer can report.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    State st;
    st->S_R = 1;
    st->NCAMP = 8000;
    PROCESSING_STARTING(*st);
    for (int sh = 1; sh <= 200; ++sh) WRITE_SEGY(*st, path, 5, 0, sh, 0, 0, st->TRACE);
    PROCESSING_ENDING(*st);
    std::string all;
    for (const auto& l : st.log.lines) all += l + "\n";
    (void)!::write(fds[1], all.data(), all.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string log;
  char buf[4096];
  // Reads until end of file, which comes once both processes have closed their write ends. Reading
  // before waitpid matters: a child blocked on a full pipe would never exit.
  for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) log.append(buf, std::size_t(r));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // 200 traces less the 7 that fit make 193. Traces that were accepted into the buffer and lost at
  // a later flush have to be in that number.
  EXPECT_NE(log.find("WSEG: 193 of 200 trace(s) could not be written to \"" + path + "\" (from trace 8 on)."),
            std::string::npos)
      << log;
  // The file is filled right up to the limit, so it ends with 1000 bytes of trace 8; the reader
  // below leaves that part out and counts 7.
  EXPECT_EQ(std::filesystem::file_size(path), std::uintmax_t(limit));
  TSEGYFile back;
  back.SETFILENAME(path);
  ASSERT_EQ(back.OPENFORREADING(1), "");
  EXPECT_EQ(back.NUM_SHOTS, 7);
}
