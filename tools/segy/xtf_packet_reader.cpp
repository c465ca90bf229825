// The XTF packet reader: whole packets, checked sizes, no read past the buffer.
#include "tools/segy/xtf_packet_reader.h"

#include "tools/segy/xtf_structs.h"

namespace pellory {

XtfReadResult ReadXTFFormatFileData(XtfSource& fd, std::uint8_t* bytes, std::size_t capacity) {
    XtfReadResult r;
    const std::uint64_t start = fd.tell();
    std::uint64_t have = capacity >= kFirstRead ? fd.read(bytes, kFirstRead) : 0;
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
            if (off + kPacketHeaderSize > capacity || fd.read(bytes + have, need) < need) {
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
            const std::uint64_t got = fd.read(bytes + have, need);
            if (got < need) {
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

}  // namespace pellory
