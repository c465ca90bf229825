// Vesko 2.0 and 0.5 record files: rate codes, byte layout, opens, windowed reads, the 2.0
// writer and hostile files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "formats/vesko.h"
#include "formats/vesko_fixture.h"

using namespace tarvolin;
namespace vf = vesko_fixture;

namespace {

// Runs the Vesko codec, the 2.0 and 0.5 opens and windowed reads, and the 2.0 writer against bytes
// that vesko_fixture lays out by itself, so an error shared by the program's encoder and decoder
// still shows. One TraceState carries each test: INFILENAME is set first, the open derives rate,
// delay, full range and shot count, and each read moves on one record and fills SSIG or S05SIG and
// a sample array. The writer takes its header fields from SSIG and its rate from the state as it
// stands at the call. Tests reset OUTFILE before they read a written file back.
std::unique_ptr<TraceState> fresh() { return std::make_unique<TraceState>(); }

// The name line.D02 is spelled out again in OutputThatIsTheInputIsRefused, so the two must change
// together.
std::string example_file(const std::string& dir, std::uint8_t bits = 16) {
  return vf::ten_record_file(dir + "/line.D02", bits);
}

}  // namespace

TEST(VeskoRates, CodesGiveTheirRatesBothWays) {
  struct Case { std::uint16_t code; double khz; };
  const Case table[] = {{0, 0.5}, {1, 1}, {2, 2}, {4, 4}, {5, 8}, {6, 11.025}, {7, 22.05}, {8, 44.1},
                        {9, 16.5}, {10, 100}, {12, 48}, {13, 15.151515152}, {20, 2000}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.code);
    // The marker passed here is 0, which shows that a code from the table takes its rate without
    // looking at the marker.
    EXPECT_EQ(vesko_rate_of_code(c.code, 0.0f), c.khz);
    EXPECT_EQ(vesko_code_of_rate(c.khz), c.code);
  }
  // Code 99 means that the rate stands in the scan marker, in kHz.
  EXPECT_EQ(vesko_rate_of_code(99, 10.0f), 10.0);
  // Rates not in the table (compared exactly) are code 99.
  EXPECT_EQ(vesko_code_of_rate(10.0), 99);
  EXPECT_EQ(vesko_code_of_rate(8.0000001), 99);
  EXPECT_EQ(vesko_code_of_rate(15.15151515), 99);
}

TEST(VeskoRates, CodesThatGiveNoRate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { std::uint16_t code; float marker; };
  // Code 3 comes with a usable marker of 8 and still gives no rate: the marker counts under code
  // 99 alone. Under 99 it must be finite and above zero.
  const Case none[] = {{3, 8.0f}, {11, 0.0f}, {14, 0.0f}, {21, 0.0f}, {98, 1.0f}, {65535, 0.0f},
                       {99, 0.0f}, {99, -8.0f}, {99, nan}, {99, inf}};
  for (const auto& c : none) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.marker);
    EXPECT_FALSE(vesko_rate_of_code(c.code, c.marker).has_value());
  }
}

