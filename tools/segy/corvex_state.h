// The state of one Corvex run: options, the input and output records, the editing and plot state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/segy/segy_record.h"
#include "tools/segy/segy_setup.h"

namespace corvex {

// One entry of the coordinates table of -add_xy.
struct coords_row {
    std::int32_t record = 0;
    std::int32_t sequence = 0;
    std::int32_t trace = 0;
    double y = 0.0;  // already divided by the scale divisor
    double x = 0.0;
    std::int32_t unit = 0;  // 1 feet or meters, 2 arcsec, 0 other
};

// Key of a trace for the coordinates lookup: record, sequence within reel, trace number.
struct TraceKey {
    std::int32_t record, sequence, trace;
    bool operator==(const TraceKey&) const = default;
};

struct TraceKeyHash {
    std::size_t operator()(const TraceKey& k) const noexcept {
        std::uint64_t h = static_cast<std::uint32_t>(k.record);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.sequence);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(k.trace);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Record and trace numbers go out as 32-bit fields. They count on modulo 2^64, whose low 32 bits
// are the fields, so that no start value of -isc or -itc can overflow.
inline std::int64_t numbering_add(std::int64_t number, std::int64_t step) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(number) + static_cast<std::uint64_t>(step));
}

// An item of a parsed field list ("offset:type").
struct FieldItem {
    int offset = 0;
    int type = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const noexcept {
        if (f) std::fclose(f);
    }
};

struct CorvexState {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;

    segytools::SegySettings s;
    segytools::segy_record segy_file;      // input
    segytools::segy_record out_segy_file;  // output (-o)

    std::string input_name;
    std::string output_name;
    bool samples_override = false;  // -samples_per_trace given

    // Trace-header fields to dump, parsed once.
    std::vector<FieldItem> trace_dump_items;

    // Renumbering.
    std::int64_t current_record = 0;
    std::int64_t current_trace = 1;

    // -change_trace_fields file, read one line per output trace.
    std::unique_ptr<std::FILE, FileCloser> file_of_fields;

    // -add_xy coordinates.
    std::vector<coords_row> coords;
    std::unordered_map<TraceKey, std::size_t, TraceKeyHash> coords_index;  // last entry wins
    int num_coords = 0;
    int coordinates_scaling_factor = 1;
    double max_x = -1e100, max_y = -1e100, min_x = 1e100, min_y = 1e100;
    int add_xy_target = 0;  // 1 source, 2 receiver

    // Selection of the current trace.
    bool selected = false;
};

// Steps of the run, shared between the source files of Corvex.
int get_segy_header(CorvexState& st, int level);
int get_segy_trace(CorvexState& st, int level);
void do_dump_trace(CorvexState& st);
// Pieces of the trace reader shared with the streaming loop: the record and trace-number selection
// of a trace header; the run's sample count fixed at the first trace (with its warnings and its
// fatal stop); the number of sample bytes that follow a trace header; the lines printed when the
// input ends inside a trace.
bool is_selected(const segytools::SegySettings& s, const unsigned char* th);
void settle_run_samples(CorvexState& st, const unsigned char* th);
std::size_t trace_sample_bytes(const CorvexState& st, const unsigned char* th);
void report_short_trace_header(CorvexState& st, std::size_t got);
void report_short_trace_data(CorvexState& st);
// The streaming trace loop (corvex_stream.cpp): whole traces copied or converted from a mapped
// regular input file into a regular output file, for the runs that change nothing else in a
// trace. Returns false, having read nothing, when the run does not qualify; else it has read and
// written every trace as the general loop would, with the same messages and fatal stops.
bool stream_traces(CorvexState& st);
void do_change_header(CorvexState& st);
void do_change_trace(CorvexState& st);
void read_xy(CorvexState& st, const std::string& name);
void do_plot_shots(CorvexState& st);
// Text of a PostScript string literal body: backslashes, parentheses and non-printable bytes escaped.
std::string postscript_escape(const std::string& text);

// Command line: returns -2 to go on with the run, or the exit status of an early end (usage,
// -segy_info, -info).
int read_command_line(CorvexState& st, const std::vector<std::string>& args);
void print_usage(std::FILE* out);
void print_segy_info(std::FILE* out, bool use_names);

}  // namespace corvex
