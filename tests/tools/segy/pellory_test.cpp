// Tests of the pellory program run: command line, files, the SEG-Y bytes of the conversion and
// its guards against damaged packets, on XTF files made by the tests' writer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tools/segy/pellory.h"
#include "tools/segy/pellory_convert.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_setup.h"
#include "tools/segy/xtf_source.h"
#include "tools/segy/xtf_test_writer.h"

using namespace xtftest;
namespace fs = std::filesystem;

namespace {

// The rewind also writes out what is still buffered, so no separate flush is needed after the
// program has printed.
std::string slurp(std::FILE* f) {
    std::string s;
    std::rewind(f);
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// The starting status of -1 matches none of the statuses the tests expect, so a result that was
// not filled in cannot pass.
struct Result {
    int status = -1;
    std::string out, err;
};

// Calls the program's entry function with the bare arguments, without a program name in front, and
// collects what it printed to each stream.
Result pellory_run(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Result r;
    r.status = pellory::run_pellory(args, out, err);
    r.out = slurp(out);
    r.err = slurp(err);
    std::fclose(out);
    std::fclose(err);
    return r;
}

// Bytes are widened to unsigned 32 bits before the shift, so a high top byte does not reach a sign
// bit. at() throws past the end, which turns a short file into a test failure.
std::uint32_t le32_of(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | (std::uint32_t{b.at(at + 1)} << 8) | (std::uint32_t{b.at(at + 2)} << 16) |
           (std::uint32_t{b.at(at + 3)} << 24);
}
// Signed reading for samples and the coordinate scalar: bytes FC 18 are 64536 unsigned and come
// out as -1000.
int be16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>((b.at(at) << 8) | b.at(at + 1)); }
// Unsigned reading for sample counts, which go up to 65535; be16 would give -1 for that one.
unsigned ube16(const Bytes& b, std::size_t at) { return static_cast<unsigned>((b.at(at) << 8) | b.at(at + 1)); }
std::int32_t be32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>((std::uint32_t{b.at(at)} << 24) | (std::uint32_t{b.at(at + 1)} << 16) |
                                     (std::uint32_t{b.at(at + 2)} << 8) | b.at(at + 3));
}

// The traces of a pellory output, walked by their own sample counts.
struct Trace {
    std::size_t header;  // file offset of the trace header
    unsigned samples;
};
// Starts after the 3600 header bytes and steps 240 + 2 * n bytes per trace, 4240 for 2000 samples.
// This works for 2-byte samples. An output that stops before the first trace gives an empty list.
std::vector<Trace> traces_of(const Bytes& segy) {
    std::vector<Trace> t;
    std::size_t at = 3600;
    while (at + 240 <= segy.size()) {
        const unsigned n = ube16(segy, at + 114);
        t.push_back({at, n});
        at += 240 + 2 * std::size_t{n};
    }
    // The walk has to end exactly at the end of the file. The maximum lets an empty output pass,
    // since the walk starts at 3600 whatever the size.
    EXPECT_EQ(at, std::max<std::size_t>(segy.size(), 3600)) << "trailing bytes";
    return t;
}

// The default navigation unit, 3, is the one for which the tests expect coordinates in the trace
// headers; with 0 they expect none.
Bytes header_for(std::vector<Channel> sonar, std::uint16_t nav_units = 3) {
    HeaderSpec h;
    h.sonar = std::move(sonar);
    h.nav_units = nav_units;
    return make_header(h);
}

// Takes the sample count from the values, so the channel agrees with its data. Tests that need a
// damaged packet change count_field afterwards.
ChannelData channel(std::uint16_t number, std::vector<std::int16_t> values, float duration = 0.1f) {
    return ChannelData{number, duration, static_cast<std::uint32_t>(values.size()), int16_samples(values)};
}

// Values wrap at 16 bits. ramp(70000, -30000) reaches 32767 at index 62767 and goes on at -32768,
// so expected values must be cast the same way.
std::vector<std::int16_t> ramp(std::size_t n, int start) {
    std::vector<std::int16_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::int16_t>(start + static_cast<int>(i));
    return v;
}

