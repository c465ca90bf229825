// Tests of the XTF side of pellory: packet-start search, last-ping estimate, positioning, the
// packet reader and the reading run with its console texts, on files made by the tests' writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/segy/xtf_packet_reader.h"
#include "tools/segy/xtf_print.h"
#include "tools/segy/xtf_run.h"
#include "tools/segy/xtf_search.h"
#include "tools/segy/xtf_structs.h"
#include "tools/segy/xtf_test_writer.h"

using namespace pellory;
using namespace xtftest;

namespace {

// Sink that records what the run hands over.
struct RecordingSink : XtfPacketSink {
    std::vector<std::uint32_t> pings;        // ping numbers of the sonar and hidden packets
    std::vector<std::uint32_t> sonar_count;  // NumSonar at each of them
    std::vector<std::uint8_t> types;
    int headers = 0;
    // Makes the sonar callback return false, which stands for a conversion that cannot go on.
    bool fail_at_ping = false;
    bool ProcessXTFHeader(const XtfFileHeader& h, std::ostream& out) override {
        ++headers;
        // Printing from inside the callback places the header text in the console output at the
        // moment the run hands the header over, so tests can check the order of the texts.
        print_xtf_header(h, out);
        return true;
    }
    bool ProcessSidescanPing(const std::uint8_t* p, std::size_t, const XtfFileHeader&, const XtfCounters& c,
                             std::ostream&, std::ostream&) override {
        // The ping number is a little-endian word at byte 28 of the packet, and byte 2 is the
        // packet type.
        pings.push_back(le32(p + 28));
        sonar_count.push_back(c.NumSonar);
        types.push_back(p[2]);
        // The ping is recorded before the refusal is returned, so a failing run still shows one
        // ping in the sink.
        return !fail_at_ping;
    }
};

struct RunOutput {
    XtfRunResult result;
    std::string out, err;
    RecordingSink sink;
};

// Runs the complete reader over a file held in memory and collects the status, both text streams
// and what reached the sink.
RunOutput run_bytes(const Bytes& file, std::size_t capacity = kPacketBufferSize) {
    RunOutput r;
    // The run gets the same memory for searching and for packets. The buffer is therefore never
    // smaller than the search scratch, even when a test asks for a small packet capacity.
    std::vector<std::uint8_t> buffer(std::max(capacity, kSearchScratch));
    XtfMemorySource src(file);
    std::ostringstream out, err;
    r.result = ReadXTFFile(src, buffer.data(), capacity, r.sink, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// 21 bytes of a packet start of a type with a plausible date.
Bytes start_bytes(std::uint8_t type) {
    // 21 bytes are the shortest stretch that can be recognised: the magic at 0 and 1, the type at
    // 2, and the date and time from month at 16 to second at 20.
    Bytes b(21, 0);
    b[0] = 0xCE;
    b[1] = 0xFA;
    b[2] = type;
    // The date and time, 12/31 23:59:59, sit at the top of their ranges. This shows that the
    // limits are inclusive and lets the table below step just past them.
    b[16] = 12;
    b[17] = 31;
    b[18] = 23;
    b[19] = 59;
    b[20] = 59;
    return b;
}

PingSpec sonar_ping(std::uint32_t number, std::size_t samples = 100) {
    PingSpec s;
    s.ping_number = number;
    // One channel of 2-byte samples, so the packet grows by twice the sample count. Tests use this
    // to make pings longer than a search step.
    s.channels.push_back(ChannelData{0, 0.01f, static_cast<std::uint32_t>(samples), Bytes(samples * 2, 0x11)});
    return s;
}

Bytes two_channel_header() {
    HeaderSpec h;
    // The two channels are port and starboard with 2 bytes per sample. So few channels need no
    // extra block, and the header takes 1024 bytes.
    h.sonar = {Channel{1, 2, 0, 0}, Channel{2, 2, 0, 0}};
    return make_header(h);
}

}  // namespace

TEST(XtfStructs, ChannelTypeNames) {
    // Types 0 to 5 have names. The cases 6, 9 and 255 check that values beyond them give a text as
    // well and do not index past a table.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "SUBBOTTOM"}, {1, "PORT"}, {2, "STBD"}, {3, "BATHY"}, {4, "ELAC"},
        {5, "SERIAL"}, {6, "UNRECOGNIZED"}, {9, "UNRECOGNIZED"}, {255, "UNRECOGNIZED"}};
    for (const auto& [type, name] : cases) EXPECT_EQ(ChannelTypes(static_cast<std::uint8_t>(type)), name) << type;
}

TEST(XtfStructs, ExtraChannelBlocks) {
    // (channels x 128 + 255) rounded down to a multiple of 1024.
    const std::vector<std::pair<std::size_t, std::size_t>> cases = {
        {0, 0}, {6, 0}, {7, 1024}, {8, 1024}, {14, 1024}, {15, 2048}, {22, 2048}, {23, 3072}};
    // The step comes between 6 and 7 channels: 6 * 128 + 255 = 1023 rounds down to 0, while 7 *
    // 128 + 255 = 1151 rounds down to 1024.
    for (const auto& [channels, bytes] : cases) EXPECT_EQ(extra_channel_block_bytes(channels), bytes) << channels;
}

TEST(XtfSearch, PacketStartTable) {
    struct Case {
        const char* what;
        Bytes bytes;
        int type;
        std::int64_t forward, backward;
    };
    // Lays packet starts over a zeroed buffer at the given positions, so whatever the search finds
    // was put there on purpose.
    auto at = [](std::size_t length, std::vector<std::pair<std::size_t, std::uint8_t>> starts) {
        Bytes b(length, 0);
        for (auto [pos, type] : starts) {
            Bytes s = start_bytes(type);
            std::copy(s.begin(), s.end(), b.begin() + static_cast<long>(pos));
        }
        return b;
    };
    // Takes the buffer by value and changes one byte. With a start at 10, offset 26 is its month
    // (10 + 16) and offset 11 its second magic byte.
    auto with = [](Bytes b, std::size_t pos, std::uint8_t v) {
        b[pos] = v;
        return b;
    };
    // Type 255 asks for a start of whatever type. A start at 79 is the last that fits into 100
    // bytes, since 79 + 21 = 100. The later rows each spoil one byte of an otherwise good start
    // and expect -1.
    std::vector<Case> cases = {
        {"empty", {}, 255, -1, -1},
        {"20 bytes hold no start", [] { Bytes b = start_bytes(0); b.pop_back(); return b; }(), 255, -1, -1},
        {"exactly 21 bytes", start_bytes(0), 255, 0, 0},
        {"start at the last testable position", at(100, {{79, 0}}), 0, 79, 79},
        {"two starts", at(200, {{10, 0}, {150, 0}}), 0, 10, 150},
        {"type filter", at(200, {{10, 0}, {150, 2}}), 2, 150, 150},
        {"any type", at(200, {{10, 5}, {150, 2}}), 255, 10, 150},
        {"wrong type only", at(100, {{10, 0}}), 8, -1, -1},
        {"month 13", with(at(100, {{10, 0}}), 26, 13), 255, -1, -1},
        {"day 33", with(at(100, {{10, 0}}), 27, 33), 255, -1, -1},
        {"hour 24", with(at(100, {{10, 0}}), 28, 24), 255, -1, -1},
        {"minute 60", with(at(100, {{10, 0}}), 29, 60), 255, -1, -1},
        {"second 60", with(at(100, {{10, 0}}), 30, 60), 255, -1, -1},
        {"reserved byte 6", with(at(100, {{10, 0}}), 16, 1), 255, -1, -1},
        {"reserved byte 7", with(at(100, {{10, 0}}), 17, 1), 255, -1, -1},
        {"magic", with(at(100, {{10, 0}}), 11, 0xFB), 255, -1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindIsisFmtHeader(c.bytes.data(), c.bytes.size(), c.type, false), c.forward) << c.what;
        // Forward returns the lowest matching position and backward the highest, so rows with two
        // starts give two answers unless the type filter leaves one.
        EXPECT_EQ(FindIsisFmtHeader(c.bytes.data(), c.bytes.size(), c.type, true), c.backward) << c.what;
    }
}

TEST(XtfSearch, LastPingNumbersGiveTheCountLine) {
    // Last sonar ping 4711, last bathymetry packets of types 2 and 5 numbered 10 and 20.
    Bytes file = two_channel_header();
    append(file, make_ping(sonar_ping(4710)));
    PingSpec b2;
    b2.type = 2;
    b2.ping_number = 10;
    append(file, make_ping(b2));
    PingSpec b5;
    b5.type = 5;
    b5.ping_number = 20;
    append(file, make_ping(b5));
    append(file, make_ping(sonar_ping(4711)));
    RunOutput r = run_bytes(file);
    // The line reports the last ping numbers, not a count of packets: two sonar pings are in the
    // file and 4711 is printed. Bathymetry adds the last numbers of types 2 and 5, 10 + 20 = 30.
    EXPECT_NE(r.out.find("This file contains 4711 sonar pings and 30 bathymetry pings\n\n"), std::string::npos) << r.out;
}

TEST(XtfSearch, LastPingLooksOnlyAtTheLast160KB) {
    Bytes file = two_channel_header();
    PingSpec early;
    early.type = 2;
    early.ping_number = 3;
    append(file, make_ping(early));
    std::uint32_t n = 0;
    while (file.size() < 1024 + 170 * 1024) append(file, make_ping(sonar_ping(++n, 2000)));
    std::vector<std::uint8_t> scratch(kSearchScratch);
    XtfMemorySource src(file);
    EXPECT_EQ(XTFFmtLastPingNumberInFile(src, 0, scratch.data()), n);
    // The only type 2 packet now lies more than 160 KB before the end, out of reach of the search,
    // and a type that is not found gives 0.
    EXPECT_EQ(XTFFmtLastPingNumberInFile(src, 2, scratch.data()), 0u);
    // The same packet within the last blocks is found.
    append(file, make_ping(early));
    // The memory source points into the file's bytes, and appending may have moved them, so a new
    // source is needed.
    XtfMemorySource src2(file);
    EXPECT_EQ(XTFFmtLastPingNumberInFile(src2, 2, scratch.data()), 3u);
}

TEST(XtfSearch, GoToPingPositionsAtOrJustBeforeTheWantedPing) {
    Bytes file = two_channel_header();
    std::vector<std::size_t> starts;
    for (std::uint32_t p = 1; p <= 200; ++p) {
        // Ping p is stored at index p - 1, which lets a returned offset be turned back into a ping
        // number.
        starts.push_back(file.size());
        append(file, make_ping(sonar_ping(p, 2000)));
    }
    std::vector<std::uint8_t> scratch(kSearchScratch);
    XtfMemorySource src(file);
    // Ping 0: the first packet after the header, even though it is longer than any bisection step.
    EXPECT_EQ(GoToIsisFmtPing(src, 0, scratch.data(), 1024), 1024);
    EXPECT_EQ(src.tell(), 1024u);
    for (std::uint32_t want : {1u, 57u, 100u, 200u}) {
        std::int64_t at = GoToIsisFmtPing(src, want, scratch.data(), 1024);
        ASSERT_GE(at, 0);
        // The offset must be the start of a packet. A position in the middle of one would make the
        // reader take sample bytes for a packet header.
        auto it = std::find(starts.begin(), starts.end(), static_cast<std::size_t>(at));
        ASSERT_NE(it, starts.end()) << "not a packet start: " << at;
        const std::uint32_t got = static_cast<std::uint32_t>(it - starts.begin()) + 1;
        EXPECT_LE(got, want);
        // Landing up to five pings early is accepted, since reading on still reaches the wanted
        // ping; landing late would lose it. Adding 5 on the left avoids want - 5, which would wrap
        // around for ping 1.
        EXPECT_GE(got + 5, want) << "too far before ping " << want;
        // The call also moves the source there, so that reading can go on without a seek.
        EXPECT_EQ(src.tell(), static_cast<std::uint64_t>(at));
    }
}

TEST(XtfReader, SmallPacketsReadTogetherAreAllWalked) {
    // Two 32-byte packets fill the first 64 bytes; a 40-byte one then makes the reader fetch the
    // rest of the ping that starts inside the first 64 bytes.
    struct Case {
        // Sizes of the packets placed before the ping. 14 is the smallest a packet can have, the
        // length of its own header.
        std::vector<std::uint32_t> sizes;
        std::uint64_t expect_bytes;
    };
    const Bytes ping = make_ping(sonar_ping(1));
    const std::vector<Case> cases = {
        {{32, 32}, 64},
        {{40}, 40 + ping.size()},
        {{60}, 60 + ping.size()},  // the ping's packet header crosses the first 64 bytes
        {{14, 50}, 64},
    };
    for (const auto& c : cases) {
        Bytes file;
        for (auto s : c.sizes) append(file, make_packet(3, s));
        append(file, ping);
        for (const XtfAccess access : {XtfAccess::InPlace, XtfAccess::CopiesOnly}) {
            // Each access mode gets a fresh source, because a read moves the position.
            XtfMemorySource src(file, access);
            std::vector<std::uint8_t> buf(kPacketBufferSize);
            XtfReadResult r = ReadXTFFormatFileData(src, buf.data(), buf.size());
            EXPECT_EQ(r.status, XtfReadStatus::Ok);
            EXPECT_EQ(r.bytes, c.expect_bytes) << c.sizes[0];
            // The source has to stop right after the last whole packet, even where more bytes were
            // looked at. The next read starts from there, and a wrong position would skip or
            // repeat data.
            EXPECT_EQ(src.tell(), c.expect_bytes) << c.sizes[0];
            // In place the packets are the source's own bytes; through copies, the buffer's.
            EXPECT_EQ(r.packets, access == XtfAccess::InPlace ? file.data() : buf.data());
            ASSERT_NE(r.packets, nullptr);
            EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<long>(r.bytes), r.packets));
        }
    }
}

