// XTF record layouts read by pellory: the file header with its channel table, the packet header,
// the ping header and the ping-channel header. Every number is little-endian and decoded byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pellory {

// Little-endian decoding of a few bytes; the caller guarantees the bytes are inside its buffer.
inline std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int16_t le16s(const std::uint8_t* p) { return static_cast<std::int16_t>(le16(p)); }
inline float lef32(const std::uint8_t* p) {
    std::uint32_t w = le32(p);
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
inline double lef64(const std::uint8_t* p) {
    std::uint64_t w = static_cast<std::uint64_t>(le32(p)) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &w, sizeof d);
    return d;
}

inline constexpr std::size_t kXtfHeaderSize = 1024;     // the fixed part of the file header
inline constexpr std::size_t kChanInfoSize = 128;       // one channel record
inline constexpr std::size_t kChanInfoOffset = 256;     // first channel record in the header
inline constexpr std::size_t kPacketHeaderSize = 14;    // magic, type, sub-channel, channels, reserved, size
inline constexpr std::size_t kPingHeaderSize = 256;     // ping header of sonar and bathymetry packets
inline constexpr std::size_t kPingChanHeaderSize = 64;  // header before each channel's samples
inline constexpr std::size_t kPacketBufferSize = 10'000'000;
inline constexpr int kXtfFileFormat = 123;

// Packet types that the reader accepts.
enum PacketType : std::uint8_t {
    kSonar = 0,
    kNotes = 1,
    kBathy = 2,
    kAttitude = 3,
    kForward = 4,
    kElac = 5,
    kRawSerial = 6,
    kEmbedHead = 7,
    kHiddenSonar = 8,
    kPosRaw = 12,
};
bool is_accepted_packet_type(std::uint8_t type);
// True for the types that begin with a 256-byte ping header (0, 2, 5, 8).
bool has_ping_header(std::uint8_t type);

// Channel record `CHANINFO`.
struct ChanInfo {
    std::uint8_t TYPEOFCHANNEL = 0;
    std::uint16_t BYTESPERSAMPLE = 0;
    std::uint32_t RESERVED = 0;  // samples per channel when a ping gives no count
    float OFFSETROLL = 0.0f;
};
ChanInfo decode_chan_info(const std::uint8_t* rec);

// Name of a channel type: "SUBBOTTOM", "PORT", ..., "UNRECOGNIZED" for 6 and above.
const char* ChannelTypes(std::uint8_t type);

// File header `XTFFILEHEADER` with its channel table (sonar channels first, then bathymetry channels).
struct XtfFileHeader {
    std::uint8_t FILEFORMAT = 0;
    std::string RECORDINGPROGRAMVERSION;  // up to 8 characters, ends at the first zero byte
    std::uint16_t NAVUNITS = 0;
    std::uint16_t NUMBEROFSONARCHANNELS = 0;
    std::uint16_t NUMBEROFBATHYMETRYCHANNELS = 0;
    std::vector<ChanInfo> CHANINFO;  // every declared channel (at least the six records of the base header)
    std::size_t byte_size = kXtfHeaderSize;  // header plus channel blocks: where the packets begin

    std::size_t channel_count() const {
        return static_cast<std::size_t>(NUMBEROFSONARCHANNELS) + NUMBEROFBATHYMETRYCHANNELS;
    }
};

// Bytes of channel blocks that follow the 1024-byte header for a channel count.
std::size_t extra_channel_block_bytes(std::size_t channels);

// Decodes the fixed fields of the first 1024 bytes; `extra` holds the channel blocks that follow it
// (extra_channel_block_bytes of them, may be empty when there are six channels or fewer).
XtfFileHeader decode_file_header(const std::uint8_t* first1024, const std::uint8_t* extra, std::size_t extra_size);

// Packet header fields.
struct PacketHeader {
    std::uint16_t magic = 0;
    std::uint8_t type = 0;
    std::uint8_t sub_channel = 0;
    std::uint16_t channels = 0;
    std::uint32_t size = 0;
};
PacketHeader decode_packet_header(const std::uint8_t* p);  // needs 14 bytes

// Ping header fields used (needs the whole 256-byte ping header).
struct PingHeader {
    std::uint16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint16_t julian_day = 0;
    std::uint32_t ping_number = 0;
    double ship_y = 0, ship_x = 0, sensor_y = 0, sensor_x = 0;
};
PingHeader decode_ping_header(const std::uint8_t* p);

// Ping-channel header fields used (needs 64 bytes).
struct PingChanHeader {
    std::uint16_t channel_number = 0;
    float duration = 0.0f;  // seconds of recorded signal
    std::uint32_t samples = 0;
};
PingChanHeader decode_ping_chan_header(const std::uint8_t* p);

// Text of a fixed-width field: up to the first zero byte, never past `width`.
std::string text_field(const std::uint8_t* p, std::size_t width);

}  // namespace pellory