struct Converted {
    Result run;
    Bytes segy;
};

// Writes the XTF bytes to a file, runs the whole program on it and reads the result back. Here
// temp_path gives the same path for the same name, so a later call with that name replaces the
// files.
Converted convert(const Bytes& xtf, const std::string& name) {
    const std::string in = temp_path(name + ".xtf");
    const std::string out = temp_path(name + ".sgy");
    write_file(in, xtf);
    Converted c;
    c.run = pellory_run({in, out});
    c.segy = read_file(out);
    return c;
}

}  // namespace

// The interval is the duration divided by the sample count, in microseconds: 0.1 s over 2000
// samples is 50, and 0.0333 s over 1000 is 33.3, which gives 33.
TEST(PelloryInterval, RoundedToTheNearestMicrosecond) {
    struct Case {
        float duration;
        std::uint32_t count;
        int us;
    };
    // Beyond rounding, the table fixes the limits. A count of 0, a duration of zero or less and
    // NaN give 0, while infinity and 1000 s for one sample stop at 65535, the largest value of an
    // unsigned 16-bit field.
    const std::vector<Case> cases = {
        {0.06f, 1500, 40},  // 39.99999... from the 32-bit float: rounded, not truncated
        {0.1f, 2000, 50},
        {0.0333f, 1000, 33},
        {0.0335f, 1000, 34},
        {0.1f, 0, 0},
        {0.0f, 100, 0},
        {-0.1f, 100, 0},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0},
        {std::numeric_limits<float>::infinity(), 100, 65535},
        {1000.0f, 1, 65535},
        {1e-7f, 1000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pellory::sample_interval_us(c.duration, c.count), c.us) << c.duration << " / " << c.count;
}