TEST(VeskoCodec, FieldsSitAtTheirOffsets) {
  vf::Header h;
  h.scan_marker = 12.5f;
  h.scan_seq = 0x01020304;
  h.user_size = 0x0a0b0c0d;
  h.trig_delay = 77777;
  h.trig_length = 0xfffffffe;
  h.trig_mode = 0x1122;
  h.trig_ext_type = 0x3344;
  h.trig_level = 0x5566;
  h.rate_code = 13;
  h.bits = 8;
  h.channels = 3;
  h.offset_bin = 0x7f;
  h.reserved = 0xee;
  h.position = "12 2005 100 7 30 15 44.5 12.25 ";
  // Samples rise by 7 from -19993 at index 1 to 8665 at index 4095. The last one is the lowest
  // 16-bit value, which checks the sign and the final offset of the record together.
  const auto bytes = vf::record(h, VESKO05_SAMPLES, [](int i) { return i == 4096 ? -32768 : i * 7 - 20000; });
  ASSERT_EQ(bytes.size(), std::size_t(VESKO05_RECORD_BYTES));

  VESKO05TYPE r;
  decode_vesko05(bytes.data(), r);
  EXPECT_EQ(r.SCAN_MARKER, 12.5f);
  EXPECT_EQ(r.SCAN_SEQ, 0x01020304u);
  EXPECT_EQ(r.USER_SIZE, 0x0a0b0c0du);
  EXPECT_EQ(r.TRIGDELAY, 77777u);
  EXPECT_EQ(r.TRIGLENGHT, 0xfffffffeu);
  EXPECT_EQ(r.TRIGMODE, 0x1122);
  EXPECT_EQ(r.TRIGEXTTYPE, 0x3344);
  EXPECT_EQ(r.TRIGLEVEL, 0x5566);
  EXPECT_EQ(r.SAMPFREQIDX, 13);
  EXPECT_EQ(r.BITSPERSAMPLE, 8);
  EXPECT_EQ(r.NUMCHANNELS, 3);
  EXPECT_EQ(r.OFFSETBIN, 0x7f);
  EXPECT_EQ(r.RESERVED, 0xee);
  EXPECT_EQ(r.POSITION.text(), h.position);
  EXPECT_EQ(r.SWEEP[1], 7 - 20000);
  EXPECT_EQ(r.SWEEP[4095], 4095 * 7 - 20000);
  EXPECT_EQ(r.SWEEP[4096], -32768);

  // Encoding gives back the same bytes.
  std::vector<unsigned char> again(VESKO05_RECORD_BYTES, 0xcc);
  // The target starts as 0xcc throughout, so padding after the position text that the encoder
  // failed to write would differ from the zeros of the fixture.
  encode_vesko05(r, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(VeskoOpen, TheTenRecordExample) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->INFILENAME = example_file(dir);
  OPEN_VESKO20(*st);
  EXPECT_TRUE(st->INFILEOPEN);
  EXPECT_EQ(st->S_R, 8.0);
  EXPECT_EQ(st->REC_SAM_DELAY, 400);
  // The header stores the delay in samples; at 8 samples per ms, 400 of them are 50 ms.
  EXPECT_EQ(st->REC_MS_DELAY, 50.0);
  EXPECT_EQ(st->RITARDO, 50.0);
  EXPECT_EQ(st->FULLRANGE, 32767);
  // SHOTNUM is one more than the number of records, here 10 + 1, so a loop over the records has to
  // stop one short of it.
  EXPECT_EQ(st->SHOTNUM, 11);
  EXPECT_EQ(vesko_first_scan(*st, false), 101u);
  EXPECT_EQ(st->FIRSTRECORD.POSITION.text(), "P0");
  // The next read is record 0 again.
  READ_VESKO20(*st, 50, 250, st->TRACE);
  EXPECT_EQ(st->SSIG.SCAN_SEQ, 101u);
}

TEST(VeskoOpen, FullRangeByBitsAndRateByMarker) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->INFILENAME = example_file(dir, 8);
  OPEN_VESKO20(*st);
  EXPECT_EQ(st->FULLRANGE, 128);

  vf::Header h;
  h.rate_code = 99;
  h.scan_marker = 10.0f;
  h.trig_delay = 25;
  h.scan_seq = 7;
  // The same state goes on from an 8-bit 2.0 file to a 16-bit 0.5 file, so the open has to replace
  // the full range of 128 left by the first one.
  st->INFILENAME = vf::write_file(dir + "/short.d05", h, VESKO05_SAMPLES, 3);
  OPEN_VESKO05(*st);
  EXPECT_TRUE(st->INFILEOPEN);
  EXPECT_EQ(st->S_R, 10.0);
  // The delay is converted with the marker's rate: 25 samples at 10 per ms are 2.5 ms.
  EXPECT_EQ(st->RITARDO, 2.5);
  EXPECT_EQ(st->SHOTNUM, 4);
  EXPECT_EQ(st->FULLRANGE, 32767);
  EXPECT_EQ(vesko_first_scan(*st, true), 7u);
}