TEST(XtfReader, HostilePacketsGiveAStatusNeverAnOverrun) {
    struct Case {
        const char* what;
        Bytes file;
        std::size_t capacity;
        XtfReadStatus status;
        std::uint64_t bytes;
    };
    Bytes ping = make_ping(sonar_ping(1));
    Bytes cut(ping.begin(), ping.begin() + 300);
    Bytes zero = make_packet(0, 64);
    // The packet size is the little-endian word at byte 10. A size of 0 would keep a reader on the
    // same packet for good, so it has to be refused.
    put32(zero, 10, 0);
    Bytes small = make_packet(3, 64);
    // 13 is one less than the 14 bytes of a packet header, so such a packet could not even contain
    // its own size field and header.
    put32(small, 10, 13);
    Bytes huge = make_packet(0, 64);
    // The largest size the field can hold. It has to be compared with the buffer before use, and
    // in a way that does not overflow when it is added to an offset.
    put32(huge, 10, 0xFFFFFFFFu);
    Bytes header_cut = make_packet(3, 60);  // next packet header would start at 60 but the file ends at 64
    append(header_cut, Bytes{0xCE, 0xFA, 0, 0});
    // The last column counts the whole packets walked before the trouble. A bad packet at the
    // start gives 0, while one after a good packet of 32 bytes gives 32, and those 32 remain
    // usable.
    const std::vector<Case> cases = {
        {"63 bytes", Bytes(ping.begin(), ping.begin() + 63), kPacketBufferSize, XtfReadStatus::EndOfFile, 0},
        {"cut inside a ping", cut, kPacketBufferSize, XtfReadStatus::Incomplete, 0},
        {"cut inside a packet header", header_cut, kPacketBufferSize, XtfReadStatus::Incomplete, 60},
        {"size 0", zero, kPacketBufferSize, XtfReadStatus::BadSize, 0},
        {"size 13", small, kPacketBufferSize, XtfReadStatus::BadSize, 0},
        {"size 4 GB", huge, kPacketBufferSize, XtfReadStatus::BadSize, 0},
        {"ping larger than the buffer", ping, 500, XtfReadStatus::BadSize, 0},
        {"type 4", make_packet(4, 64), kPacketBufferSize, XtfReadStatus::UnknownType, 0},
        {"type 9 after a good one", [] { Bytes b = make_packet(3, 32); append(b, make_packet(9, 32)); return b; }(),
         kPacketBufferSize, XtfReadStatus::UnknownType, 32},
    };
    for (const auto& c : cases) {
        std::uint64_t position[2] = {};
        for (const XtfAccess access : {XtfAccess::InPlace, XtfAccess::CopiesOnly}) {
            XtfMemorySource src(c.file, access);
            std::vector<std::uint8_t> buf(c.capacity);
            XtfReadResult r = ReadXTFFormatFileData(src, buf.data(), buf.size());
            EXPECT_EQ(r.status, c.status) << c.what;
            EXPECT_EQ(r.bytes, c.bytes) << c.what;
            // The flag serves as index: 0 for copies, 1 for in-place access.
            position[access == XtfAccess::InPlace] = src.tell();
        }
        EXPECT_EQ(position[0], position[1]) << c.what;  // the next read starts at the same place
    }
}

