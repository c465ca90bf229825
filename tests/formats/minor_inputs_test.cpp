// The ASCII trace table, the raw 16-bit binary traces and the XTF input of the run.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "formats/ascii_table.h"
#include "formats/errors.h"
#include "formats/raw_inputs.h"
#include "formats/segy_test_util.h"
#include "formats/trace_state.h"

using namespace tarvolin;

namespace {

// The stream is opened in binary mode, so the CR and LF bytes in text reach the disk as given on
// each platform. The unnamed stream is destroyed at the end of its statement, which flushes and
// closes the file before the path is returned.
std::string write_text(const segy_test::TempDir& d, const std::string& name, const std::string& text) {
  const std::string p = d.file(name);
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

// Turns a refusal into a string the tests can search. "accepted" contains none of the expected
// messages, so a text that parses when it should not fails the search. An exception of another
// type is not caught here and fails the calling test.
std::string refusal(const std::string& text) {
  try {
    parse_ascii_table(text);
  } catch (const TarvolinError& e) {
    return e.what();
  }
  return "accepted";
}

}  // namespace

TEST(AsciiTable, OpenAndReadColumns) {
  segy_test::TempDir d;
  std::string text;
  for (int i = 1; i <= 501; ++i) text += std::to_string(i) + " " + std::to_string(-i) + ".5\t" + std::to_string(i * 10) + "\r\n";
  text += "   \r\n";  // a final line without numbers is no sample
  auto st = std::make_unique<TraceState>();
  MemoryLog log;
  st->log_sink = &log;
  st->INFILENAME = write_text(d, "t.TXT", text);
  st->S_R = 4.0;
  OPEN_ASCII(*st);
  EXPECT_EQ(st->NUMCOLASCII, 3);
  EXPECT_EQ(st->NUMROWASCII, 501);
  // Each column of the table counts as one shot.
  EXPECT_EQ(st->SHOTNUM, 3);
  EXPECT_EQ(st->FULLRANGE, 16384);
  EXPECT_TRUE(st->INFILEOPEN);
  EXPECT_EQ(st->FIRSTRECORD.SCAN_MARKER, 4.0f);
  EXPECT_EQ(st->FIRSTRECORD.SAMPFREQIDX, 99);
  EXPECT_EQ(st->FIRSTRECORD.TRIGEXTTYPE, 1);
  EXPECT_TRUE(log.lines.empty());

  // Old values everywhere, with WRITTEN raised by hand because filling the array does not touch
  // it. Zeros found after the read must then come from the read itself.
  st->TRACE.SWEEP.fill(7.0);
  st->TRACE.WRITTEN = MAX_TRACE_SAMPLES;
  READ_ASCII(*st, 2, 0, 0, st->TRACE);
  // Row i lands at index i, counted from 1. Halves are exact in binary, so row 3 can be compared
  // with -3.5 without a tolerance.
  for (int i = 1; i <= 501; ++i) ASSERT_EQ(st->TRACE.SWEEP[std::size_t(i)], -i - 0.5) << i;
  EXPECT_EQ(st->TRACE.SWEEP[502], 0.0);
  EXPECT_EQ(st->TRACE.SWEEP[MAXSAM], 0.0);
  EXPECT_EQ(st->TRACE.FILLED, 501);
  EXPECT_TRUE(st->INFILEOPEN);
  EXPECT_EQ(st->SSIG.SCAN_SEQ, 2u);
  EXPECT_EQ(st->SSIG.SAMPFREQIDX, 2);
  EXPECT_EQ(st->SSIG.POSITION.text(), "not determined");
  READ_ASCII(*st, 3, 0, 0, st->TRACE);
  EXPECT_EQ(st->TRACE.SWEEP[501], 5010.0);
  // Columns outside the table read zeros.
  for (int sh : {0, 4, -1}) {
    // 0 and 4 sit just outside the columns 1 to 3. The read of column 3 left 10 and 5010 in the
    // two samples checked, so zeros show that old samples do not survive.
    READ_ASCII(*st, sh, 0, 0, st->TRACE);
    EXPECT_EQ(st->TRACE.SWEEP[1], 0.0);
    EXPECT_EQ(st->TRACE.SWEEP[501], 0.0);
  }
}

TEST(AsciiTable, NumbersAndLinesThatAreAccepted) {
  struct Case {
    const char* text;
    int rows, cols;
    double last;  // last row of the last column
  };
  const Case cases[] = {
      {"1 2\n3 4", 2, 2, 4},            // no final line break
      {"1 2\n3 4\n\n\n", 2, 2, 4},      // blank lines at the end
      {"+1 -2e3\n.5 1.\n", 2, 2, 1},    // signs, exponents, bare points
      {"1 2\n3 4 5 6\n", 2, 2, 4},      // numbers past the first line's count are passed over
      {"\t1\t\r\n\t2\t\r\n", 2, 1, 2},  // tabs and CR LF
      {"-0.000000000000000000001\n", 1, 1, -1e-21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const AsciiTable t = parse_ascii_table(c.text);
    EXPECT_EQ(t.rows, c.rows);
    EXPECT_EQ(t.cols, c.cols);
    // In the fourth case back() is 4, which shows that the 5 and 6 were not stored. The last case
    // needs a correctly rounded conversion, since the long decimal and -1e-21 must give the same
    // double.
    EXPECT_EQ(t.values.back(), c.last);
  }
}

TEST(AsciiTable, BadAndShortLinesAreRefusedWithTheirLineNumber) {
  // message is a part of the expected text. Its line number counts from 1 and includes blank
  // lines: in "1 2\n\n3 4\n" the blank second line is a short row, because numbers follow it.
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "no numbers"},
      {"\n\n", "no numbers"},
      {"time amplitude\n1 2\n", "line 1: not a number \"time\""},
      {"1 2\n3 x\n", "line 2: not a number \"x\""},
      {"1 2\n3 4\n5\n", "line 3: 1 numbers, the first line has 2"},
      {"1 2\n\n3 4\n", "line 2: 0 numbers, the first line has 2"},
      {"1 2\n1,5 2\n", "line 2: not a number \"1,5\""},
      {"1 nan\n", "line 1: not a number \"nan\""},
      {"1 2\n-inf 2\n", "line 2: not a number \"-inf\""},
      {"1 1e999\n", "line 1: not a number \"1e999\""},
      {"1 0x10\n", "line 1: not a number"},
      {"1 +\n", "line 1: not a number \"+\""},
      {"1 +-2\n", "line 1: not a number \"+-2\""},
      {"\n1 2\n", "line 1: no numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NE(refusal(c.text).find(c.message), std::string::npos) << refusal(c.text);
  }
  // The open names the file and leaves the input closed.
  segy_test::TempDir d;
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = write_text(d, "bad.txt", "1 2\n3\n");
  try {
    OPEN_ASCII(*st);
    // Reached if the open does not throw. It records a failure without throwing, so the catch
    // below does not swallow it.
    ADD_FAILURE();
  } catch (const TarvolinError& e) {
    // The whole text is compared, which fixes the bare file name without its directory in front of
    // the parser's own message.
    EXPECT_STREQ(e.what(), "ASCII table bad.txt, line 2: 1 numbers, the first line has 2");
  }
  EXPECT_FALSE(st->INFILEOPEN);
  st->INFILENAME = d.file("missing.txt");
  EXPECT_THROW(OPEN_ASCII(*st), TarvolinError);
}

TEST(AsciiTable, LongTablesKeepTheFirst65532LinesAndLogTheRest) {
  std::string text;
  // Three lines more than the limit. Row i holds i, so the value found at an index tells which
  // line it came from.
  for (int i = 1; i <= ASCII_MAX_ROWS + 3; ++i) text += std::to_string(i) + "\n";
  segy_test::TempDir d;
  auto st = std::make_unique<TraceState>();
  MemoryLog log;
  st->log_sink = &log;
  st->INFILENAME = write_text(d, "long.txt", text);
  OPEN_ASCII(*st);
  EXPECT_EQ(st->NUMROWASCII, 65532);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("3 more are not"), std::string::npos) << log.lines[0];
  READ_ASCII(*st, 1, 0, 0, st->TRACE);
  EXPECT_EQ(st->TRACE.SWEEP[65532], 65532.0);
}