TEST(VeskoRead, WindowStartsAtStartSweepAfterTheShot) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->INFILENAME = example_file(dir);
  OPEN_VESKO20(*st);
  struct Case { int startsweep; int first; };  // first: record sample index of OUTSIG[m] is m + first
  // Here first = startsweep * 8 - 400, the window start in samples less the record's delay. A
  // start of 100 ms gives 800 - 400 = 400, so OUTSIG[1] is record sample 401. A start of 0 gives
  // -400: the window opens before the record does, 400 zeros come first and record sample 1 lands
  // at m = 401.
  const Case cases[] = {{50, 0}, {100, 400}, {0, -400}, {30, -160}, {2000, 15600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.startsweep);
    // Every read moves on to the next record, so each case goes back to record 1, whose scan
    // number is 101 + 1 = 102.
    ASSERT_TRUE(seek_vesko20(*st, 1));
    DATAREA& out = st->TRACE;
    out.SWEEP.fill(7.0);  // stale values must not survive
    // The end of the window does not cut the copy. With a start of 50 and an end of 300 ms the
    // window is 2000 samples long, yet m = 15999 must still hold record sample 15999.
    READ_VESKO20(*st, c.startsweep, c.startsweep + 250, out);
    EXPECT_EQ(st->SSIG.SCAN_SEQ, 102u);
    for (int m : {1, 2, 399, 400, 401, 402, 1000, 15999, 16384, 16385, 20000, 32765, 32766}) {
      const int i = m + c.first;
      // Positions that fall before or after the record must be 0, not the 7 put there beforehand.
      const double want = (i >= 1 && i <= VESKO20_SAMPLES) ? vf::std_sample(1, i) : 0.0;
      ASSERT_EQ(out.SWEEP[m], want) << "m=" << m;
    }
    EXPECT_EQ(out.SWEEP[0], 7.0);       // index 0 is never written
    EXPECT_EQ(out.SWEEP[32767], 7.0);   // the window copy stops at MAXSAM
  }
}

TEST(VeskoRead, HalfSampleWindowStartsRoundToEven) {
  const auto dir = vf::temp_dir();
  vf::Header h;
  h.rate_code = 99;
  // Window starts are whole milliseconds, so it takes a fractional rate to land on a half sample.
  // The two reads below are needed together: rounding halves up would turn 2.5 into 3, and
  // truncating would turn 7.5 into 7.
  h.scan_marker = 2.5f;  // 1 ms = 2.5 samples
  h.trig_delay = 0;
  auto st = fresh();
  st->INFILENAME = vf::write_file(dir + "/r.D02", h, VESKO20_SAMPLES, 2);
  OPEN_VESKO20(*st);
  READ_VESKO20(*st, 1, 0, st->TRACE);  // 2.5 -> 2
  EXPECT_EQ(st->TRACE.SWEEP[1], vf::std_sample(0, 3));
  READ_VESKO20(*st, 3, 0, st->TRACE);  // 7.5 -> 8
  // This read delivers record 1, as the first one moved the file on; 8 samples are skipped, so the
  // window begins at sample 9.
  EXPECT_EQ(st->TRACE.SWEEP[1], vf::std_sample(1, 9));
}

TEST(VeskoRead, ZeroFiveRecordDeliversAtMost4096Samples) {
  const auto dir = vf::temp_dir();
  vf::Header h;
  h.rate_code = 4;  // 4 kHz
  h.trig_delay = 40;
  auto st = fresh();
  st->INFILENAME = vf::write_file(dir + "/a.D05", h, VESKO05_SAMPLES, 2);
  OPEN_VESKO05(*st);
  st->TRACE.SWEEP.fill(-3.0);
  READ_VESKO05(*st, 20, 0, st->TRACE);  // first = 80 - 40 = 40
  EXPECT_EQ(st->TRACE.SWEEP[1], vf::std_sample(0, 41));
  EXPECT_EQ(st->TRACE.SWEEP[4096 - 40], vf::std_sample(0, 4096));
  // Only 4096 - 40 = 4056 samples are left after the window start. From index 4057 on the read
  // must write zeros over the -3 filled in before.
  EXPECT_EQ(st->TRACE.SWEEP[4096 - 39], 0.0);
  EXPECT_EQ(st->TRACE.SWEEP[32766], 0.0);
  EXPECT_EQ(st->S05SIG.POSITION.text(), "P0");
}

