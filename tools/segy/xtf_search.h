// Finding XTF packet starts: in a buffer, near the end of a file (the last ping number of a type),
// and at a ping number (positioning before the packet loop).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/segy/xtf_source.h"

namespace pellory {

inline constexpr std::size_t kSearchBlock = 16384;  // bytes read per search step
inline constexpr int kSearchBlocks = 10;            // blocks searched at most
inline constexpr int kAnyPacketType = 255;
// Bytes a packet-start test looks at (i to i + 20).
inline constexpr std::size_t kPacketStartBytes = 21;
// Scratch space the searches need.
inline constexpr std::size_t kSearchScratch = kSearchBlock + kPacketStartBytes;

// True when bytes[i..i+20] look like a packet start of `type` (255: any type): magic 0xFACE,
// the type, zero reserved bytes 6 and 7, and a plausible month, day, hour, minute and second.
bool is_packet_start(const std::uint8_t* at, int type);

// Position of a packet start of `type` in bytes[0, length): searching forward from 0 or backward
// from the end; -1 when there is none. Only positions whose 21 test bytes are inside the buffer
// are tested, so a buffer shorter than 21 bytes holds none.
std::int64_t FindIsisFmtHeader(const std::uint8_t* bytes, std::size_t length, int type, bool backward);

// Ping number of the last packet of `type` in the last ten 16,384-byte blocks of the file; 0 when
// none is found. `bytes` is scratch space of at least kSearchScratch bytes. Moves the position.
std::uint32_t XTFFmtLastPingNumberInFile(XtfSource& fd, int type, std::uint8_t* bytes);

// Absolute position of the first packet start of any type at or after `pos`, searched over up to
// ten blocks (consecutive blocks overlap so that no start across a block edge is missed); -1 when
// none. `bytes` is scratch space of at least kSearchScratch bytes.
std::int64_t find_packet_start_forward(XtfSource& fd, std::uint64_t pos, std::uint8_t* bytes);

// Positions the file at a packet start near the first packet whose ping number is at least `ping`,
// searching the file after `first_packet_pos` (the end of the header and channel blocks). With ping
// 0 this is the first packet start at or after `first_packet_pos`, so no ping is skipped. Returns
// the position chosen, or -1 (and leaves the file at `first_packet_pos`) when no start is found.
std::int64_t GoToIsisFmtPing(XtfSource& fd, std::uint32_t ping, std::uint8_t* bytes,
                             std::uint64_t first_packet_pos);

}  // namespace pellory