TEST(XtfRun, StandardFileConsoleTexts) {
    RunOutput r = run_bytes(make_standard_file());
    EXPECT_EQ(r.result.status, kStatusOk);
    const std::string expect_head =
        "This file contains 10 sonar pings and 1 bathymetry pings\n\n"
        "\nXTF File header information:\n"
        "Recording program version: 223\n"
        "Number of Sonar channels: 2\n"
        "   Sonar channel 0 is PORT, 2 byte(s) per sample\n"
        "   Sonar channel 1 is STBD, 2 byte(s) per sample\n"
        "Number of Bathymetry channels: 0\n"
        "\n"
        "\nNote: survey line 7\n";
    // Comparing the beginning of the output, rather than searching in it, also fixes the order:
    // first the counts, then the header, then the note.
    EXPECT_EQ(r.out.substr(0, expect_head.size()), expect_head);
    EXPECT_NE(r.out.find("SONAR  03/09/2024 14:30:01 Y=45.500190 X=12.250110"), std::string::npos) << r.out;
    // The progress texts follow each other without a line break, so the tenth sonar line, the
    // bathymetry line and the next text have to be matched as one string.
    EXPECT_NE(r.out.find("SONAR  03/09/2024 14:30:10 Y=45.501990 X=12.251010BATHY  03/09/2024 14:30:05 Y=0.000000 "
                         "X=0.000000OTHER  \r\nCan't read 64 bytes\n"),
              std::string::npos)
        << r.out;
    const std::string expect_tail =
        "\nStopped - read -1 bytes\n"
        "\n\nPacket count: 10 sonar, 0 hidden, 1 bathy, 1 annotation, 1 attitude, 0 raw serial\n"
        "\nDone!\n";
    ASSERT_GE(r.out.size(), expect_tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - expect_tail.size()), expect_tail);
    // Every ping converted, the first one included, with the running sonar count.
    EXPECT_EQ(r.sink.pings, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The pings are numbered from 1, so equal lists mean that the counter was raised before each
    // ping was handed over.
    EXPECT_EQ(r.sink.sonar_count, r.sink.pings);
    EXPECT_EQ(r.sink.headers, 1);
    EXPECT_EQ(r.err, "");
}

