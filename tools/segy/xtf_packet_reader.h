// Reading the next XTF packets into the packet buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/segy/xtf_source.h"

namespace pellory {

enum class XtfReadStatus {
    Ok,           // `bytes` bytes of whole packets are in the buffer
    EndOfFile,    // not even 64 bytes were left ("Can't read 64 bytes")
    Incomplete,   // the file ends inside a packet; the packets before it are whole
    UnknownType,  // a packet of a type that is not accepted; the packets before it are whole
    BadSize,      // a packet whose size is below its header or above the buffer
};

struct XtfReadResult {
    XtfReadStatus status = XtfReadStatus::Ok;
    std::uint64_t bytes = 0;     // whole packets at the start of the buffer
    std::uint8_t type = 0;       // type of the offending packet (UnknownType, BadSize, Incomplete)
    std::uint32_t size = 0;      // size field of the offending packet (BadSize, Incomplete)
    std::uint64_t position = 0;  // file position of the offending packet
    // Where the `bytes` bytes are: the caller's buffer, or the source's own memory when the source
    // holds it (see XtfSource::contents), valid while the source is.
    const std::uint8_t* packets = nullptr;
};

inline constexpr std::size_t kFirstRead = 64;

// Reads 64 bytes, then whatever more the packets that begin in them need, so that the buffer ends
// at a packet boundary. Two small packets read together both stay in the buffer; the caller walks
// them by their size fields, which have been checked: each is at least 14 and the whole run of
// packets fits in `capacity`. A source that holds its bytes in memory is not copied: the packets
// are left where they are, under the same checks, and `bytes` is not touched.
XtfReadResult ReadXTFFormatFileData(XtfSource& fd, std::uint8_t* bytes, std::size_t capacity);

}  // namespace pellory