// Compares status and both streams exactly. Usage and a missing input go to the output stream with
// status 1; an output that cannot be opened goes to the error stream with 255.
TEST(PelloryCommandLine, UsageAndFileErrors) {
    const std::string xtf = temp_path("cl.xtf");
    write_file(xtf, make_standard_file({.pings = 1, .samples = 10}));
    // Stands as the output of the run with the missing input. The check at the end of the test
    // requires that the input is opened first, so that such a run leaves no file behind.
    const std::string missing_out = temp_path("never-made.sgy");
    const std::string usage =
        "Usage: pellory input.XTF output.SGY [-EBCDIC filename] [-no_header]\n"
        "       Reads an XTF file and converts it to SEGY.\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, 1, usage, ""},
        {"one argument", {xtf}, 1, usage, ""},
        {"missing input", {temp_path("nope.xtf"), missing_out}, 1,
         "Error: Can't open " + temp_path("nope.xtf") + " for reading!\n", ""},
        {"output folder missing", {xtf, temp_path("no/such/dir.sgy")}, 255, "", "Cannot open output file.\n"},
    };
    for (const auto& c : cases) {
        Result r = pellory_run(c.args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
    EXPECT_FALSE(fs::exists(missing_out));
}

// The output is opened before the text file is read, so the failed run leaves it in place with no
// bytes, not even a header.
TEST(PelloryCommandLine, EbcdicFileMissingLeavesAnEmptyOutput) {
    const std::string xtf = temp_path("eb.xtf");
    write_file(xtf, make_standard_file({.pings = 1, .samples = 10}));
    const std::string out = temp_path("eb.sgy");
    Result r = pellory_run({xtf, out, "-EBCDIC", temp_path("no-text.txt")});
    EXPECT_EQ(r.status, 255);
    // The expected message has no newline at its end, and the comparison is exact.
    EXPECT_EQ(r.err, "Cannot open \"" + temp_path("no-text.txt") + "\" file, aborting.");
    EXPECT_EQ(fs::file_size(out), 0u);
    // -EBCDIC as the last argument has no file to read.
    Result last = pellory_run({xtf, out, "-EBCDIC"});
    EXPECT_EQ(last.status, 255);
    EXPECT_EQ(last.err, "Cannot open \"\" file, aborting.");
}

// Names the input in three ways: the same path, a path through "." and a hard link. The link has a
// name of its own, so comparing path strings, even normalized ones, would not find it.
TEST(PelloryCommandLine, TheOutputIsNeverTheInput) {
    const std::string xtf = temp_path("self.xtf");
    const Bytes bytes = make_standard_file({.pings = 2, .samples = 10});
    write_file(xtf, bytes);
    const std::string link = temp_path("self-link.xtf");
    // create_hard_link fails if the name exists, and an earlier run may have left it.
    fs::remove(link);
    fs::create_hard_link(xtf, link);
    const fs::path dotted = fs::path(xtf).parent_path() / "." / fs::path(xtf).filename();
    for (const std::string& out : {xtf, dotted.string(), link}) {
        Result r = pellory_run({xtf, out});
        EXPECT_EQ(r.status, 1) << out;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        // Opening the input for writing would already cut it to nothing, so the refusal has to
        // come before the output is opened. The bytes are compared after every attempt.
        EXPECT_EQ(read_file(xtf), bytes) << "input damaged via " << out;
    }
}

// /dev/full can be opened but refuses every write for lack of space. Output is buffered, so the
// error may first show when a buffer is written out, and the run must still report it.
TEST(PelloryCommandLine, FailedWritesEndWithAFatalStatus) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string xtf = temp_path("full.xtf");
    write_file(xtf, make_standard_file({.pings = 3, .samples = 100}));
    Result r = pellory_run({xtf, "/dev/full"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(r.err.find("Cannot write output file.\n"), std::string::npos) << r.err;
}

TEST(PelloryCommandLine, NotXtfGivesAnEmptyOutput) {
    Bytes not_xtf = make_standard_file({.pings = 1, .samples = 10});
    // One changed byte leaves the rest a valid file, so the check of the ID alone has to stop the
    // run. 'M' is the 77 in the expected message.
    not_xtf[0] = 'M';
    Converted c = convert(not_xtf, "notxtf");
    EXPECT_EQ(c.run.status, 1);
    EXPECT_EQ(c.run.out, "Bad header ID (77) -- this file is not an XTF format file!\n");
    EXPECT_TRUE(c.segy.empty());
}

// Follows one ping through the whole program and checks the output byte by byte. Ship and sensor
// get opposite signs, and x and y different values, so a mix-up of any two of the four coordinates
// shows.
TEST(PelloryConvert, HeaderAndTraceFields) {
    // Two channels of 2000 samples over 0.1 s; a ping at latitude 45.5, longitude 12.25.
    Bytes file = header_for({Channel{1, 2, 0, 0}, Channel{2, 2, 0, 0}});
    PingSpec p;
    p.ping_number = 4242;
    p.date = Date{2021, 7, 30, 23, 59, 58, 211};
    p.ship_x = 12.25;
    p.ship_y = 45.5;
    p.sensor_x = -12.25;
    p.sensor_y = -45.5;
    p.channels = {channel(0, ramp(2000, -1000)), channel(1, ramp(2000, 30000))};
    append(file, make_ping(p));
    Converted c = convert(file, "fields");
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    const Bytes& s = c.segy;
    ASSERT_EQ(s.size(), 3600u + 2 * (240 + 4000));
    EXPECT_EQ(Bytes(s.begin(), s.begin() + 3200), Bytes(3200, 0));
    // Binary header: every byte 0 except the five fields.
    Bytes expect_bin(400, 0);
    // Indexes count from the start of the binary header at 3200, and 13 is the low byte of the
    // big-endian field at 3212. The high bytes not set here stay 0 because the values are below
    // 256.
    expect_bin[13] = 2;                       // 3212: sonar channels
    expect_bin[17] = 50;                      // 3216: 50 us
    // 2000 is 0x07D0, so this is the one field that needs both bytes: 7 and 208.
    expect_bin[20] = 2000 >> 8;               // 3220: 2000 samples
    expect_bin[21] = 2000 & 0xFF;
    expect_bin[25] = 3;                       // 3224: 16-bit integers
    expect_bin[55] = 2;                       // 3254: metres
    EXPECT_EQ(Bytes(s.begin() + 3200, s.begin() + 3600), expect_bin);
    const std::vector<Trace> t = traces_of(s);
    ASSERT_EQ(t.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t h = t[k].header;
        EXPECT_EQ(be32(s, h + 8), 4242);
        // The running number counts pings, not traces, so both channels of the first ping have 1.
        EXPECT_EQ(be32(s, h + 12), 1);
        // A negative scalar means that the coordinates are to be divided by 1000.
        EXPECT_EQ(be16(s, h + 70), -1000);
        // Degrees are stored as thousandths of a second of arc: 12.25 * 3600 * 1000 = 44100000.
        // The ship's position comes first and the sensor's follows at 80.
        EXPECT_EQ(be32(s, h + 72), 44100000);
        // 45.5 * 3600 * 1000 = 163800000.
        EXPECT_EQ(be32(s, h + 76), 163800000);
        EXPECT_EQ(be32(s, h + 80), -44100000);
        EXPECT_EQ(be32(s, h + 84), -163800000);
        EXPECT_EQ(be16(s, h + 88), 2);
        EXPECT_EQ(be16(s, h + 114), 2000);
        EXPECT_EQ(be16(s, h + 116), 50);
        EXPECT_EQ(be16(s, h + 156), 2021);
        // The day of the year: 181 days to the end of June plus 30.
        EXPECT_EQ(be16(s, h + 158), 211);
        EXPECT_EQ(be16(s, h + 160), 23);
        EXPECT_EQ(be16(s, h + 162), 59);
        EXPECT_EQ(be16(s, h + 164), 58);
        EXPECT_EQ(be32(s, h + 0), 0);  // fields pellory does not set stay 0
        EXPECT_EQ(be16(s, h + 28), 0);
        const std::vector<std::int16_t> want = ramp(2000, k == 0 ? -1000 : 30000);
        // ASSERT stops at the first differing sample, where EXPECT could print thousands of
        // failures.
        for (std::size_t i = 0; i < 2000; ++i) ASSERT_EQ(be16(s, h + 240 + 2 * i), want[i]) << k << " " << i;
    }
    // One line per trace with the size of its samples in bytes: 2000 * 2.
    EXPECT_EQ(c.run.err, "4000\n4000\n");
    // The printed position is the sensor's, as the minus signs show, not the ship's.
    EXPECT_NE(c.run.out.find(", Channel(0):sample_rate(us)=50;duration(s)=0.100000, "
                             "Channel(1):sample_rate(us)=50;duration(s)=0.100000\nSONAR  07/30/2021 23:59:58 "
                             "Y=-45.500000 X=-12.250000"),
              std::string::npos)
        << c.run.out;
}

TEST(PelloryConvert, SampleCountsFromThePingOrTheChannelTableAndCapped) {
    // Channel 0 counts 0 in the ping: the channel table's 300 samples. Channel 1 holds 70,000
    // samples: 65,535 are written and the next ping is still found after all of them.
    Bytes file = header_for({Channel{1, 2, 300, 0}, Channel{2, 2, 0, 0}});
    PingSpec p;
    p.ping_number = 1;
    // The packet really holds 300 samples. Just the count in its header is cleared, so the number
    // has to come from the channel table.
    ChannelData zero = channel(0, ramp(300, 5));
    zero.count_field = 0;
    p.channels = {zero, channel(1, ramp(70000, -30000), 7.0f)};
    append(file, make_ping(p));
    // Holds channel 1 alone, so a channel is matched to the table by its number and not by its
    // place in the packet.
    PingSpec q;
    q.ping_number = 2;
    q.channels = {channel(1, ramp(10, 77))};
    append(file, make_ping(q));
    Converted c = convert(file, "counts");
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    const std::vector<Trace> t = traces_of(c.segy);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].samples, 300u);
    EXPECT_EQ(be16(c.segy, t[0].header + 240), 5);
    EXPECT_EQ(t[1].samples, 65535u);
    EXPECT_EQ(be16(c.segy, t[1].header + 116), 100);  // 7 s over 70,000 samples
    // Sample 65534 is -30000 + 65534 = 35534, which wraps to -30002 in 16 bits.
    EXPECT_EQ(be16(c.segy, t[1].header + 240 + 2 * 65534), static_cast<std::int16_t>(-30000 + 65534));
    EXPECT_EQ(t[2].samples, 10u);
    EXPECT_EQ(be32(c.segy, t[2].header + 8), 2);
    EXPECT_EQ(be16(c.segy, t[2].header + 240), 77);
    // The sizes follow the samples written, not those read: 300 * 2, 65535 * 2 for the capped
    // trace, and 10 * 2.
    EXPECT_EQ(c.run.err, "600\n131070\n20\n");
}

