// SEG-Y file object: trace counting, positioning, refusals, byte order, fixed layouts, reading
// and writing whole traces; and the real files of the outside fixtures folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "formats/segy_file.h"
#include "segy_test_util.h"

using namespace tarvolin;
using segy_test::SegyBytes;
using segy_test::TempDir;

namespace {
std::string open_count(const std::string& path, int start, int& count) {
  TSEGYFile f;
  f.SETFILENAME(path);
  const std::string err = f.OPENFORREADING(start);
  count = f.NUM_SHOTS;
  return err;
}

// Reads the sample values (first trace after START) of a file.
std::vector<double> first_samples(TSEGYFile& f) {
  EXPECT_EQ(f.READNEXTTRACE(), "");
  const int n = f.TRACE->NUMSAMPLES();
  return {f.TRACE->CONVERTED_DATA.begin(), f.TRACE->CONVERTED_DATA.begin() + n};
}
}  // namespace

TEST(SegyFile, CountsWholeTracesOnly) {
  TempDir dir;
  SegyBytes reel_only(3);
  SegyBytes two_and_a_bit(3);
  two_and_a_bit.add_int16_trace({1, 2, 3});
  two_and_a_bit.add_int16_trace({4, 5, 6});
  two_and_a_bit.add_int16_trace({7, 8, 9});
  two_and_a_bit.bytes.resize(two_and_a_bit.bytes.size() - 1);  // third trace cut off
  SegyBytes header_cut(3);
  header_cut.add_int16_trace({1});
  header_cut.bytes.resize(3600 + 242 + 100);                     // second header cut off
  SegyBytes zero_samples(1);
  zero_samples.add_trace(0, 1000, {});
  zero_samples.add_int16_trace({});  // format 1, no samples either
  const struct { const char* name; const SegyBytes* b; int count; } cases[] = {
      {"reel_only.sgy", &reel_only, 0},
      {"two_and_a_bit.sgy", &two_and_a_bit, 2},
      {"header_cut.sgy", &header_cut, 1},
      {"zero_samples.sgy", &zero_samples, 2},
  };
  for (const auto& c : cases) {
    int count = -1;
    EXPECT_EQ(open_count(dir.write(c.name, c.b->bytes), 1, count), "") << c.name;
    EXPECT_EQ(count, c.count) << c.name;
  }
}

TEST(SegyFile, PositionsBeforeStartShotAndReadsSequentially) {
  TempDir dir;
  SegyBytes b(3);
  for (int t = 1; t <= 5; ++t) b.add_int16_trace({t * 10, t * 10 + 1});
  const std::string path = dir.write("five.sgy", b.bytes);
  TSEGYFile f;
  f.SETFILENAME(path);
  ASSERT_EQ(f.OPENFORREADING(3), "");
  EXPECT_EQ(f.NUM_SHOTS, 5);
  EXPECT_TRUE(f.OPENED);
  EXPECT_EQ(first_samples(f), (std::vector<double>{30, 31}));
  EXPECT_EQ(first_samples(f), (std::vector<double>{40, 41}));
  EXPECT_EQ(first_samples(f), (std::vector<double>{50, 51}));
  // At the end: the header error, and the trace keeps the last one read.
  EXPECT_EQ(f.READNEXTTRACE(), "Cannot read header (SHORTREAD)");
  EXPECT_EQ(f.TRACE->CONVERTED_DATA[0], 50);
  f.CLOSE();
  EXPECT_FALSE(f.OPENED);
  ASSERT_EQ(f.OPENFORREADING(9), "");
  EXPECT_EQ(f.READNEXTTRACE(), "Cannot read header (SHORTREAD)");
  ASSERT_EQ(f.OPENFORREADING(0), "");
  EXPECT_EQ(first_samples(f), (std::vector<double>{10, 11}));
  f.CLOSE();
  f.CLOSE();  // closing twice is harmless
}