TEST(VeskoRead, SequentialToTheEndThenTheLastRecordAgain) {
  const auto dir = vf::temp_dir();
  vf::Header h;
  h.scan_seq = 1;
  auto st = fresh();
  st->INFILENAME = vf::write_file(dir + "/s.D02", h, VESKO20_SAMPLES, 3);
  // A partial record at the end is no record.
  {
    std::ofstream o(st->INFILENAME, std::ios::binary | std::ios::app);
    o << std::string(1000, 'x');
  }
  OPEN_VESKO20(*st);
  EXPECT_EQ(st->SHOTNUM, 4);
  std::vector<std::uint32_t> scans;
  // Five reads on three whole records: the two extra ones raise no error and deliver the last
  // record once more, so a caller has to count records by SHOTNUM and not wait for a failure.
  for (int k = 0; k < 5; ++k) {
    READ_VESKO20(*st, 0, 0, st->TRACE);
    scans.push_back(st->SSIG.SCAN_SEQ);
  }
  EXPECT_EQ(scans, (std::vector<std::uint32_t>{1, 2, 3, 3, 3}));
  EXPECT_EQ(st->SSIG.POSITION.text(), "P2");
  EXPECT_EQ(st->TRACE.SWEEP[1], vf::std_sample(2, 1));
  // Seeking back (and below record 0) restarts.
  ASSERT_TRUE(seek_vesko20(*st, -5));
  READ_VESKO20(*st, 0, 0, st->TRACE);
  EXPECT_EQ(st->SSIG.SCAN_SEQ, 1u);
  EXPECT_FALSE(seek_vesko05(*st, 0));  // no 0.5 input open
}