// The order matters: a buffer sized by the first trace would have no room for the 3000 samples of
// the second.
TEST(PelloryConvert, ZeroSamplesThenALongTraceStaysInsideTheBuffer) {
    Bytes file = header_for({Channel{1, 2, 0, 0}});
    PingSpec empty;
    empty.ping_number = 1;
    empty.channels = {channel(0, {})};
    append(file, make_ping(empty));
    PingSpec full;
    full.ping_number = 2;
    full.channels = {channel(0, ramp(3000, 1))};
    append(file, make_ping(full));
    Converted c = convert(file, "zero");
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    const std::vector<Trace> t = traces_of(c.segy);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].samples, 0u);
    // With no samples there is nothing to divide the duration by, and the interval is 0.
    EXPECT_EQ(be16(c.segy, t[0].header + 116), 0);
    EXPECT_EQ(t[1].samples, 3000u);
    // The ramp starts at 1, so the last of the 3000 samples is 3000.
    EXPECT_EQ(be16(c.segy, t[1].header + 240 + 2 * 2999), 3000);
}

// Seven sonar pings, one hidden ping and one without channels give 7 + 1 + 0 = 8 traces. Ping
// numbers start at 101 to differ from the running numbers 1 to 7.
TEST(PelloryConvert, RunningNumbersNavigationUnitsAndEmptyPings) {
    Bytes file = header_for({Channel{1, 2, 0, 0}}, 0);
    for (std::uint32_t n = 1; n <= 7; ++n) {
        PingSpec p;
        p.ping_number = 100 + n;
        // Not zero, so that the 0 expected at offset 72 proves the position was left out and did
        // not just happen to be 0.
        p.ship_x = 1000.5;
        p.channels = {channel(0, ramp(4, 0))};
        append(file, make_ping(p));
    }
    PingSpec hidden;
    // A ping of type 8 is printed as HIDDEN. It is converted like a sonar ping but does not
    // advance the running number.
    hidden.type = 8;
    hidden.ping_number = 999;
    hidden.channels = {channel(0, ramp(4, 0))};
    append(file, make_ping(hidden));
    PingSpec none;
    none.ping_number = 1000;
    append(file, make_ping(none));
    Converted c = convert(file, "numbers");
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    const std::vector<Trace> t = traces_of(c.segy);
    ASSERT_EQ(t.size(), 8u);
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(be32(c.segy, t[k].header + 8), static_cast<std::int32_t>(101 + k));
        EXPECT_EQ(be32(c.segy, t[k].header + 12), static_cast<std::int32_t>(k + 1));
    }
    EXPECT_EQ(be32(c.segy, t[7].header + 8), 999);
    EXPECT_EQ(be32(c.segy, t[7].header + 12), 7);  // the hidden ping follows the 7th sonar ping
    // Other navigation units: no coordinates, units code 1.
    EXPECT_EQ(be16(c.segy, t[0].header + 70), 0);
    EXPECT_EQ(be32(c.segy, t[0].header + 72), 0);
    EXPECT_EQ(be16(c.segy, t[0].header + 88), 1);
    // The ping without channels prints an empty line and writes nothing.
    EXPECT_NE(c.run.out.find("HIDDEN 03/09/2024 14:30:05 Y=0.000000 X=0.000000\nSONAR "), std::string::npos)
        << c.run.out;
}

