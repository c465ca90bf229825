// segy_record, one SEG-Y file in memory, with its file access, trace length, byte flips,
// sample access, coordinate getters, writers and copies.
//
// Layout of the record's header bytes: the 3200-byte EBCDIC text header, the 400-byte binary
// header (so a binary-header field at file offset N is header()[N]) and the current 240-byte
// trace header (trace-header offset N is trace_header()[N], that is byte 3600 + N).
//
// Failures: every write, flush and close is checked and a failure is the fatal
// "Cannot write output file.\n"; a sample buffer that cannot grow is the fatal
// "Error: Cannot allocate memory for TRACE DATA.\n". Fatal stops throw FatalError.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/segy/segy_codecs.h"
#include "tools/segy/segy_setup.h"

namespace segytools {

inline constexpr std::size_t text_header_size = 3200;
inline constexpr std::size_t binary_header_size = 400;
inline constexpr std::size_t segy_header_size = 3600;
inline constexpr std::size_t trace_header_size = 240;

struct segy_record {
    std::array<unsigned char, segy_header_size + trace_header_size> bytes{};
    std::vector<unsigned char> raw;  // current trace's samples as stored (after any flip)
    std::vector<double> decoded;     // current input trace's samples decoded
    std::FILE* file = nullptr;
    bool owns_file = false;  // false for the standard streams
    bool seekable = false;   // a regular file (else read and discard to move forward)
    std::string name;        // "stdin", "stdout" or the path
    std::unique_ptr<char[]> stream_buffer;  // stdio buffer of an owned file (outlives the file)

    segy_record() = default;
    segy_record(const segy_record&) = delete;
    segy_record& operator=(const segy_record&) = delete;
    ~segy_record();  // closes an owned file left open (unchecked; use close_segy for outputs)

    unsigned char* header() { return bytes.data(); }
    const unsigned char* header() const { return bytes.data(); }
    unsigned char* trace_header() { return bytes.data() + segy_header_size; }
    const unsigned char* trace_header() const { return bytes.data() + segy_header_size; }
    // DATA_SAMPLE_FORMAT_CODE (file offset 3224).
    int format_code() const { return get_short(bytes.data() + 3224); }
};

// Opens a record's file. A path whose first character is '-' means std_in for a mode beginning
// with 'r' ("stdin") and std_out for a mode beginning with 'w' ("stdout"). The file is then
// positioned at byte `offset` (read and discarded when it cannot seek). Returns 0 on success,
// nonzero when the open (or positioning) failed; the caller prints the message.
int open_segy(segy_record& record, const std::string& path, const char* mode, long long offset,
              std::FILE* std_in = stdin, std::FILE* std_out = stdout);

// Flushes and, for an owned file, closes the record's file; a failure is fatal (see above).
void close_segy(segy_record& record);
// Flushes the record's file; a failure is fatal.
void flush_segy(segy_record& record);

// Reads up to n bytes; returns the number read (fewer only at the end of the input or on error).
std::size_t read_segy_bytes(segy_record& record, void* destination, std::size_t n);
// Moves the input forward by n bytes (seeking in a regular file, reading and discarding from a
// pipe); returns the number of bytes actually passed (fewer when the input ends first).
unsigned long long skip_segy_bytes(segy_record& record, unsigned long long n);

// Byte length of the current trace's samples: 2 (format 3) or 4 (any other code) times the trace
// header's NUMBER_OF_SAMPLES_IN_THIS_TRACE read as unsigned 16-bit.
std::size_t trace_data_length(const segy_record& record);

// With flip on, reverse the bytes of every sample held in the raw buffer (2 bytes for format 3,
// 4 for 1, 2 and 5; other codes untouched), of every typed binary-header field, or of every typed
// trace-header field ('I' and 'F' 4 bytes, 'S' 2 bytes, 'U' untouched).
void flip_trace_data_endianess(segy_record& record, bool flip);
void flip_header_endianess(segy_record& record, bool flip);
void flip_trace_header_endianess(segy_record& record, bool flip);

// Sample i of a raw buffer in the record's format code (fatal "Error: Unknown Format.\n" for a
// code without a codec). The caller keeps i inside the buffer.
double get_val(const segy_record& record, const unsigned char* raw, std::size_t i);
void set_val(double value, const segy_record& record, unsigned char* raw, std::size_t i);

// Multiplier of a SEG-Y coordinate scalar: s when positive, 1/|s| when negative, 1 for 0.
double coordinate_multiplier(int scalar);
// Coordinates of the current trace: fields 72/76 (source) or 80/84 (receiver) times the
// multiplier of the scalar at 70; unit receives COORDINATE_UNITS (88).
void get_source_xy(const segy_record& record, double& x, double& y, int& unit);
void get_receiver_xy(const segy_record& record, double& x, double& y, int& unit);

// Writes the 3600 header bytes; with settings.replace_ebcdic the replacement text header first
// replaces the record's text header.
void write_segy_header(segy_record& record, const SegySettings& settings);
// Writes the 240 trace-header bytes.
void write_segy_trace_header(segy_record& record);
// Writes trace_data_length(record) bytes of raw samples (the raw buffer must hold them) and
// prints that number as "%d\n" on err.
void write_segy_trace_data(segy_record& record, std::FILE* err = stderr);

// Writes the whole raw buffer and prints its byte count as "%d\n" on err (for traces whose
// sample count is not the one of their header).
void write_segy_raw_samples(segy_record& record, std::FILE* err = stderr);

// Copies the 3600 header bytes; when samples is not -1 stores it as 'S' at 3220.
void copy_segy_header(const segy_record& from, segy_record& to, int samples);
// Copies the 240 trace-header bytes; when samples is not -1 stores it as 'S' at 114.
void copy_segy_trace_header(const segy_record& from, segy_record& to, int samples);
// Builds the output samples: resizes to.raw to trace_data_length(to), copies input samples
// first .. first+count-1 (converted when the format codes differ, copied as bytes when they are
// equal, whatever the code) to output samples 0, 1, ...
// never past the output buffer or the samples the input trace holds; the rest is zero.
void copy_segy_trace_data(const segy_record& from, segy_record& to, int first, int count);
// The same with an explicit number of output samples in place of the output header's count.
void copy_segy_trace_data(const segy_record& from, segy_record& to, int first, int count,
                          std::size_t out_samples);

// Resizes a byte buffer, turning an allocation failure into the fatal memory message.
void resize_trace_buffer(std::vector<unsigned char>& buffer, std::size_t size);

// All n bytes to a file descriptor by write(2), past any stdio buffer (the fast output paths of
// the tools); false when a write fails.
bool write_all_to_descriptor(int fd, const void* data, std::size_t n);

}  // namespace segytools