TEST(SegyFile, TruncatedTraceLeavesHeaderAndSamplesUnchanged) {
  TempDir dir;
  SegyBytes b(3);
  b.add_int16_trace({1, 2});
  const std::size_t off = b.add_int16_trace({3, 4, 5, 6});
  b.bytes[off + 8 + 3] = 77;  // field record number of the cut trace
  b.bytes.resize(b.bytes.size() - 2);
  TSEGYFile f;
  f.SETFILENAME(dir.write("cut.sgy", b.bytes));
  ASSERT_EQ(f.OPENFORREADING(1), "");
  EXPECT_EQ(f.NUM_SHOTS, 1);
  EXPECT_EQ(first_samples(f), (std::vector<double>{1, 2}));
  EXPECT_EQ(f.READNEXTTRACE(), "Cannot read trace data from file (SHORTREAD)");
  EXPECT_EQ(f.TRACE->NUMSAMPLES(), 2);
  EXPECT_EQ(f.TRACE->HEADER->GETFIELDVALUE("original_field_record_number").as_int(), 0);
}

TEST(SegyFile, RefusesWithClearMessages) {
  TempDir dir;
  SegyBytes fmt4(4);
  fmt4.add_trace(2, 1000, std::vector<std::uint8_t>(8));
  SegyBytes zero_dt(3, 0);
  zero_dt.add_int16_trace({1, 2}, 0);
  SegyBytes neg_dt(3, -500);
  neg_dt.add_int16_trace({1, 2}, -250);
  const std::string missing = dir.file("missing.sgy");
  const std::string short_file = dir.write("short.sgy", std::vector<std::uint8_t>(100));
  const struct { std::string path; std::string error; } cases[] = {
      {missing, "Cannot open input file \"" + missing + "\"."},
      {dir.file(""), "Cannot open input file \"" + dir.file("") + "\"."},  // a folder
      {short_file, "Cannot open input file \"" + short_file +
                       "\": the file is shorter than a SEG-Y reel header (3600 bytes)."},
      {dir.write("fmt4.sgy", fmt4.bytes),
       "Cannot open input file \"" + dir.file("fmt4.sgy") +
           "\": sample format code 4 is not supported (1, 2, 3, 5 and 8 are)."},
      {dir.write("zero_dt.sgy", zero_dt.bytes),
       "Cannot open input file \"" + dir.file("zero_dt.sgy") +
           "\": the sample interval (0 microseconds) is not positive."},
      {dir.write("neg_dt.sgy", neg_dt.bytes),
       "Cannot open input file \"" + dir.file("neg_dt.sgy") +
           "\": the sample interval (-250 microseconds) is not positive."},
  };
  for (const auto& c : cases) {
    TSEGYFile f;
    f.SETFILENAME(c.path);
    EXPECT_EQ(f.OPENFORREADING(1), c.error);
    EXPECT_EQ(f.LAST_ERROR, c.error);
    EXPECT_FALSE(f.OPENED);
    EXPECT_EQ(f.NUM_SHOTS, 0);
  }
  // A trace without an interval of its own takes the reel header's.
  SegyBytes reel_dt(3, 125);
  reel_dt.add_int16_trace({1}, 0);
  int count = 0;
  EXPECT_EQ(open_count(dir.write("reel_dt.sgy", reel_dt.bytes), 1, count), "");
  EXPECT_EQ(count, 1);
}