TEST(VeskoOpen, HostileFilesFailWithAMessageAndLeaveNoInputOpen) {
  const auto dir = vf::temp_dir();
  // A cut of 0 leaves the file whole; any other value is the size in bytes it is shortened to. The
  // case empty.D02 therefore keeps one byte.
  auto make = [&](const std::string& name, vf::Header h, int records, std::size_t cut) {
    const std::string p = dir + "/" + name;
    vf::write_file(p, h, VESKO20_SAMPLES, records);
    if (cut) std::filesystem::resize_file(p, cut);
    return p;
  };
  vf::Header zero_marker;
  zero_marker.rate_code = 99;
  zero_marker.scan_marker = 0.0f;
  vf::Header unknown_code;
  unknown_code.rate_code = 3;
  vf::Header huge_scan;
  // The first scan number is 4294967280, so with 20 records the numbering would also wrap past
  // 2^32 at record 16.
  huge_scan.scan_seq = 0xfffffff0u;
  vf::Header good;

  struct Case { std::string path; std::string needle; };
  const Case cases[] = {
      {dir + "/missing.D02", "Cannot open input file"},
      {make("empty.D02", good, 1, 1), "shorter than one"},
      {make("truncated.D02", good, 1, VESKO20_RECORD_BYTES - 1), "shorter than one"},
      {make("zero_marker.D02", zero_marker, 2, 0), "sampling rate code 99"},
      {make("unknown_code.D02", unknown_code, 2, 0), "unknown sampling rate code 3"},
      {make("huge_scan.D02", huge_scan, 20, 0), "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto st = fresh();
    st->INFILENAME = example_file(dir);
    // Opening a good file first gives the failing open something to close: afterwards no input may
    // be open, neither the refused file nor this earlier one, while S_R keeps the earlier file's 8
    // kHz.
    OPEN_VESKO20(*st);  // an earlier input of the same format
    st->INFILENAME = c.path;
    const double sr = st->S_R;
    try {
      OPEN_VESKO20(*st);
      // Reached only if the open did not throw; without it a file that is wrongly accepted would
      // skip the check of the message.
      ADD_FAILURE() << "no error";
    } catch (const TarvolinError& e) {
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
    EXPECT_FALSE(st->INFILEOPEN);
    EXPECT_FALSE(st->INFILE);
    EXPECT_EQ(st->S_R, sr);
    // Reading with no input open delivers the last record's window and does not crash.
    READ_VESKO20(*st, 50, 0, st->TRACE);
  }
}

TEST(VeskoWrite, RecordFieldsAndSamples) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->INFILENAME = example_file(dir);
  OPEN_VESKO20(*st);
  READ_VESKO20(*st, 50, 0, st->TRACE);  // SSIG = record 0, header of the input
  // These fields are changed in SSIG after the read and must turn up in every record written,
  // along with the position text P0 that came from the input.
  st->SSIG.TRIGMODE = 3;
  st->SSIG.USER_SIZE = 256;
  const std::string out = dir + "/out.D02";
  CREATE_VESKO20_OUTPUT(*st, out);
  EXPECT_TRUE(st->OUTFILEOPEN);
  EXPECT_EQ(st->OUTFILENAME, out);

  struct Shot { int sh; int startsweep; double sr; };
  const Shot shots[] = {{101, 50, 8.0}, {102, 100, 8.0}, {103, 50, 10.0}};
  st->NCAMP = 32766;
  for (const auto& s : shots) {
    // The rate changes while the output is open. Each record is coded with the rate at its own
    // write, so the third one gets code 99 and the marker 10.
    st->S_R = s.sr;
    st->TRACE.SWEEP.fill(0.0);
    st->TRACE.SWEEP[1] = 40000;     // clipped to FULLRANGE
    st->TRACE.SWEEP[2] = -40000;
    st->TRACE.SWEEP[3] = 1.7;       // truncated toward zero
    st->TRACE.SWEEP[4] = -1.7;
    st->TRACE.SWEEP[16384] = 123;
    st->TRACE.SWEEP[16385] = 99999;  // not stored, but clipped in TRACE
    st->TRACE.SWEEP[32766] = -99999;
    st->TRACE.SWEEP[32767] = 99999;  // beyond the clipped range
    // The writer clips the caller's array in place, also beyond the 16384 samples it stores, which
    // is why the array is filled anew for each shot.
    WRITE_VESKO20(*st, s.sh, s.startsweep, 0, st->TRACE);
    EXPECT_EQ(st->TRACE.SWEEP[1], 32767);
    EXPECT_EQ(st->TRACE.SWEEP[2], -32767);
    EXPECT_EQ(st->TRACE.SWEEP[16385], 32767);
    EXPECT_EQ(st->TRACE.SWEEP[32766], -32767);
    EXPECT_EQ(st->TRACE.SWEEP[32767], 99999);
  }
  st->OUTFILE.reset();
  const auto b = vf::read_all(out);
  // A record takes 288 bytes of header and position text plus 2 * 16384 bytes of samples, 33056 in
  // all.
  ASSERT_EQ(b.size(), 3u * 33056u);
  struct Want { std::uint16_t code; float marker; std::uint32_t delay; std::uint32_t seq; };
  // The stored scan number is the shot number less 1, so shot 101 becomes 100. The delay is the
  // window start in samples: 50 ms * 8 = 400, 100 * 8 = 800 and 50 * 10 = 500.
  const Want want[] = {{5, 0.0f, 400, 100}, {5, 0.0f, 800, 101}, {99, 10.0f, 500, 102}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const unsigned char* r = b.data() + 33056 * k;
    EXPECT_EQ(vf::rdf(r + 0), want[k].marker);
    EXPECT_EQ(vf::rd32(r + 4), want[k].seq);
    EXPECT_EQ(vf::rd32(r + 8), 256u);
    EXPECT_EQ(vf::rd32(r + 12), want[k].delay);
    EXPECT_EQ(vf::rd32(r + 16), 16384u);
    EXPECT_EQ(vf::rd16(r + 20), 3);
    EXPECT_EQ(vf::rd16(r + 26), want[k].code);
    EXPECT_EQ(r[28], 16);
    EXPECT_EQ(r[29], 1);
    // The position text is stored with its length in front: byte 32 holds 2 and the characters P0
    // follow from byte 33.
    EXPECT_EQ(r[32], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 33), 2), "P0");
    const unsigned char* s = r + 288;
    EXPECT_EQ(std::int16_t(vf::rd16(s + 0)), 32767);
    EXPECT_EQ(std::int16_t(vf::rd16(s + 2)), -32767);
    EXPECT_EQ(std::int16_t(vf::rd16(s + 4)), 1);
    EXPECT_EQ(std::int16_t(vf::rd16(s + 6)), -1);
    EXPECT_EQ(std::int16_t(vf::rd16(s + 2 * 16383)), 123);
  }
}