// Every case puts one damaged ping behind a valid header and expects a message plus the traces
// that can still be read. None of them may end the run early with a fatal status.
TEST(PelloryConvert, DamagedChannelsAreSkippedWithAMessage) {
    struct Case {
        const char* what;
        PingSpec ping;
        std::vector<Channel> table;
        std::string err_has;
        std::vector<unsigned> traces;  // sample counts of the traces written
    };
    PingSpec bad_number;
    // Channel 5 stands between two valid channels, yet the case expects a single trace: the
    // channel after the unknown number is not converted. The sample width comes from the table, so
    // the length of channel 5 cannot be worked out.
    bad_number.channels = {channel(0, ramp(10, 0)), channel(5, ramp(10, 0)), channel(1, ramp(10, 0))};
    PingSpec too_long;
    too_long.channels = {channel(0, ramp(10, 0)), channel(1, ramp(10, 0))};
    too_long.channels[1].count_field = 11;  // one sample more than the packet holds
    PingSpec too_many;
    too_many.channels = {channel(0, ramp(10, 0))};
    too_many.channel_count_field = 3;  // claims channels the packet does not hold
    PingSpec one_byte;
    // 20 samples of one byte fill 20 bytes. The table gives this width, so the channel can be
    // stepped over and the 10 samples of channel 1 are still converted.
    ChannelData narrow{0, 0.1f, 20, Bytes(20, 0x7F)};
    one_byte.channels = {narrow, channel(1, ramp(10, 0))};
    PingSpec huge_count;
    huge_count.channels = {channel(0, ramp(10, 0))};
    // Twice this count no longer fits in 32 bits, so the check against the packet's end needs
    // wider arithmetic; a wrapped size could look small enough.
    huge_count.channels[0].count_field = 0xFFFFFFFFu;
    const std::vector<Channel> two = {Channel{1, 2, 0, 0}, Channel{2, 2, 0, 0}};
    const std::vector<Case> cases = {
        {"channel number outside the table", bad_number, two, "channel number 5 is not in the file's 2 channels",
         {10}},
        {"samples past the packet", too_long, two, "run past the end of its packet", {10}},
        {"more channels than the packet holds", too_many, two, "channel 1 runs past the end of its packet", {10}},
        {"one byte per sample", one_byte, {Channel{1, 1, 0, 0}, Channel{2, 2, 0, 0}},
         "channel 0 has 1 byte(s) per sample; only 2-byte samples are converted", {10}},
        {"sample count of 4 billion", huge_count, two, "run past the end of its packet", {}},
    };
    for (const auto& c : cases) {
        Bytes file = header_for(c.table);
        append(file, make_ping(c.ping));
        Converted out = convert(file, "damaged");
        EXPECT_EQ(out.run.status, c.traces.empty() ? 1 : 0) << c.what;  // nothing converted is a failure
        EXPECT_NE(out.run.err.find(c.err_has), std::string::npos) << c.what << "\n" << out.run.err;
        std::vector<unsigned> got;
        for (const Trace& t : traces_of(out.segy)) got.push_back(t.samples);
        EXPECT_EQ(got, c.traces) << c.what;
    }
}

