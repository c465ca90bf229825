// The option state shared by Corvex and Pellory, its defaults (setup) and the -EBCDIC text.
#pragma once

#include <array>
#include <string>

namespace segytools {

// Option and run state of the tools, named as on the command line. setup() gives the defaults.
struct SegySettings {
    int verbose = 0;
    bool use_names = false;
    bool flip_endianess = false;
    int n_traces = 0;    // traces per record; 0: taken from the header
    int n_samples = 0;   // samples per trace; 0: taken from the first trace
    bool no_header = false;
    long long initial_seek = 0;  // byte offset at which -info reads the header
    int skip_ntraces = 0;
    int only_ntraces = -1;   // -1: no limit
    int skip_nsamples = 0;
    int only_nsamples = -1;  // -1: all
    bool dump_header_fields = false;
    std::string header_fields_to_dump;  // offset form
    bool print_rec_seq_num = false;
    bool change_header_fields = false;
    std::string header_fields_to_change;  // offset form
    bool dump_fields = false;
    std::string fields_to_dump;  // offset form
    bool change_fields = false;
    std::string fields_to_change_fname;
    bool replace_ebcdic = false;
    std::array<unsigned char, 3200> my_ebcdic{};  // replacement text header, EBCDIC
    bool dump_xy = false;
    int source_1_or_receiver_2 = 0;
    bool add_xy = false;
    std::string add_coordinates_fname;
    bool shot_renumber = false;
    long long initial_record = 1;
    bool trace_renumber = false;
    long long initial_trace_seq = 1;
    bool plot_data = false;
    int page_format = 4;  // A4
    int page_width = 0;   // traces across the page
    double trace_scale = 1.0;
    char convert_to = ' ';  // no conversion
    bool dump = false;
    bool output_segy = false;
    int trace_start = 0, trace_end = 0;
    int trace_offset = 12;
    int rec_start = 0, rec_end = 0;
    bool all_file = false;

    // Run counters.
    int processed_traces = 0;
    int count = 1;
    double actual_row = 1.0;
    int actual_record = -1;
};

// Resets every option and counter to its default.
void setup(SegySettings& settings);

// Reads a replacement text header: up to 3200 characters of the file, carriage returns and line
// feeds dropped, each stored through ascii2ebcdic; the rest stays zero. Sets replace_ebcdic.
// A file that cannot be opened is the fatal "Cannot open \"<path>\" file, aborting.".
void read_ebcdic_file(const std::string& path, SegySettings& settings);

}  // namespace segytools