TEST(AsciiTable, DecimalPointWhateverTheLocale) {
  // The name is copied because a later setlocale call may overwrite the string behind the returned
  // pointer.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // The same locale goes by either spelling, depending on the system. A call that fails returns
  // null and changes nothing, so the skip has no locale to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale";
  const AsciiTable t = parse_ascii_table("1.5 2.25\n");
  const std::string comma = refusal("1,5 2\n");
  // Both results are taken under the German locale, and the old one is back before any check can
  // report. A conversion that followed the locale would stop at the point and give 1 for "1.5".
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(t.values[0], 1.5);
  EXPECT_EQ(t.values[1], 2.25);
  EXPECT_NE(comma.find("not a number"), std::string::npos);
}

namespace {

// Writes each value low byte first in two's complement: -5 becomes FB FF. Bits above the 16th are
// dropped, so callers must stay within -32768 to 32767.
std::string write_int16(const segy_test::TempDir& d, const std::string& name, const std::vector<int>& v) {
  std::vector<std::uint8_t> b;
  for (int x : v) {
    b.push_back(std::uint8_t(x));
    b.push_back(std::uint8_t(unsigned(x) >> 8));
  }
  return d.write(name, b);
}

}  // namespace

TEST(RawBinary, ShotsChannelsAndOffsets) {
  segy_test::TempDir d;
  // 1,000 traces of 500 samples, 1 channel: sample i of trace t holds t * 3 + i - 100.
  std::vector<int> v;
  for (int t = 0; t < 1000; ++t)
    for (int i = 1; i <= 500; ++i) v.push_back(t * 3 + i - 100);
  const std::string p = write_int16(d, "a.bin", v);
  auto st = std::make_unique<TraceState>();
  // The order is samples per sweep, bits per sample, sampling frequency in Hz. The 2000 comes back
  // below as S_R 2.0.
  st->bin_layout = {500, 16, 2000};
  OPEN_BIN(*st, p);
  EXPECT_EQ(st->SHOTNUM, 1000);
  EXPECT_EQ(st->IFILELENGTH, 1000000);
  EXPECT_EQ(st->S_R, 2.0);
  EXPECT_TRUE(st->INFILEOPEN);
  st->BUFFER.SWEEP.fill(9.0);
  st->BUFFER.WRITTEN = MAX_TRACE_SAMPLES;
  // Shots count from 0 here, unlike the ASCII columns, which count from 1. Sample 1 of shot 3 is 9
  // + 1 - 100 = -90.
  READ_BIN(*st, 3, 1, 0, 0, st->BUFFER);  // trace 3 starts at byte 3,000
  EXPECT_EQ(st->BUFFER.SWEEP[1], 9 + 1 - 100);
  EXPECT_EQ(st->BUFFER.SWEEP[500], 9 + 500 - 100);
  EXPECT_EQ(st->BUFFER.SWEEP[501], 0.0);
  EXPECT_EQ(st->BUFFER.FILLED, 500);
  READ_BIN(*st, 0, 1, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], -99);

  // Two channels: 500 shots; channel c of shot SH is trace 2 SH + c - 1.
  st->SEGY_OPTIONS.NumofChanRadio = 1;
  // The item is the channel count less one, so a shot now takes 2 * 500 * 2 = 2,000 bytes, and the
  // 1,000,000 bytes hold 500 shots.
  OPEN_BIN(*st, p);
  EXPECT_EQ(st->SHOTNUM, 500);
  READ_BIN(*st, 7, 2, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 15 * 3 + 1 - 100);
  READ_BIN(*st, 7, 1, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 14 * 3 + 1 - 100);
  // Past the file: zeros, and the file reads on afterwards.
  READ_BIN(*st, 500, 1, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 0.0);
  READ_BIN(*st, 0, 2, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 3 + 1 - 100);
}

