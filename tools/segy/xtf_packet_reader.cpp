// The XTF packet reader: whole packets, checked sizes, no read past the buffer.
#include "tools/segy/xtf_packet_reader.h"

#include <algorithm>

#include "tools/segy/xtf_structs.h"

namespace pellory {

namespace {

// The reading steps over any way of getting bytes: `fill(have, need)` makes up to `need` more
// bytes follow the `have` bytes at `bytes` and returns how many it made.
template <class Fill>
XtfReadResult read_packets(std::uint64_t start, const std::uint8_t* bytes, std::size_t capacity, Fill&& fill) {
    XtfReadResult r;
    r.packets = bytes;
    std::uint64_t have = capacity >= kFirstRead ? fill(0, kFirstRead) : 0;
    if (have < kFirstRead) {
        r.status = XtfReadStatus::EndOfFile;
        return r;
    }
    std::uint64_t off = 0;
    for (;;) {
        // The packet header of the packet at `off` must be in the buffer.
        if (have - off < kPacketHeaderSize) {
            r.type = have - off > 2 ? bytes[off + 2] : 0;
            const std::uint64_t need = kPacketHeaderSize - (have - off);
            if (off + kPacketHeaderSize > capacity || fill(have, need) < need) {
                r.status = XtfReadStatus::Incomplete;
                r.bytes = off;
                r.position = start + off;
                return r;
            }
            have += need;
        }
        const PacketHeader h = decode_packet_header(bytes + off);
        r.type = h.type;
        r.size = h.size;
        r.position = start + off;
        if (!is_accepted_packet_type(h.type)) {
            r.status = XtfReadStatus::UnknownType;
            r.bytes = off;
            return r;
        }
        if (h.size < kPacketHeaderSize || off + h.size > capacity) {
            r.status = XtfReadStatus::BadSize;
            r.bytes = off;
            return r;
        }
        if (off + h.size > have) {
            const std::uint64_t need = off + h.size - have;
            if (fill(have, need) < need) {
                r.status = XtfReadStatus::Incomplete;
                r.bytes = off;
                return r;
            }
            have += need;
        }
        off += h.size;
        if (off == have) break;
    }
    r.status = XtfReadStatus::Ok;
    r.bytes = have;
    return r;
}

}  // namespace

XtfReadResult ReadXTFFormatFileData(XtfSource& fd, std::uint8_t* bytes, std::size_t capacity) {
    const std::uint64_t start = fd.tell();
    if (const std::uint8_t* whole = fd.contents()) {
        // In place: the bytes "read" are the ones that follow in memory, as many as a read would
        // give, and the position moves past them as it would.
        const std::uint64_t size = fd.size();
        const std::uint64_t at = std::min(start, size);
        std::uint64_t consumed = 0;
        XtfReadResult r = read_packets(start, whole + at, capacity, [&](std::uint64_t have, std::uint64_t need) {
            const std::uint64_t from = at + have;
            const std::uint64_t got = from < size ? std::min(need, size - from) : 0;
            consumed += got;
            return got;
        });
        fd.seek(start + consumed);
        return r;
    }
    return read_packets(start, bytes, capacity,
                        [&](std::uint64_t have, std::uint64_t need) { return fd.read(bytes + have, need); });
}

}  // namespace pellory
