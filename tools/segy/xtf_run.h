// One reading run over an XTF file: the header, the ping estimates, the packet loop with its
// dispatch by packet type, its counters and its printed output. The SEG-Y side is a sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "tools/segy/xtf_source.h"
#include "tools/segy/xtf_structs.h"

namespace pellory {

// Packets read so far, by kind.
struct XtfCounters {
    std::uint32_t NumSonar = 0;
    std::uint32_t NumHidden = 0;
    std::uint32_t NumBathy = 0;
    std::uint32_t NumAnnotation = 0;
    std::uint32_t NumAttitude = 0;
    std::uint32_t NumSerial = 0;
};

// What the run hands the converted packets to.
class XtfPacketSink {
public:
    virtual ~XtfPacketSink() = default;
    // Once, after the header has been read and before the first packet. False ends the run.
    virtual bool ProcessXTFHeader(const XtfFileHeader& header, std::ostream& out) = 0;
    // A sonar or hidden-sonar packet, whole in memory, at least a ping header long. The counters
    // already include it. False ends the run (an output failure; the sink has said why).
    virtual bool ProcessSidescanPing(const std::uint8_t* packet, std::size_t size, const XtfFileHeader& header,
                                     const XtfCounters& counters, std::ostream& out, std::ostream& err) = 0;
};

// Prints the header block: program version, the sonar and the bathymetry channels.
void print_xtf_header(const XtfFileHeader& header, std::ostream& out);

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFailed = 1;          // bad input or output failure
inline constexpr int kStatusUnknownPacket = 255;  // exit status -1
inline constexpr int kStatusFatal = 255;          // exit status -1: an output that cannot be written

struct XtfRunResult {
    int status = kStatusOk;
    XtfCounters counters;
    XtfFileHeader header;
};

// The whole run over an open file; `buffer` is the packet buffer of `capacity` bytes (at least
// the search scratch). Prints on `out` what the tool prints on standard output, its own warnings
// on `err`.
XtfRunResult ReadXTFFile(XtfSource& fd, std::uint8_t* buffer, std::size_t capacity, XtfPacketSink& sink,
                         std::ostream& out, std::ostream& err);

}  // namespace pellory