TEST(VeskoWrite, SamplesSaturateAtSixteenBits) {
  const auto dir = vf::temp_dir();
  auto st = fresh();  // FULLRANGE 32768, as for a SEG-Y input
  st->S_R = 8.0;
  CREATE_VESKO20_OUTPUT(*st, dir + "/o.D02");
  st->NCAMP = 6;
  const double in[] = {32768, 40000, -32768, -40000, 32767.9, std::nan("")};
  // A full range of 32768 lets +32768 through the clip, though it does not fit in 16 bits, so the
  // conversion has to stop at 32767 by itself. -32768 fits and is kept, 32767.9 loses its
  // fraction, and NaN is stored as 0.
  const std::int16_t want[] = {32767, 32767, -32768, -32768, 32767, 0};
  for (int i = 0; i < 6; ++i) st->TRACE.SWEEP[i + 1] = in[i];
  WRITE_VESKO20(*st, 1, 0, 0, st->TRACE);
  st->OUTFILE.reset();
  const auto b = vf::read_all(dir + "/o.D02");
  ASSERT_EQ(b.size(), 33056u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(std::int16_t(vf::rd16(b.data() + 288 + 2 * i)), want[i]) << i;
  EXPECT_EQ(vf::rd32(b.data() + 12), 0u);
}

TEST(VeskoWrite, WrittenFileReadsBackWithTheSameSamplesAndTimes) {
  for (int startsweep : {50, 100, 0}) {
    SCOPED_TRACE(startsweep);
    // temp_dir empties the folder named after the running test, so each pass starts without the
    // files of the one before, and a second call within a pass would delete the files in use.
    const auto dir = vf::temp_dir();
    auto in = fresh();
    in->INFILENAME = example_file(dir);
    OPEN_VESKO20(*in);
    const std::string out = dir + "/copy.D02";
    CREATE_VESKO20_OUTPUT(*in, out);
    in->NCAMP = VESKO20_SAMPLES;  // as the run sets it for a window of the whole record
    std::vector<std::vector<double>> written;
    for (int k = 0; k < 3; ++k) {
      READ_VESKO20(*in, startsweep, 0, in->TRACE);
      WRITE_VESKO20(*in, 101 + k, startsweep, 0, in->TRACE);
      // Taken after the write, so this is the array as the writer left it, indices 1 to 16384, the
      // part that a record can hold.
      written.emplace_back(in->TRACE.SWEEP.begin() + 1, in->TRACE.SWEEP.begin() + 16385);
    }
    in->OUTFILE.reset();

    auto back = fresh();
    back->INFILENAME = out;
    OPEN_VESKO20(*back);
    EXPECT_EQ(back->S_R, 8.0);
    // The delay of the written file is the window start: the first sample of the file is the
    // sample at StartSweep ms after the shot.
    EXPECT_EQ(back->RITARDO, double(startsweep));
    EXPECT_EQ(back->SHOTNUM, 4);
    for (int k = 0; k < 3; ++k) {
      READ_VESKO20(*back, startsweep, 0, back->TRACE);
      const std::vector<double> got(back->TRACE.SWEEP.begin() + 1, back->TRACE.SWEEP.begin() + 16385);
      EXPECT_EQ(got, written[k]) << "record " << k;
    }
    // Both windows start at the same time after the shot: sample (StartSweep + 10 ms).
    ASSERT_TRUE(seek_vesko20(*in, 2));
    ASSERT_TRUE(seek_vesko20(*back, 2));
    READ_VESKO20(*in, startsweep + 10, 0, in->TRACE);
    READ_VESKO20(*back, startsweep + 10, 0, back->TRACE);
    // With a start of 100 ms, the input skips 110 * 8 - 400 = 480 samples and gives its sample
    // 481. The copy has a delay of 800, skips 880 - 800 = 80 and gives its sample 81, which was
    // sample 481 of the input.
    EXPECT_EQ(back->TRACE.SWEEP[1], in->TRACE.SWEEP[1]);
  }
}

TEST(VeskoWrite, AfterResamplingTheDecimatedSamplesAndRateAreWritten) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->S_R = 8.0;
  // S_R and NCAMP keep their values from before the decimation, and the writer divides both by
  // this factor: 8 / 2 = 4 kHz and 1000 / 2 = 500 samples.
  st->RESAMFACTOR = 2;
  st->NCAMP = 1000;  // 500 live samples after the decimation
  CREATE_VESKO20_OUTPUT(*st, dir + "/r.D02");
  for (int i = 1; i <= 1000; ++i) st->TRACE.SWEEP[i] = i;  // the tail beyond 500 is left-over data
  WRITE_VESKO20(*st, 7, 25, 0, st->TRACE);
  st->OUTFILE.reset();
  const auto b = vf::read_all(dir + "/r.D02");
  ASSERT_EQ(b.size(), 33056u);
  EXPECT_EQ(vf::rd16(b.data() + 26), 4u);   // 4 kHz
  EXPECT_EQ(vf::rd32(b.data() + 12), 100u); // 25 ms at 4 samples per ms
  // Offset 2 * 499 is sample 500, the last live one. Samples 501 and 1000 must be stored as 0, not
  // as the left-over values 501 and 1000 that the array still holds.
  EXPECT_EQ(std::int16_t(vf::rd16(b.data() + 288 + 2 * 499)), 500);
  EXPECT_EQ(std::int16_t(vf::rd16(b.data() + 288 + 2 * 500)), 0);
  EXPECT_EQ(std::int16_t(vf::rd16(b.data() + 288 + 2 * 999)), 0);
}

