// The SEG-Y side of pellory: the binary header from the XTF header, and one 16-bit trace per
// channel of each sonar and hidden-sonar packet, written through the tools' SEG-Y library.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"
#include "tools/segy/xtf_run.h"

namespace pellory {

// Sample interval in microseconds of `count` samples over `duration` seconds, rounded to the
// nearest microsecond (0.06 s, a 32-bit float, over 1500 samples gives 40); 0 for no samples or a
// duration that is not positive; at most 65,535.
int sample_interval_us(float duration, std::uint32_t count);

// Little-endian 16-bit samples to big-endian ones (SEG-Y format 3): a byte swap of each.
void swap_int16_samples(const std::uint8_t* in, unsigned char* out, std::size_t count);

// Samples written per trace at most: the trace header's count field is 16 bits.
inline constexpr std::uint32_t kMaxTraceSamples = 65535;

class BlockWriter;

class SegyConverter final : public XtfPacketSink {
public:
    // `out` is open for writing with its 3600 header bytes cleared; `err` gets the byte count of
    // every trace written and the conversion's warnings.
    SegyConverter(segytools::segy_record& out, const segytools::SegySettings& settings, std::FILE* err);
    ~SegyConverter() override;

    // Prints the header block and sets 3212 (sonar channels), 3224 (format 3) and 3254 (metres).
    bool ProcessXTFHeader(const XtfFileHeader& header, std::ostream& out) override;
    // One trace per channel; channels that cannot be converted are reported on err and skipped.
    // Output failures throw segytools::FatalError.
    bool ProcessSidescanPing(const std::uint8_t* packet, std::size_t size, const XtfFileHeader& header,
                             const XtfCounters& counters, std::ostream& out, std::ostream& err) override;

    std::uint64_t traces_written() const { return traces_; }

    // Gathers whole traces (header and samples, built in place) in blocks of `bytes` bytes and
    // writes each full block with one write to the output's descriptor, on a thread of its own
    // while the next block fills, in place of a write and a flush per trace. Only for an output
    // that nothing else writes to. False (and traces are written one by one) when the blocks
    // cannot be had or are too small for the longest trace.
    bool gather_traces(std::size_t bytes);
    // Writes the traces gathered so far and waits until every block is written; a failure is the
    // fatal "Cannot write output file.\n". Called at the end of the run, whatever ended it.
    void flush_traces();

    // The longest trace: its header and 65,535 samples of 4 bytes.
    static constexpr std::size_t kLongestTrace = segytools::trace_header_size + 4 * std::size_t{kMaxTraceSamples};

private:
    void write_trace(const PingHeader& ping, const XtfFileHeader& header,
                     const XtfCounters& counters, int k, const PingChanHeader& channel, std::uint32_t count,
                     const std::uint8_t* samples, std::ostream& out);
    // Hands the filled block to the writer and goes on with the other one.
    void pass_block();
    // `count` 16-bit little-endian samples in the output's format code into `raw`.
    void encode_samples(const std::uint8_t* samples, std::uint32_t count, unsigned char* raw);

    segytools::segy_record& out_;
    const segytools::SegySettings& settings_;
    std::FILE* err_file_;
    bool header_written_ = false;
    std::uint64_t traces_ = 0;
    std::unique_ptr<unsigned char[]> block_;  // gathered traces, when gathering
    std::unique_ptr<unsigned char[]> spare_;  // the block being written meanwhile
    std::unique_ptr<BlockWriter> writer_;
    std::size_t block_size_ = 0;
    std::size_t block_used_ = 0;
};

}  // namespace pellory