TEST(XtfRun, UnknownPacketTypeEndsWithStatus255) {
    RunOutput r = run_bytes(make_standard_file({.pings = 3, .samples = 50, .unknown_packet = true}));
    EXPECT_EQ(r.result.status, kStatusUnknownPacket);
    const std::string tail = "\nUnknown data packet: 0x4\n";
    ASSERT_GE(r.out.size(), tail.size());
    // The output must end with this line: an unknown type ends the run without the packet summary
    // and without "Done!".
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_EQ(r.sink.pings.size(), 3u);  // what came before stays converted
}

TEST(XtfRun, HiddenSonarKeepsTheSonarCountAndOtherPacketsPrint) {
    Bytes file = two_channel_header();
    for (std::uint32_t p = 1; p <= 7; ++p) append(file, make_ping(sonar_ping(p)));
    PingSpec hidden = sonar_ping(99);
    // Type 8 is a hidden sonar ping. It reaches the sink like a visible one but has its own
    // counter, so the sonar count seen with it stays at 7.
    hidden.type = 8;
    append(file, make_ping(hidden));
    append(file, make_serial(2, "$GPGGA,1"));
    PingSpec elac;
    // Type 5 prints as ELAC but is added to the bathymetry count in the summary.
    elac.type = 5;
    append(file, make_ping(elac));
    // Type 12 is passed over as OTHER, enters none of the printed counts and does not end the run,
    // unlike type 4 in the test above.
    append(file, make_packet(12, 64));
    RunOutput r = run_bytes(file);
    ASSERT_EQ(r.sink.pings.size(), 8u);
    EXPECT_EQ(r.sink.pings.back(), 99u);
    EXPECT_EQ(r.sink.sonar_count.back(), 7u);
    EXPECT_EQ(r.sink.types.back(), 8);
    EXPECT_NE(r.out.find("HIDDEN 03/09/2024"), std::string::npos);
    EXPECT_NE(r.out.find("\nPort 2: $GPGGA,1\n"), std::string::npos);
    EXPECT_NE(r.out.find("ELAC   03/09/2024"), std::string::npos);
    EXPECT_NE(r.out.find("OTHER  \r"), std::string::npos);
    EXPECT_NE(r.out.find("Packet count: 7 sonar, 1 hidden, 1 bathy, 0 annotation, 0 attitude, 1 raw serial\n"),
              std::string::npos);
}