TEST(VeskoWrite, OutputThatIsTheInputIsRefused) {
  const auto dir = vf::temp_dir();
  auto st = fresh();
  st->INFILENAME = example_file(dir);
  OPEN_VESKO20(*st);
  const auto size = std::filesystem::file_size(st->INFILENAME);
  // Three spellings of one file: the input's own name, one with a "." step and one that leaves the
  // folder and comes back. Comparing the names as plain text would catch just the first.
  for (const std::string& name : {st->INFILENAME, dir + "/./line.D02", dir + "/../" +
                                      std::filesystem::path(dir).filename().string() + "/line.D02"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(CREATE_VESKO20_OUTPUT(*st, name), TarvolinError);
    EXPECT_FALSE(st->OUTFILEOPEN);
    EXPECT_TRUE(st->OUTFILENAME.empty());
  }
  // The refusal has to come before the output is opened for writing, as that would cut the input
  // to nothing; an unchanged size shows that it did.
  EXPECT_EQ(std::filesystem::file_size(st->INFILENAME), size);
  EXPECT_THROW(CREATE_VESKO20_OUTPUT(*st, dir + "/no/such/folder/x.D02"), TarvolinError);
  EXPECT_THROW(WRITE_VESKO20(*st, 1, 0, 0, st->TRACE), TarvolinError);  // no output open
}

TEST(VeskoState, ForgettingTheVeskoInput) {
  auto st = fresh();
  st->SSIG.BITSPERSAMPLE = 8;
  st->SSIG.POSITION.set("old");
  st->S05SIG.SCAN_SEQ = 9;
  // The full range of an 8-bit file. If it stayed, the writer would clip the samples of a later
  // 16-bit input to 128, so forgetting the input must bring back the 32768 of a fresh state.
  st->FULLRANGE = 128;
  st->shots.StartShotMax = 112;
  forget_vesko_input(*st);
  EXPECT_EQ(st->shots.StartShotMax, ShotSelection::START_MAX);
  EXPECT_EQ(st->FULLRANGE, 32768);
  EXPECT_EQ(st->SSIG.BITSPERSAMPLE, 0);
  EXPECT_EQ(st->SSIG.POSITION.text(), "");
  EXPECT_EQ(st->S05SIG.SCAN_SEQ, 0u);
}
