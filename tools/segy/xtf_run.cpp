// The XTF reading run: header, ping estimates, packet loop and dispatch.
#include "tools/segy/xtf_run.h"

#include <vector>

#include "tools/segy/xtf_packet_reader.h"
#include "tools/segy/xtf_print.h"
#include "tools/segy/xtf_search.h"

namespace pellory {

// Drives one pass over an XTF file and prints its progress. The run decodes the file header,
// estimates ping counts from the file's tail, finds the first packet, then loops: the packet
// reader delivers a run of whole packets, and the dispatcher walks them, updates the counters and
// hands sonar pings to the sink. The result object is shared: the dispatcher changes its counters,
// the run its status. Searches and reader use the same caller buffer and move the same file
// position, so the order of the steps matters.
void print_xtf_header(const XtfFileHeader& h, std::ostream& out) {
    xtf_printf(out, "\nXTF File header information:\n");
    xtf_printf(out, "Recording program version: %s\n", h.RECORDINGPROGRAMVERSION.c_str());
    xtf_printf(out, "Number of Sonar channels: %d\n", h.NUMBEROFSONARCHANNELS);
    const std::size_t table = h.CHANINFO.size();
    for (std::size_t i = 0; i < h.NUMBEROFSONARCHANNELS && i < table; ++i) {
        const ChanInfo& c = h.CHANINFO[i];
        xtf_printf(out, "   Sonar channel %d is %s, %d byte(s) per sample\n", static_cast<int>(i),
                   ChannelTypes(c.TYPEOFCHANNEL), c.BYTESPERSAMPLE);
    }
    xtf_printf(out, "Number of Bathymetry channels: %d\n", h.NUMBEROFBATHYMETRYCHANNELS);
    for (std::size_t j = 0; j < h.NUMBEROFBATHYMETRYCHANNELS; ++j) {
        // Bathymetry records follow the sonar ones in the same table: with 2 sonar channels,
        // bathymetry channel 0 is CHANINFO[2].
        const std::size_t i = h.NUMBEROFSONARCHANNELS + j;
        if (i >= table) break;
        const ChanInfo& c = h.CHANINFO[i];
        xtf_printf(out, "   Bathy channel %d is %s, mounted %.1f degrees\n", static_cast<int>(j),
                   ChannelTypes(c.TYPEOFCHANNEL), static_cast<double>(c.OFFSETROLL));
    }
    xtf_printf(out, "\n");
}

namespace {

// Writes no newline, and needs at least kPingHeaderSize bytes, which packet() has checked.
void print_status_line(const char* label, const std::uint8_t* packet, std::ostream& out) {
    const PingHeader p = decode_ping_header(packet);
    // "%s %02u/%02u/%02u %02u:%02u:%02u Y=%.6lf X=%.6lf"
    LineText line;
    line.text(label).text(" ").two_digits(p.month).text("/").two_digits(p.day).text("/").two_digits(p.year);
    line.text(" ").two_digits(p.hour).text(":").two_digits(p.minute).text(":").two_digits(p.second);
    line.text(" Y=").fixed(p.sensor_y, 6).text(" X=").fixed(p.sensor_x, 6);
    line.write_to(out);
}

// Text of a notes or serial packet from `from` to the first zero byte or the packet's end.
std::string packet_text(const std::uint8_t* packet, std::size_t size, std::size_t from) {
    // The test comes first because size - from is unsigned and would wrap; a note of 56 bytes
    // gives an empty text.
    return size > from ? text_field(packet + from, size - from) : std::string();
}

class Dispatcher {
public:
    Dispatcher(XtfRunResult& r, XtfPacketSink& sink, std::ostream& out, std::ostream& err)
        : r_(r), sink_(sink), out_(out), err_(err) {}

    // One packet; false when the run must end (output failure).
    bool packet(const std::uint8_t* p, std::size_t size, std::uint64_t position) {
        const std::uint8_t type = p[2];
        XtfCounters& c = r_.counters;
        // The sink and the status line both use ping header fields, so a shorter packet is dropped
        // here, before it is counted, and the run goes on.
        if (has_ping_header(type) && size < kPingHeaderSize) {
            xtf_printf(err_,
                       "\nPacket of type %u at byte %llu is %zu bytes long, shorter than its ping header; "
                       "skipped\n",
                       unsigned{type}, static_cast<unsigned long long>(position), size);
            return true;
        }
        switch (type) {
            case kSonar:
            case kHiddenSonar: {
                if (type == kSonar)
                    ++c.NumSonar;
                else
                    ++c.NumHidden;
                if (!sink_.ProcessSidescanPing(p, size, r_.header, c, out_, err_)) return false;
                print_status_line(type == kSonar ? "SONAR " : "HIDDEN", p, out_);
                return true;
            }
            case kNotes:
                ++c.NumAnnotation;
                xtf_printf(out_, "\nNote: %s\n", packet_text(p, size, 56).c_str());
                return true;
            case kBathy:
            case kElac:
                ++c.NumBathy;
                print_status_line(type == kBathy ? "BATHY " : "ELAC  ", p, out_);
                return true;
            case kAttitude:
                ++c.NumAttitude;
                return true;
            case kRawSerial:
                ++c.NumSerial;
                xtf_printf(out_, "\nPort %d: %s\n", p[3], packet_text(p, size, 30).c_str());
                return true;
            default:
                xtf_printf(out_, "%s  \r", "OTHER");
                return true;
        }
    }