TEST(XtfRun, HeaderChannelTablesAndTextWidths) {
    // 4 sonar and 4 bathymetry channels: one extra 1024-byte block, the first packet at 2048.
    HeaderSpec h;
    h.version = "ABCDEFGHIJ";  // 8 bytes stored, no zero byte after them
    h.sonar = {Channel{0, 2, 0, 0}, Channel{1, 2, 0, 0}, Channel{2, 1, 0, 0}, Channel{9, 4, 0, 0}};
    // The mounting angles print with one decimal. -3.25 lies exactly halfway in binary, and a tie
    // goes to the even digit, which gives -3.2.
    h.bathy = {Channel{3, 2, 0, 12.5f}, Channel{4, 2, 0, -3.25f}, Channel{9, 2, 0, 0}, Channel{5, 2, 0, 90}};
    Bytes file = make_header(h);
    // Eight channels give 8 * 128 + 255 = 1279, rounded down to one block of 1024 after the basic
    // 1024 bytes.
    ASSERT_EQ(file.size(), 2048u);
    file[10 + 8] = 'X';  // the field after the version is not part of it
    Bytes note = make_notes("");
    // The text takes the 200 bytes from 56 to the end of the packet. Without a zero byte, printing
    // has to stop at the field's width or it would run into the following ping.
    std::fill(note.begin() + 56, note.end(), 'n');  // a note without its zero byte
    append(file, note);
    append(file, make_ping(sonar_ping(1)));
    RunOutput r = run_bytes(file);
    const std::string expect =
        "\nXTF File header information:\n"
        "Recording program version: ABCDEFGH\n"
        "Number of Sonar channels: 4\n"
        "   Sonar channel 0 is SUBBOTTOM, 2 byte(s) per sample\n"
        "   Sonar channel 1 is PORT, 2 byte(s) per sample\n"
        "   Sonar channel 2 is STBD, 1 byte(s) per sample\n"
        "   Sonar channel 3 is UNRECOGNIZED, 4 byte(s) per sample\n"
        "Number of Bathymetry channels: 4\n"
        "   Bathy channel 0 is BATHY, mounted 12.5 degrees\n"
        "   Bathy channel 1 is ELAC, mounted -3.2 degrees\n"
        "   Bathy channel 2 is UNRECOGNIZED, mounted 0.0 degrees\n"
        "   Bathy channel 3 is SERIAL, mounted 90.0 degrees\n"
        "\n"
        "\nNote: " + std::string(200, 'n') + "\n";
    EXPECT_NE(r.out.find(expect), std::string::npos) << r.out;
    EXPECT_EQ(r.sink.pings, std::vector<std::uint32_t>{1});
    EXPECT_EQ(r.result.header.CHANINFO.size(), 8u);
    // Sonar and bathymetry channels share one list, sonar first, so index 7 is the fourth
    // bathymetry channel, whose type is 5.
    EXPECT_EQ(r.result.header.CHANINFO[7].TYPEOFCHANNEL, 5);
}

