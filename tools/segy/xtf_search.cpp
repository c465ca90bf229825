// Packet-start search in buffers and files, last ping of a type, positioning at a ping.
#include "tools/segy/xtf_search.h"

#include "tools/segy/xtf_structs.h"

#include <algorithm>

namespace pellory {

bool is_packet_start(const std::uint8_t* at, int type) {
    if (at[0] != 0xCE || at[1] != 0xFA) return false;
    if (type != kAnyPacketType && at[2] != static_cast<std::uint8_t>(type)) return false;
    if (at[6] != 0 || at[7] != 0) return false;
    return at[16] <= 12 && at[17] <= 32 && at[18] <= 23 && at[19] <= 59 && at[20] <= 59;
}

std::int64_t FindIsisFmtHeader(const std::uint8_t* bytes, std::size_t length, int type, bool backward) {
    if (!bytes || length < kPacketStartBytes) return -1;
    const std::size_t last = length - kPacketStartBytes;
    if (backward) {
        for (std::size_t i = last + 1; i-- > 0;)
            if (is_packet_start(bytes + i, type)) return static_cast<std::int64_t>(i);
    } else {
        for (std::size_t i = 0; i <= last; ++i)
            if (is_packet_start(bytes + i, type)) return static_cast<std::int64_t>(i);
    }
    return -1;
}

std::uint32_t XTFFmtLastPingNumberInFile(XtfSource& fd, int type, std::uint8_t* bytes) {
    const std::uint64_t end = fd.size();
    std::uint8_t ping_header[32];
    for (int k = 1; k <= kSearchBlocks; ++k) {
        // Block k begins k blocks before the end; near the start of a small file it is cut at 0.
        const std::uint64_t back = static_cast<std::uint64_t>(k) * kSearchBlock;
        const std::uint64_t block_end = end - std::min(end, back - kSearchBlock);
        const std::uint64_t block_start = end > back ? end - back : 0;
        if (block_end <= block_start) break;
        // Each block also takes the 20 bytes after it, where a start across the edge would begin.
        const std::uint64_t read_end = std::min(end, block_end + (kPacketStartBytes - 1));
        const std::uint64_t got = fd.read_at(block_start, bytes, read_end - block_start);
        if (got == 0) return 0;
        std::size_t length = static_cast<std::size_t>(got);
        // Hits from the end backward; a hit too close to the end for its ping number is passed over.
        for (;;) {
            std::int64_t hit = FindIsisFmtHeader(bytes, length, type, true);
            if (hit < 0) break;
            const std::uint64_t at = block_start + static_cast<std::uint64_t>(hit);
            if (fd.read_at(at, ping_header, sizeof ping_header) == sizeof ping_header)
                return le32(ping_header + 28);
            length = static_cast<std::size_t>(hit) + kPacketStartBytes - 1;
        }
        if (block_start == 0) break;
    }
    return 0;
}

std::int64_t find_packet_start_forward(XtfSource& fd, std::uint64_t pos, std::uint8_t* bytes) {
    for (int k = 0; k < kSearchBlocks; ++k) {
        const std::uint64_t got = fd.read_at(pos, bytes, kSearchBlock);
        if (got < kPacketStartBytes) return -1;
        std::int64_t hit = FindIsisFmtHeader(bytes, static_cast<std::size_t>(got), kAnyPacketType, false);
        if (hit >= 0) return static_cast<std::int64_t>(pos) + hit;
        if (got < kSearchBlock) return -1;
        // The next block repeats the last 20 bytes, where a start may begin.
        pos += kSearchBlock - (kPacketStartBytes - 1);
    }
    return -1;
}

namespace {

// Ping number of the first packet start at or after pos; -1 when none or unreadable.
std::int64_t probe_ping(XtfSource& fd, std::uint64_t pos, std::uint8_t* bytes) {
    std::int64_t at = find_packet_start_forward(fd, pos, bytes);
    if (at < 0) return -1;
    std::uint8_t head[32];
    if (fd.read_at(static_cast<std::uint64_t>(at), head, sizeof head) != sizeof head) return -1;
    return le32(head + 28);
}

}  // namespace

std::int64_t GoToIsisFmtPing(XtfSource& fd, std::uint32_t ping, std::uint8_t* bytes,
                             std::uint64_t first_packet_pos) {
    // Bisection: `lo` is always at or before the wanted packet, `hi` after it (or the end).
    std::uint64_t lo = first_packet_pos;
    std::uint64_t hi = fd.size();
    if (ping == 0) hi = lo;  // no ping number is below 0: the first packet is the one
    while (hi > lo && hi - lo > kSearchBlock) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        const std::int64_t q = probe_ping(fd, mid, bytes);
        if (q < 0 || q >= static_cast<std::int64_t>(ping))
            hi = mid;
        else
            lo = mid;
    }
    std::int64_t at = find_packet_start_forward(fd, lo, bytes);
    fd.seek(at >= 0 ? static_cast<std::uint64_t>(at) : first_packet_pos);
    return at;
}

}  // namespace pellory