// Lengths from 0 to 19 take in 8 and 16 samples with shorter and longer runs around them, so whole
// vector blocks, leftovers and the empty input are all covered.
TEST(PelloryConvert, SampleSwapOfEveryLengthAroundTheVectorWidth) {
    for (std::size_t n = 0; n <= 19; ++n) {
        // One spare sample at the end of the output holds 0xEE and must keep it, which shows a
        // write past n samples.
        Bytes in(2 * n + 2), out(2 * n + 2, 0xEE);
        // Neighbouring bytes differ by 13, so a pair that was not swapped cannot pass.
        for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<std::uint8_t>(i * 13 + 1);
        pellory::swap_int16_samples(in.data(), out.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(out[2 * i], in[2 * i + 1]) << n << " " << i;
            ASSERT_EQ(out[2 * i + 1], in[2 * i]) << n << " " << i;
        }
        EXPECT_EQ(out[2 * n], 0xEE) << "wrote past " << n << " samples";
        EXPECT_EQ(out[2 * n + 1], 0xEE);
    }
}

namespace {

// Converts `xtf` into `path` with the converter itself: traces gathered into blocks of
// `block_bytes` (0: one write per trace), read in place or through copies. Returns the fatal
// message, empty when the run ended normally.
std::string convert_direct(const Bytes& xtf, const std::string& path, std::size_t block_bytes,
                           pellory::XtfAccess access) {
    segytools::segy_record out;
    if (segytools::open_segy(out, path.c_str(), "wb", 0) != 0) return "cannot open";
    segytools::SegySettings settings;
    segytools::setup(settings);
    std::FILE* err = std::tmpfile();
    std::string fatal;
    {
        // The inner scope ends the converter's life before the error stream it was given is
        // closed.
        pellory::SegyConverter converter(out, settings, err);
        if (block_bytes) {
            // This check does not stop the function, so the conversion runs on and its result is
            // compared as well.
            EXPECT_TRUE(converter.gather_traces(block_bytes));
        }
        pellory::XtfMemorySource source(xtf, access);
        std::vector<std::uint8_t> buffer(pellory::kPacketBufferSize);
        std::ostringstream text;
        try {
            // Both text outputs go to one string stream that is not looked at; the callers compare
            // the SEG-Y bytes or the fatal message.
            pellory::ReadXTFFile(source, buffer.data(), buffer.size(), converter, text, text);
            // Writes the traces still waiting in a block that did not fill up. It must come after
            // the last packet and before the file is closed, and inside the try, because a failed
            // write surfaces as a FatalError.
            converter.flush_traces();
            segytools::close_segy(out);
        } catch (const segytools::FatalError& e) {
            fatal = e.what();
        }
    }
    std::fclose(err);
    return fatal;
}

}  // namespace