TEST(XtfRun, BadFilesGiveTheirMessages) {
    struct Case {
        const char* what;
        Bytes file;
        std::string out_has;
        std::string err_has;
        int status;
        std::size_t pings;
    };
    Bytes bad_id = two_channel_header();
    // The first byte of the file is its ID, and the message has to repeat the value found.
    bad_id[0] = 77;
    HeaderSpec many;
    many.sonar.resize(8);
    Bytes blocks_cut = make_header(many);
    // Eight channels need a header of 2048 bytes. Cutting at 1500 leaves the basic 1024 intact and
    // breaks off inside the extra block.
    blocks_cut.resize(1500);
    Bytes cut_ping = two_channel_header();
    append(cut_ping, make_ping(sonar_ping(1)));
    Bytes second = make_ping(sonar_ping(2));
    append(cut_ping, Bytes(second.begin(), second.begin() + 200));
    Bytes zero_size = two_channel_header();
    append(zero_size, make_ping(sonar_ping(1)));
    Bytes z = make_packet(0, 64);
    put32(z, 10, 0);
    // A good ping follows the zero-size packet. It must not be reached, because without a size
    // nothing tells where the next packet begins.
    append(zero_size, z);
    append(zero_size, make_ping(sonar_ping(2)));
    Bytes short_ping = two_channel_header();
    Bytes sp = make_ping(sonar_ping(1));
    sp.resize(100);
    // The size field agrees with the 100 bytes present, so the packet can be stepped over. It is
    // too short for a ping header, so it is reported and skipped, and the run goes on to ping 2
    // with a good status.
    put32(sp, 10, 100);
    append(short_ping, sp);
    append(short_ping, make_ping(sonar_ping(2)));
    const std::vector<Case> cases = {
        {"empty", {}, "Error reading file header!\n", "", kStatusFailed, 0},
        {"1023 bytes", Bytes(1023, 123), "Error reading file header!\n", "", kStatusFailed, 0},
        {"bad id", bad_id, "Bad header ID (77) -- this file is not an XTF format file!\n", "", kStatusFailed, 0},
        {"channel blocks cut", blocks_cut, "Error reading file header!\n", "", kStatusFailed, 0},
        {"header only", two_channel_header(), "\nCan't read 64 bytes\n", "", kStatusOk, 0},
        {"last ping cut", cut_ping, "Packet count: 1 sonar", "ends inside the packet of type 0", kStatusFailed, 1},
        {"zero size", zero_size, "Packet count: 1 sonar", "Bad size 0", kStatusFailed, 1},
        {"ping shorter than its header", short_ping, "Packet count: 1 sonar", "shorter than its ping header",
         kStatusOk, 1},
    };
    for (const auto& c : cases) {
        RunOutput r = run_bytes(c.file);
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.what << "\n" << r.err;
        EXPECT_EQ(r.result.status, c.status) << c.what;
        // Rows that fail late still expect one ping, which shows that conversions made before the
        // trouble are kept.
        EXPECT_EQ(r.sink.pings.size(), c.pings) << c.what;
    }
}