TEST(RawBinary, MissingBytesReadZeroAndOffsetsPass4GB) {
  segy_test::TempDir d;
  const std::string p = write_int16(d, "s.bin", std::vector<int>(10, -5));
  auto st = std::make_unique<TraceState>();
  st->bin_layout = {4, 16, 1000};
  OPEN_BIN(*st, p);
  EXPECT_EQ(st->SHOTNUM, 2);
  // The file shrinks after the open, so SHOTNUM still counts shot 1. That shot starts at byte 8
  // and keeps 5 bytes: two whole samples and one odd byte, which must read as 0 and not as 251.
  std::filesystem::resize_file(p, 13);  // shot 1 cut within its third sample
  READ_BIN(*st, 1, 1, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[2], -5);
  EXPECT_EQ(st->BUFFER.SWEEP[3], 0.0);
  EXPECT_EQ(st->BUFFER.SWEEP[4], 0.0);

  // A sparse file of 5 GB: the last shot lies past every 32-bit offset.
  const std::string big = d.file("big.bin");
  // The LL suffix matters: 5 << 30 does not fit a 32-bit int.
  const long long size = 5LL << 30;
  const long long shots = size / (2 * 32766);
  { std::ofstream(big, std::ios::binary); }
  // Growing the file adds a hole that reads as zeros, so one nonzero sample is enough to prove the
  // position.
  std::filesystem::resize_file(big, std::uintmax_t(size));
  {
    // "r+b" keeps the 5 GB length, where "wb" would empty the file.
    std::FILE* f = std::fopen(big.c_str(), "r+b");
    ASSERT_TRUE(f);
    fseeko(f, off_t((shots - 1) * 2 * 32766), SEEK_SET);
    const unsigned char b[2] = {0x39, 0x30};  // 12345
    std::fwrite(b, 1, 2, f);
    std::fclose(f);
  }
  st->bin_layout = {32766, 16, 1000};
  OPEN_BIN(*st, big);
  EXPECT_EQ(st->SHOTNUM, shots);
  // The last shot starts at byte 5,368,643,568. An offset cut to 32 bits would land in the hole
  // and read 0.
  READ_BIN(*st, int(shots - 1), 1, 0, 0, st->BUFFER);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 12345);
  EXPECT_EQ(st->BUFFER.SWEEP[2], 0.0);
  st->BININFILEHANDLE.reset();
}