TEST(SegyFile, FixedLayoutFromReelHeaderWhenTraceCountsDoNotFit) {
  TempDir dir;
  // Trace headers carry no sample count; the reel header's 3 samples tile the file.
  SegyBytes b(3, 1000, 3);
  for (int t = 0; t < 4; ++t) {
    std::vector<std::uint8_t> d(6);
    segy_test::put16(d, 0, t);
    b.add_trace(0, 1000, d);
  }
  TSEGYFile f;
  f.SETFILENAME(dir.write("fixed.sgy", b.bytes));
  ASSERT_EQ(f.OPENFORREADING(2), "");
  EXPECT_EQ(f.NUM_SHOTS, 4);
  EXPECT_EQ(f.FIXED_SAMPLES, 3);
  EXPECT_EQ(first_samples(f), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(f.TRACE->NUMSAMPLES(), 3);
  // Consistent trace headers are used as they stand even when the reel header differs.
  SegyBytes v(3, 1000, 7);
  v.add_int16_trace({1, 2});
  v.add_int16_trace({3, 4, 5});
  f.SETFILENAME(dir.write("variable.sgy", v.bytes));
  ASSERT_EQ(f.OPENFORREADING(1), "");
  EXPECT_EQ(f.NUM_SHOTS, 2);
  EXPECT_EQ(f.FIXED_SAMPLES, 0);
  EXPECT_EQ(first_samples(f), (std::vector<double>{1, 2}));
  EXPECT_EQ(first_samples(f), (std::vector<double>{3, 4, 5}));
}

TEST(SegyFile, DetectsLittleEndianFiles) {
  TempDir dir;
  std::vector<std::uint8_t> b(3600, 0);
  b[3224] = 3;  // format 3, little-endian
  b[3216] = 0xE8;
  b[3217] = 0x03;  // 1000 us
  std::vector<std::uint8_t> t(240, 0);
  t[114] = 2;
  t[116] = 0xF4;
  t[117] = 0x01;  // 500 us
  b.insert(b.end(), t.begin(), t.end());
  for (std::uint8_t x : {0xFE, 0xFF, 0x05, 0x00}) b.push_back(x);
  TSEGYFile f;
  f.SETFILENAME(dir.write("le.sgy", b));
  ASSERT_EQ(f.OPENFORREADING(1), "");
  EXPECT_TRUE(f.LITTLEENDIAN);
  EXPECT_EQ(f.NUM_SHOTS, 1);
  EXPECT_EQ(f.format_code(), 3);
  EXPECT_EQ(first_samples(f), (std::vector<double>{-2, 5}));
  EXPECT_EQ(f.TRACE->HEADER->GETFIELDVALUE("sample_interval_microseconds").as_int(), 500);
}

TEST(SegyFile, WritesExactBytesAndReadsThemBack) {
  TempDir dir;
  const std::string path = dir.file("out.sgy");
  for (int code : {1, 2, 3, 5, 8}) {
    TSEGYFile w;
    w.SETFILENAME(path);
    ASSERT_EQ(w.OPENFORWRITING(), "");
    w.HEADER->SETFIELDVALUE("data_sample_format_code", code);
    w.HEADER->SETFIELDVALUE("sample_interval_for_this_reel_microseconds", 250);
    ASSERT_EQ(w.WRITEHEADER(), "");
    w.TRACE->HEADER->SETFIELDVALUE("number_of_samples_in_this_trace", 3);
    w.TRACE->HEADER->SETFIELDVALUE("sample_interval_microseconds", 250);
    w.TRACE->CONVERTED_DATA[0] = 100.0;
    w.TRACE->CONVERTED_DATA[1] = -1.0;
    w.TRACE->CONVERTED_DATA[2] = 3.0;
    ASSERT_EQ(w.WRITECURRENTTRACE(), "");
    ASSERT_EQ(w.WRITECURRENTTRACE(), "");
    w.CLOSE();
    EXPECT_EQ(w.LAST_ERROR, "");
    const auto bytes = segy_test::read_all(path);
    ASSERT_EQ(bytes.size(), std::size_t(3600 + 2 * (240 + 3 * bytes_per_sample(code)))) << code;
    if (code == 1) {
      EXPECT_EQ(bytes[3840], 0x42);
      EXPECT_EQ(bytes[3841], 0x64);
      EXPECT_EQ(bytes[3844], 0xC1);
      EXPECT_EQ(bytes[3845], 0x10);
    }
    TSEGYFile r;
    r.SETFILENAME(path);
    ASSERT_EQ(r.OPENFORREADING(2), "") << code;
    EXPECT_EQ(r.NUM_SHOTS, 2);
    EXPECT_EQ(first_samples(r), (std::vector<double>{100, -1, 3})) << code;
  }
  TSEGYFile bad;
  bad.SETFILENAME(dir.file("no/such/folder/x.sgy"));
  EXPECT_EQ(bad.OPENFORWRITING(), "Cannot open output file \"" + dir.file("no/such/folder/x.sgy") + "\".");
  EXPECT_FALSE(bad.OPENED);
}

// The real files of the outside fixtures folder: each opens with its trace count and
// samples, or is refused with a message; none crashes.
TEST(SegyFile, OutsideFixtures) {
  const std::string root = std::string(TARVOLIN_FIXTURES) + "/segy/";
  struct Case {
    const char* name;
    int count;          // -1: refused
    int samples;        // samples of the first trace
    const char* error;  // part of the message when refused
  };
  const Case cases[] = {
      {"small.sgy", 25, 50, ""},
      {"small-lsb.sgy", 25, 50, ""},
      {"1x1.sgy", 4, 10, ""},
      {"Mx1.sgy", 24, 10, ""},
      {"tiny.sgy", 6, 4, ""},
      {"shot-gather.sgy", 61, 25, ""},
      {"long.sgy", 3, 60000, ""},
      {"delay-scalar.sgy", 1, 251, ""},
      {"text.sgy", 0, 0, ""},
      {"Format1msb.sgy", 414, 75, ""},
      {"Format1lsb.sgy", 414, 75, ""},
      {"Format2msb.sgy", 414, 75, ""},
      {"Format3msb.sgy", 414, 75, ""},
      {"Format3lsb.sgy", 414, 75, ""},
      {"Format5msb.sgy", 414, 75, ""},
      {"Format5lsb.sgy", 414, 75, ""},
      {"Format8msb.sgy", 414, 75, ""},
      {"f3.sgy", 414, 75, ""},
      {"f3-lsb.sgy", 414, 75, ""},
      {"interval-neg-bin-pos-trace.sgy", 1, 1, ""},
      {"multi-text.sgy", 1, 1, ""},  // after its four extended text headers
      {"Format6msb.sgy", -1, 0, "sample format code 6 is not supported"},
      {"Format16msb.sgy", -1, 0, "sample format code 16 is not supported"},
      {"interval-neg-bin-neg-trace.sgy", -1, 0, "is not positive"},
      {"increment.sgy", -1, 0, "is not positive"},
  };
  for (const auto& c : cases) {
    TSEGYFile f;
    f.SETFILENAME(root + c.name);
    const std::string err = f.OPENFORREADING(1);
    if (c.count < 0) {
      EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
      continue;
    }
    ASSERT_EQ(err, "") << c.name;
    EXPECT_EQ(f.NUM_SHOTS, c.count) << c.name;
    if (c.count > 0) {
      EXPECT_EQ(f.READNEXTTRACE(), "") << c.name;
      EXPECT_EQ(f.TRACE->NUMSAMPLES(), c.samples) << c.name;
    }
    // Every trace reads; the next read after the last fails.
    for (int t = 1; t < c.count; ++t) ASSERT_EQ(f.READNEXTTRACE(), "") << c.name << " trace " << t + 1;
    EXPECT_NE(f.READNEXTTRACE(), "") << c.name;
  }
  // Files that are not whole SEG-Y files of the revision-0 layout open and read without harm.
  for (const char* name : {"broken.sgy", "decrement.sgy", "text-embed-null.sgy", "small-ps.sgy"}) {
    TSEGYFile f;
    f.SETFILENAME(root + name);
    if (f.OPENFORREADING(1).empty())
      for (int t = 0; t <= f.NUM_SHOTS; ++t) f.READNEXTTRACE();
  }
}

// One rule for files whose trace headers and reel header disagree, whole or cut: the trace-header
// chain when it tiles the file, else the reel header's count up to one partial last trace, else
// the chain up to the first trace that runs past the end. f3.sgy's trace headers say 462 samples,
// its reel header 75; cut copies keep their whole traces of 75 samples and report the partial one.
TEST(SegyFile, CutAndDisagreeingFilesFollowOneRule) {
  TempDir dir;
  const std::vector<std::uint8_t> f3 = segy_test::read_all(std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy");
  ASSERT_EQ(f3.size(), 165060u);
  struct Cut {
    std::size_t bytes;
    int traces;
    long long partial;
  };
  // The whole file as the reference (its reading is checked against segyio by the oracle).
  std::vector<long long> reel_numbers;
  std::vector<double> last_samples;
  {
    TSEGYFile whole;
    whole.SETFILENAME(std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy");
    ASSERT_EQ(whole.OPENFORREADING(1), "");
    for (int t = 0; t < whole.NUM_SHOTS; ++t) {
      ASSERT_EQ(whole.READNEXTTRACE(), "");
      reel_numbers.push_back(whole.TRACE->HEADER->GETFIELDVALUE("trace_sequence_number_within_reel").as_int());
      last_samples.assign(whole.TRACE->CONVERTED_DATA.begin(), whole.TRACE->CONVERTED_DATA.begin() + 75);
    }
  }
  for (const Cut& c : {Cut{42850, 100, 250}, Cut{81599, 199, 389}, Cut{164770, 413, 100}, Cut{165060, 414, 0}}) {
    SCOPED_TRACE(c.bytes);
    TSEGYFile f;
    f.SETFILENAME(dir.write("cut.sgy", std::vector<std::uint8_t>(f3.begin(), f3.begin() + std::ptrdiff_t(c.bytes))));
    ASSERT_EQ(f.OPENFORREADING(1), "");
    EXPECT_EQ(f.NUM_SHOTS, c.traces);
    EXPECT_EQ(f.FIXED_SAMPLES, 75);
    EXPECT_EQ(f.PARTIAL_TRACE_BYTES, c.partial);
    for (int t = 1; t <= c.traces; ++t) {
      ASSERT_EQ(f.READNEXTTRACE(), "") << t;
      ASSERT_EQ(f.TRACE->NUMSAMPLES(), 75) << t;
      ASSERT_EQ(f.TRACE->HEADER->GETFIELDVALUE("trace_sequence_number_within_reel").as_int(),
                reel_numbers[std::size_t(t - 1)]);
    }
    if (c.traces == 414)
      EXPECT_EQ(std::vector<double>(f.TRACE->CONVERTED_DATA.begin(), f.TRACE->CONVERTED_DATA.begin() + 75),
                last_samples);
    EXPECT_NE(f.READNEXTTRACE(), "");
  }
  // Trace headers that tile the file win over a reel count that would tile it too.
  struct Chain {
    std::vector<int> counts;
    int reel_ns;
  };
  for (const Chain& c : {Chain{{10, 0, 37, 1}, 60}, Chain{{0, 0, 0, 0}, 60}, Chain{{0, 0, 0, 0}, 0}}) {
    SegyBytes b(3, 1000, c.reel_ns);
    for (int ns : c.counts) b.add_int16_trace(std::vector<int>(std::size_t(ns), 7));
    TSEGYFile f;
    f.SETFILENAME(dir.write("chain.sgy", b.bytes));
    ASSERT_EQ(f.OPENFORREADING(1), "");
    EXPECT_EQ(f.NUM_SHOTS, 4) << c.reel_ns;
    EXPECT_EQ(f.FIXED_SAMPLES, 0);
    for (int ns : c.counts) {
      ASSERT_EQ(f.READNEXTTRACE(), "");
      EXPECT_EQ(f.TRACE->NUMSAMPLES(), ns);
    }
  }
  // Without a reel count, a cut chain keeps its whole traces.
  SegyBytes b(3, 1000, 0);
  for (int ns : {10, 0, 37, 1}) b.add_int16_trace(std::vector<int>(std::size_t(ns), 7));
  b.bytes.resize(b.bytes.size() - 1);
  TSEGYFile f;
  f.SETFILENAME(dir.write("cutchain.sgy", b.bytes));
  ASSERT_EQ(f.OPENFORREADING(1), "");
  EXPECT_EQ(f.NUM_SHOTS, 3);
  EXPECT_EQ(f.PARTIAL_TRACE_BYTES, 241);
}

// Extended text headers (bytes 3505-3506) are skipped; a variable number, or more than the file
// holds, is refused.
TEST(SegyFile, ExtendedTextHeaders) {
  TempDir dir;
  struct Case {
    int extended;
    std::size_t text_bytes;  // bytes after the reel header before the trace
    const char* error;
  };
  for (const Case& c : {Case{2, 6400, ""}, Case{-1, 3200, "variable number of extended text headers"},
                        Case{3, 6400, "ends inside its 3 extended text headers"}}) {
    SCOPED_TRACE(c.extended);
    SegyBytes b(3, 1000, 2);
    segy_test::put16(b.bytes, 3504, c.extended);
    b.bytes.resize(3600 + c.text_bytes, 0x40);
    b.add_int16_trace({5, -6});
    if (c.extended == 3) b.bytes.resize(3600 + 6400);
    TSEGYFile f;
    f.SETFILENAME(dir.write("ext.sgy", b.bytes));
    const std::string err = f.OPENFORREADING(1);
    if (*c.error) {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
      EXPECT_FALSE(f.OPENED);
      continue;
    }
    ASSERT_EQ(err, "");
    EXPECT_EQ(f.EXTENDED_HEADERS, 2);
    EXPECT_EQ(f.NUM_SHOTS, 1);
    EXPECT_EQ(first_samples(f), (std::vector<double>{5, -6}));
  }
}

// Many equal traces are verified in parallel; a differing header in the middle, a start far
// into the file and a cut last trace must give the same answers as a plain hop.
TEST(SegyFile, LargeCountsWithADifferentTraceInTheMiddle) {
  TempDir dir;
  for (const int odd : {-1, 1, 5000, 9998}) {
    SegyBytes b(8, 1000);
    for (int t = 0; t < 10000; ++t) {
      const int ns = t == odd ? 3 : 1;
      std::vector<std::uint8_t> d(std::size_t(ns), std::uint8_t(t % 100));
      b.add_trace(ns, 1000, d);
    }
    b.bytes.pop_back();  // the last trace is cut
    TSEGYFile f;
    f.SETFILENAME(dir.write("many.sgy", b.bytes));
    ASSERT_EQ(f.OPENFORREADING(9000), "") << odd;
    EXPECT_EQ(f.NUM_SHOTS, 9999) << odd;
    ASSERT_EQ(f.READNEXTTRACE(), "") << odd;
    EXPECT_EQ(f.TRACE->CONVERTED_DATA[0], 8999 % 100) << odd;
    if (odd > 0) {
      ASSERT_EQ(f.OPENFORREADING(odd + 1), "");
      ASSERT_EQ(f.READNEXTTRACE(), "");
      EXPECT_EQ(f.TRACE->NUMSAMPLES(), 3) << odd;
      if (odd + 1 < 9999) {
        ASSERT_EQ(f.READNEXTTRACE(), "");
        EXPECT_EQ(f.TRACE->NUMSAMPLES(), 1) << odd;
        EXPECT_EQ(f.TRACE->CONVERTED_DATA[0], (odd + 1) % 100) << odd;
      } else {
        EXPECT_EQ(f.READNEXTTRACE(), "Cannot read trace data from file (SHORTREAD)");
      }
    }
  }
}

// Traces whose sample blocks lie around the stream's buffer size read whole and in order.
TEST(SegyFile, SampleBlocksAroundTheReadBufferSize) {
  TempDir dir;
  const std::vector<int> counts = {1, 1000, 1024, 1023, 1025, 2047, 2048, 2049, 3000, 0, 5};
  SegyBytes b(3);
  for (std::size_t t = 0; t < counts.size(); ++t) {
    std::vector<int> v(static_cast<std::size_t>(counts[t]));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = int((i * 7 + t) % 30000);
    b.add_int16_trace(v);
  }
  TSEGYFile f;
  f.SETFILENAME(dir.write("blocks.sgy", b.bytes));
  for (int start : {1, 4, 9}) {
    ASSERT_EQ(f.OPENFORREADING(start), "");
    EXPECT_EQ(f.NUM_SHOTS, int(counts.size()));
    for (std::size_t t = std::size_t(start - 1); t < counts.size(); ++t) {
      ASSERT_EQ(f.READNEXTTRACE(), "") << t;
      ASSERT_EQ(f.TRACE->NUMSAMPLES(), counts[t]) << t;
      for (int i = 0; i < counts[t]; ++i)
        ASSERT_EQ(f.TRACE->CONVERTED_DATA[std::size_t(i)], double((i * 7 + int(t)) % 30000)) << t << " " << i;
    }
  }
}
