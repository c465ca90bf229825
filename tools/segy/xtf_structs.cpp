// Decoding of the XTF file header, channel records, packet, ping and ping-channel headers.
#include "tools/segy/xtf_structs.h"

#include <algorithm>

namespace pellory {

// Turns raw little-endian XTF bytes into plain structs and classifies packet types. The decoders
// read at fixed offsets and leave length checks to the caller. Channel records that do not fit in
// the base header lie in blocks behind it: one function here gives their size, the caller reads
// them, and the file header decoder joins both parts into one channel table.
bool is_accepted_packet_type(std::uint8_t type) {
    switch (type) {
        case 0: case 1: case 2: case 3: case 5: case 6: case 7: case 8: case 12:
            return true;
        default:
            return false;
    }
}

bool has_ping_header(std::uint8_t type) {
    return type == kSonar || type == kBathy || type == kElac || type == kHiddenSonar;
}

ChanInfo decode_chan_info(const std::uint8_t* rec) {
    ChanInfo c;
    c.TYPEOFCHANNEL = rec[0];
    c.BYTESPERSAMPLE = le16(rec + 6);
    c.RESERVED = le32(rec + 8);
    c.OFFSETROLL = lef32(rec + 68);
    return c;
}

const char* ChannelTypes(std::uint8_t type) {
    static const char* const names[] = {"SUBBOTTOM", "PORT", "STBD", "BATHY", "ELAC", "SERIAL"};
    return type < 6 ? names[type] : "UNRECOGNIZED";
}

std::size_t extra_channel_block_bytes(std::size_t channels) {
    if (channels <= 6) return 0;
    // Rounds 256 + 128 n bytes up to whole 1024-byte units and leaves out the first, the base
    // header: 7 channels give 1151 / 1024 = 1 unit, 14 still 1, 15 give 2.
    return (channels * kChanInfoSize + 255) / 1024 * 1024;
}

XtfFileHeader decode_file_header(const std::uint8_t* h, const std::uint8_t* extra, std::size_t extra_size) {
    XtfFileHeader x;
    x.FILEFORMAT = h[0];
    x.RECORDINGPROGRAMVERSION = text_field(h + 10, 8);
    x.NAVUNITS = le16(h + 164);
    x.NUMBEROFSONARCHANNELS = le16(h + 166);
    x.NUMBEROFBATHYMETRYCHANNELS = le16(h + 168);
    x.byte_size = kXtfHeaderSize + extra_size;

    // Channel i sits at byte 256 + 128 i of the header followed directly by its channel blocks.
    const std::size_t in_base = (kXtfHeaderSize - kChanInfoOffset) / kChanInfoSize;  // 6
    const std::size_t in_extra = extra_size / kChanInfoSize;
    const std::size_t available = in_base + in_extra;
    // The six base records are decoded even when fewer channels are declared.
    const std::size_t wanted = std::max<std::size_t>(x.channel_count(), in_base);
    // Bounded by the bytes supplied: 7 wanted channels with 1024 extra bytes give min(7, 6 + 8) =
    // 7, without them 6.
    const std::size_t n = std::min(wanted, available);
    x.CHANINFO.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* rec = i < in_base ? h + kChanInfoOffset + i * kChanInfoSize
                                              : extra + (i - in_base) * kChanInfoSize;
        x.CHANINFO.push_back(decode_chan_info(rec));
    }
    return x;
}

PacketHeader decode_packet_header(const std::uint8_t* p) {
    PacketHeader h;
    h.magic = le16(p);
    h.type = p[2];
    h.sub_channel = p[3];
    h.channels = le16(p + 4);
    h.size = le32(p + 10);
    return h;
}

// The last field read ends at byte 175, so p must hold at least 176 bytes.
PingHeader decode_ping_header(const std::uint8_t* p) {
    PingHeader h;
    h.year = le16(p + 14);
    h.month = p[16];
    h.day = p[17];
    h.hour = p[18];
    h.minute = p[19];
    h.second = p[20];
    h.julian_day = le16(p + 22);
    h.ping_number = le32(p + 28);
    h.ship_y = lef64(p + 128);
    h.ship_x = lef64(p + 136);
    h.sensor_y = lef64(p + 160);
    h.sensor_x = lef64(p + 168);
    return h;
}

PingChanHeader decode_ping_chan_header(const std::uint8_t* p) {
    PingChanHeader h;
    h.channel_number = le16(p);
    h.duration = lef32(p + 16);
    h.samples = le32(p + 42);
    return h;
}

// Needs no terminating zero: a field filled to its width is taken whole.
std::string text_field(const std::uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace pellory