// Takes the output written trace by trace as the reference, then requires the same bytes for each
// pairing of three block sizes and two ways of reading.
TEST(PelloryConvert, GatheredBlocksGiveTheBytesOfTraceByTraceWrites) {
    const Bytes xtf = make_standard_file({.pings = 40, .samples = 3000});
    const std::string single = temp_path("single.sgy");
    ASSERT_EQ(convert_direct(xtf, single, 0, pellory::XtfAccess::CopiesOnly), "");
    const Bytes expected = read_file(single);
    // 40 pings with two channels are 80 traces of 240 + 6000 bytes, 499,200 in all. That fits into
    // one block of 1 MiB or 8 MiB, so for these sizes the traces depend on the final flush. The
    // size check keeps a short reference from passing.
    ASSERT_EQ(expected.size(), 3600 + 80 * (240 + 2 * 3000u));
    // Blocks that hold one trace or several, so that full blocks are written while others fill.
    for (const std::size_t block : {pellory::SegyConverter::kLongestTrace, std::size_t{1} << 20, std::size_t{8} << 20}) {
        for (const auto access : {pellory::XtfAccess::InPlace, pellory::XtfAccess::CopiesOnly}) {
            const std::string gathered = temp_path("gathered.sgy");
            ASSERT_EQ(convert_direct(xtf, gathered, block, access), "") << block;
            EXPECT_EQ(read_file(gathered), expected) << block;
        }
    }
}