TEST(XtfRun, SinkFailureEndsTheRun) {
    Bytes file = two_channel_header();
    append(file, make_ping(sonar_ping(1)));
    append(file, make_ping(sonar_ping(2)));
    RunOutput r;
    // The flag has to be set before the run starts, so this test calls the reader directly instead
    // of through run_bytes.
    r.sink.fail_at_ping = true;
    std::vector<std::uint8_t> buffer(kPacketBufferSize);
    XtfMemorySource src(file);
    std::ostringstream out, err;
    r.result = ReadXTFFile(src, buffer.data(), buffer.size(), r.sink, out, err);
    EXPECT_EQ(r.result.status, kStatusFailed);
    // The second ping must not be offered after the first was refused, and the closing text
    // checked below must be absent.
    EXPECT_EQ(r.sink.pings.size(), 1u);
    EXPECT_EQ(out.str().find("Done!"), std::string::npos);
}

TEST(XtfRun, ConversionStartsRightAfterTheHeader) {
    struct Case {
        const char* what;
        Bytes lead;  // what follows the header before the first sonar ping
        std::uint32_t attitude;
    };
    Bytes odd_attitude = make_packet(3, 64);
    odd_attitude[16] = 0xFF;  // not a date: the packet-start test would pass over it
    const std::vector<Case> cases = {
        {"ping right after the header", {}, 0},
        {"attitude packet with odd bytes first", odd_attitude, 1},
        {"padding before the first packet", Bytes(100, 0xAA), 0},
    };
    for (const auto& c : cases) {
        Bytes file = two_channel_header();
        append(file, c.lead);
        // 3000 samples make this ping over 6000 bytes long. A start found by a coarse search could
        // land behind it and lose ping 1.
        append(file, make_ping(sonar_ping(1, 3000)));  // longer than any bisection step
        append(file, make_ping(sonar_ping(2)));
        RunOutput r = run_bytes(file);
        EXPECT_EQ(r.sink.pings, (std::vector<std::uint32_t>{1, 2})) << c.what;
        // The odd attitude packet has to be counted, so reading must begin at the end of the
        // header and not at the first place that looks like a packet start.
        EXPECT_EQ(r.result.counters.NumAttitude, c.attitude) << c.what;
        EXPECT_EQ(r.result.status, kStatusOk) << c.what;
    }
}