TEST(RawBinary, RefusedLayoutsAndFilesAndLoggedTrailingBytes) {
  segy_test::TempDir d;
  const std::string p = write_int16(d, "r.bin", std::vector<int>(101, 1));  // 202 bytes
  // channels_item goes into NumofChanRadio, so 1 means two channels: 51 samples * 2 channels * 2
  // bytes = 204, just over the file's 202 bytes.
  struct Case {
    BinaryLayout l;
    int channels_item;
    const char* message;
  };
  const Case cases[] = {
      {{0, 16, 1000}, 0, "Samples per Sweep must be 1 to 32766"},
      {{32767, 16, 1000}, 0, "Samples per Sweep must be 1 to 32766"},
      {{10, 8, 1000}, 0, "Only 16 Bits per Sample"},
      {{10, 24, 1000}, 0, "Only 16 Bits per Sample"},
      {{10, 16, 0}, 0, "Sampling Freq. (Hz) must be above 0"},
      {{10, 16, -5}, 0, "Sampling Freq. (Hz) must be above 0"},
      {{102, 16, 1000}, 0, "holds no whole shot of 204 bytes"},
      {{51, 16, 1000}, 1, "holds no whole shot of 204 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh state for each case, so a closed input cannot be left over from an earlier refusal.
    auto st = std::make_unique<TraceState>();
    st->bin_layout = c.l;
    st->SEGY_OPTIONS.NumofChanRadio = c.channels_item;
    try {
      OPEN_BIN(*st, p);
      ADD_FAILURE();
    } catch (const TarvolinError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(st->INFILEOPEN);
    EXPECT_FALSE(st->BININFILEHANDLE);
  }
  auto st = std::make_unique<TraceState>();
  MemoryLog log;
  st->log_sink = &log;
  st->bin_layout = {50, 16, 1000};
  OPEN_BIN(*st, p);
  // Shots of 100 bytes fit twice into 202, leaving the 2 bytes named in the log line.
  EXPECT_EQ(st->SHOTNUM, 2);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Binary file r.bin: 2 bytes after the last whole shot are not read");
  EXPECT_THROW(OPEN_BIN(*st, d.file("none.bin")), TarvolinError);
}

TEST(XtfInput, EachReadPassesOver1024BytesAndDeliversZeros) {
  segy_test::TempDir d;
  // The file is filled with 7, so the zeros delivered below cannot come from its bytes.
  const std::string p = d.write("x.xtf", std::vector<std::uint8_t>(2500, 7));
  auto st = std::make_unique<TraceState>();
  OPEN_XTF(*st, p);
  EXPECT_EQ(st->IFILELENGTH, 2500);
  EXPECT_TRUE(st->INFILEOPEN);
  st->BUFFER.SWEEP.fill(3.0);
  st->BUFFER.WRITTEN = MAX_TRACE_SAMPLES;
  READ_XTF(*st, 1, 0, 0, st->BUFFER);
  EXPECT_EQ(ftello(st->XTFINFILEHANDLE.get()), 1024);
  EXPECT_EQ(st->BUFFER.SWEEP[1], 0.0);
  EXPECT_EQ(st->BUFFER.SWEEP[MAXSAM], 0.0);
  EXPECT_EQ(st->BUFFER.FILLED, 0);
  READ_XTF(*st, 2, 0, 0, st->BUFFER);
  READ_XTF(*st, 3, 0, 0, st->BUFFER);  // only 452 bytes are left: no failure
  READ_XTF(*st, 4, 0, 0, st->BUFFER);
  // The reads stop at 1024, 2048 and 2500, and the fourth finds nothing left and stays at the end.
  EXPECT_EQ(ftello(st->XTFINFILEHANDLE.get()), 2500);
  EXPECT_THROW(OPEN_XTF(*st, d.file("none.xtf")), TarvolinError);
}