// 60 pings give 120 traces of 6240 bytes, 748,800 in all. An 8 MiB block does not fill up with
// that, so its failure has to be reported from the final flush, with the same message as for the
// small blocks.
TEST(PelloryConvert, AFailedBlockWriteIsFatal) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Bytes xtf = make_standard_file({.pings = 60, .samples = 3000});
    for (const std::size_t block : {pellory::SegyConverter::kLongestTrace, std::size_t{8} << 20})
        EXPECT_EQ(convert_direct(xtf, "/dev/full", block, pellory::XtfAccess::InPlace), "Cannot write output file.\n")
            << block;
}

// A run that converts no ping says so and fails; a file cut inside a packet keeps the traces
// before the cut, says where it stopped and fails too.
TEST(PelloryConvert, NothingConvertedOrACutFileIsNotASuccess) {
    const Bytes standard = make_standard_file({.pings = 3, .samples = 200});
    const std::size_t first_ping = 1024 + 256;  // after the header and the notes packet
    // 256 + 2 * 464 = 1184 bytes, so the three pings start at 1280, 2464 and 3648.
    const std::size_t ping_size = 256 + 2 * (64 + 400);  // ping header, two channels of 200 samples
    struct Case {
        const char* what;
        Bytes file;
        std::size_t traces;
        std::string err_has;
    };
    // The cuts lie 300 bytes into the first ping and 500 bytes into the third. The messages must
    // name the start of the cut packet, 1280 and 3648, not the end of the file. Two whole pings
    // before the second cut give 4 traces.
    const Case cases[] = {
        {"header only", header_for({Channel{1, 2, 0, 0}, Channel{2, 2, 0, 0}}), 0, "No ping was converted"},
        {"cut inside the first ping", Bytes(standard.begin(), standard.begin() + first_ping + 300), 0,
         "ends inside the packet of type 0 at byte " + std::to_string(first_ping)},
        {"cut inside the third ping", Bytes(standard.begin(), standard.begin() + first_ping + 2 * ping_size + 500),
         4, "ends inside the packet of type 0 at byte " + std::to_string(first_ping + 2 * ping_size)},
    };
    for (const auto& c : cases) {
        // Reads the packet's own size field at offset 10. If the test writer's layout changes,
        // this fails first and explains why the cuts no longer fall where they should.
        ASSERT_EQ(le32_of(standard, first_ping + 10), ping_size) << "layout of the standard file";
        Converted out = convert(c.file, "cut");
        EXPECT_EQ(out.run.status, 1) << c.what;
        EXPECT_NE(out.run.err.find(c.err_has), std::string::npos) << c.what << "\n" << out.run.err;
        const std::vector<Trace> t = traces_of(out.segy);
        ASSERT_EQ(t.size(), c.traces) << c.what;
        for (std::size_t k = 0; k < t.size(); ++k) {
            EXPECT_EQ(t[k].samples, 200u) << c.what;
            // Traces come in pairs per ping: k = 0 to 3 are pings 1, 1, 2, 2 with channels 0, 1,
            // 0, 1. One sample from each shows that the traces before the cut kept their order and
            // data.
            EXPECT_EQ(be16(out.segy, t[k].header + 240 + 2 * 7), standard_sample(static_cast<int>(k / 2) + 1,
                                                                                   static_cast<int>(k % 2), 7));
        }
    }
    // One-byte samples are not converted: the whole file gives nothing, and says so.
    const Bytes uint8 = read_file(std::string(TARVOLIN_FIXTURES) + "/xtf/sidescan-uint8.xtf");
    // Without the fixture's content the run would fail for another reason, so this is checked
    // first.
    ASSERT_FALSE(uint8.empty());
    Converted none = convert(uint8, "uint8");
    EXPECT_EQ(none.run.status, 1);
    EXPECT_NE(none.run.err.find("No ping was converted"), std::string::npos);
    // traces_of also checks that no stray bytes follow the headers.
    EXPECT_TRUE(traces_of(none.segy).empty());
}