TEST(XtfRun, EveryCutOfAFileKeepsTheWholePingsBeforeIt) {
    const Bytes file = make_standard_file({.pings = 6, .samples = 300});
    // Where each sonar ping, and each packet, ends in the file.
    std::vector<std::size_t> ping_ends, packet_ends = {1024};
    // Walks the packets by their size fields, independently of the reader under test. The
    // condition makes sure that the 14-byte packet header is there before its size is read.
    for (std::size_t at = 1024; at + 14 <= file.size();) {
        const std::uint32_t size = le32(file.data() + at + 10);
        if (file[at + 2] == 0) ping_ends.push_back(at + size);
        at += size;
        packet_ends.push_back(at);
    }
    // Guards the walk itself: with wrong ends the expectations below would mean nothing.
    ASSERT_EQ(ping_ends.size(), 6u);
    std::vector<std::uint8_t> buffer(kPacketBufferSize);
    // The step of 37 bytes moves the cut through headers, ping headers and samples at changing
    // offsets without trying each length.
    for (std::size_t cut = 0; cut <= file.size(); cut += 37) {
        const Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
        std::string texts[2];
        for (const XtfAccess access : {XtfAccess::InPlace, XtfAccess::CopiesOnly}) {
            XtfMemorySource src(part, access);
            RecordingSink sink;
            std::ostringstream out, err;
            XtfRunResult r = ReadXTFFile(src, buffer.data(), buffer.size(), sink, out, err);
            // A ping counts as whole if its last byte lies before the cut, so its end offset may
            // equal the cut.
            const auto whole = static_cast<std::size_t>(
                std::count_if(ping_ends.begin(), ping_ends.end(), [&](std::size_t end) { return end <= cut; }));
            ASSERT_EQ(sink.pings.size(), whole) << "cut at " << cut;
            // A cut between packets ends the run as a whole file; one inside a packet (beyond the
            // first read of a packet) says where the file stopped and fails the run.
            const std::size_t last_end = *std::prev(std::upper_bound(packet_ends.begin(), packet_ends.end(),
                                                                     std::max<std::size_t>(cut, 1024)));
            // last_end is the last packet border at or before the cut. Raising the cut to at least
            // 1024 keeps the search from returning the first element, which has no predecessor.
            // Cuts below 1024 leave no complete file header, so these runs have to fail.
            if (cut < 1024) {
                ASSERT_EQ(r.status, kStatusFailed) << "cut at " << cut;
            } else if (cut == last_end) {
                ASSERT_EQ(r.status, kStatusOk) << "cut at " << cut;
            } else if (cut - last_end >= 64) {
                // With 64 or more bytes left, the first read of the packet succeeds and the break
                // is noticed inside it. For 1 to 63 leftover bytes the test leaves the status open
                // and checks the pings and the equal texts.
                ASSERT_EQ(r.status, kStatusFailed) << "cut at " << cut;
                ASSERT_NE(err.str().find("ends inside the packet"), std::string::npos) << "cut at " << cut;
            }
            // Output and messages are joined so that one comparison covers both, showing that the
            // access mode has no visible effect on a run.
            texts[access == XtfAccess::InPlace] = out.str() + "|" + err.str();
        }
        ASSERT_EQ(texts[0], texts[1]) << "cut at " << cut;
    }
}

TEST(XtfPrint, LineTextGivesWhatPrintfGives) {
    std::vector<double> values = {0.0,     -0.0,        0.5,      1.0000005, 2.5e-7,   -2.5e-7,  0.0000015,
                                  45.5,    -12.25,      1e300,    -1.7976931348623157e308, 5e-324, 123456.9999995,
                                  HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")};
    std::mt19937_64 gen(3);
    for (int i = 0; i < 3000; ++i) {
        // Raw 64-bit patterns reach huge, tiny, denormal and non-finite doubles that a uniform
        // range of numbers would hardly produce.
        const std::uint64_t bits = gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        values.push_back(d);                                      // any bit pattern
        // The top 53 bits scaled by 2^-53 give a value from 0 up to but not including 1, which is
        // then stretched to -180 to 180 degrees.
        values.push_back(std::ldexp(double(bits >> 11), -53) * 360.0 - 180.0);  // a coordinate
        // 24 bits scaled by 2^-20 give 0 up to nearly 16, and a float holds 24 bits without
        // rounding.
        values.push_back(static_cast<float>(std::ldexp(double(bits >> 40), -20)));  // a float duration
    }
    for (const double v : values) {
        for (const int precision : {1, 6}) {
            std::ostringstream os;
            LineText().text("Y=").fixed(v, precision).text(";").write_to(os);
            // The longest value takes 317 characters at six decimals, so 400 leaves room for the
            // text around it and the closing zero.
            char expect[400];
            std::snprintf(expect, sizeof expect, "Y=%.*f;", precision, v);
            ASSERT_EQ(os.str(), expect) << v;
        }
    }
    for (const unsigned v : {0u, 1u, 9u, 10u, 59u, 99u, 100u, 255u, 2024u, 65535u}) {
        std::ostringstream os;
        // The cast to long comes before the minus sign, since negating the unsigned value would
        // wrap around. For 0 the last number is -1.
        LineText().two_digits(v).text(":").number(v).text(":").number(-long(v) - 1).write_to(os);
        char expect[64];
        std::snprintf(expect, sizeof expect, "%02u:%d:%d", v, int(v), -int(v) - 1);
        EXPECT_EQ(os.str(), expect) << v;
    }
    // The longest line printed per ping fits whole.
    std::ostringstream os;
    LineText().text("SONAR ").fixed(-1.7976931348623157e308, 6).text(" X=").fixed(-1.7976931348623157e308, 6).write_to(os);
    EXPECT_EQ(os.str().size(), 6 + 317 + 3 + 317u);  // sign, 309 digits, point, 6 decimals
}