    // Every whole packet at the start of the buffer, walked by the size fields the reader checked.
    bool packets(const std::uint8_t* buffer, std::uint64_t bytes, std::uint64_t first_position) {
        std::uint64_t off = 0;
        // The size field is the last part of the packet header, so a whole header must be left.
        // With packets of 40 and 24 bytes in 64, off goes 0, 40, 64 and the loop ends.
        while (off + kPacketHeaderSize <= bytes) {
            const std::uint32_t size = le32(buffer + off + 10);
            // A size of 0 would otherwise keep off in place forever.
            if (size < kPacketHeaderSize || off + size > bytes) break;  // the reader never leaves these
            if (!packet(buffer + off, size, first_position + off)) return false;
            off += size;
        }
        return true;
    }

private:
    XtfRunResult& r_;
    XtfPacketSink& sink_;
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

XtfRunResult ReadXTFFile(XtfSource& fd, std::uint8_t* buffer, std::size_t capacity, XtfPacketSink& sink,
                         std::ostream& out, std::ostream& err) {
    XtfRunResult r;
    // Failure is the default, so each early return below reports it; success is set only once the
    // sink has accepted the header.
    r.status = kStatusFailed;

    std::uint8_t base[kXtfHeaderSize];
    if (!fd.seek(0) || fd.read(base, sizeof base) < sizeof base) {
        xtf_printf(out, "Error reading file header!\n");
        return r;
    }
    if (base[0] != kXtfFileFormat) {
        xtf_printf(out, "Bad header ID (%d) -- this file is not an XTF format file!\n", base[0]);
        return r;
    }
    // Channel blocks beyond the six records of the base header.
    const std::size_t channels = static_cast<std::size_t>(le16(base + 166)) + le16(base + 168);
    // Both counts are 16-bit, so this stays under 16 MiB whatever the header claims; up to six
    // channels it is empty and no read follows.
    std::vector<std::uint8_t> extra(extra_channel_block_bytes(channels));
    // Reads on from where the base header ended, so no seek may come between.
    if (!extra.empty() && fd.read(extra.data(), extra.size()) < extra.size()) {
        xtf_printf(out, "Error reading file header!\n");
        return r;
    }
    r.header = decode_file_header(base, extra.data(), extra.size());

    // These are the last ping numbers found near the end, not packet counts. The searches use the
    // buffer as scratch space and move the file position, which is why the start is set again
    // below. The 64-bit sum cannot wrap.
    const std::uint64_t bathy = std::uint64_t{XTFFmtLastPingNumberInFile(fd, kBathy, buffer)} +
                                XTFFmtLastPingNumberInFile(fd, kElac, buffer);
    const std::uint64_t sonar = XTFFmtLastPingNumberInFile(fd, kSonar, buffer);
    xtf_printf(out, "This file contains %llu sonar pings and %llu bathymetry pings\n\n",
               static_cast<unsigned long long>(sonar), static_cast<unsigned long long>(bathy));

    // Start at the first packet after the header and its channel blocks: right there when a
    // packet begins there (whatever its other bytes hold), else at the first packet start found.
    std::uint8_t magic[2] = {0, 0};
    if (fd.read_at(r.header.byte_size, magic, 2) == 2 && magic[0] == 0xCE && magic[1] == 0xFA)
        fd.seek(r.header.byte_size);
    else
        GoToIsisFmtPing(fd, 0, buffer, r.header.byte_size);

    if (!sink.ProcessXTFHeader(r.header, out)) return r;

    Dispatcher dispatch(r, sink, out, err);
    r.status = kStatusOk;
    for (;;) {
        // Taken before the read moves it; the dispatcher counts packet positions from here.
        const std::uint64_t position = fd.tell();
        const XtfReadResult got = ReadXTFFormatFileData(fd, buffer, capacity);
        // Packets are handled before the status, since whole ones may precede the one that stopped
        // the reader. They may lie in the source's own memory, not in buffer.
        if (!dispatch.packets(got.packets, got.bytes, position)) {
            r.status = kStatusFailed;
            return r;
        }
        if (got.status == XtfReadStatus::Ok) continue;
        if (got.status == XtfReadStatus::EndOfFile) {
            xtf_printf(out, "\nCan't read 64 bytes\n");
            break;
        }
        if (got.status == XtfReadStatus::UnknownType) {
            xtf_printf(out, "\nUnknown data packet: 0x%X\n", unsigned{got.type});
            // Returns directly, so the closing summary is not printed in this case.
            r.status = kStatusUnknownPacket;
            return r;
        }
        if (got.status == XtfReadStatus::Incomplete) {
            // The file was cut inside this packet: what is missing cannot be converted, and the
            // run does not end as a whole file read.
            xtf_printf(err, "\nThe file ends inside the packet of type %u at byte %llu; that packet is skipped\n",
                       unsigned{got.type}, static_cast<unsigned long long>(got.position));
            // Stays set to the end: the end-of-file branch does not touch the status.
            r.status = kStatusFailed;
            continue;  // the next read finds the end of the file
        }
        // BadSize: nothing tells where the next packet begins.
        xtf_printf(err, "\nBad size %u of the packet of type %u at byte %llu; the rest of the file is not read\n",
                   got.size, unsigned{got.type}, static_cast<unsigned long long>(got.position));
        r.status = kStatusFailed;
        break;
    }

    const XtfCounters& c = r.counters;
    // Fixed text: the -1 is not a value from this run. End of file and a bad size both lead here.
    xtf_printf(out, "\nStopped - read -1 bytes\n");
    xtf_printf(out, "\n\nPacket count: %u sonar, %u hidden, %u bathy, %u annotation, %u attitude, %d raw serial\n",
               c.NumSonar, c.NumHidden, c.NumBathy, c.NumAnnotation, c.NumAttitude, static_cast<int>(c.NumSerial));
    xtf_printf(out, "\nDone!\n");
    return r;
}

}  // namespace pellory
