// Corvex command line: finding the options and evaluating them in their fixed order.
#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_ebcdic.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_fields.h"

namespace corvex {

using segytools::parse_int_prefix;
using segytools::parse_long_prefix;
using segytools::prerror_and_exit;

namespace {

// Evaluates the Corvex options in a fixed order, whatever their order on the command line, and
// stores the results in CorvexState. Arguments searches the whole list for each option, and
// read_command_line asks it step by step. The order matters: the use of names is settled before
// the field lists are read, and the input name is known before the output is checked and opened.
// Invalid input goes to prerror_and_exit, and the code after each such call relies on it not
// returning.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& args) : args_(args) {}

    // Index of the first argument equal to the option (the program name does not count), or -1.
    int find(std::string_view option) const {
        // The first match wins, so a repeated option takes its value from its first place.
        for (std::size_t i = 1; i < args_.size(); ++i)
            if (args_[i] == option) return static_cast<int>(i);
        return -1;
    }
    bool has(std::string_view option) const { return find(option) >= 0; }

    // The k-th value (1 or 2) after the option; an option given without it is fatal.
    const std::string& value(std::string_view option, int k = 1) const {
        const int i = find(option);
        const std::size_t at = static_cast<std::size_t>(i + k);
        // i must be tested as well as at: for an option not found, -1 + 1 would point at the
        // program name.
        if (i < 0 || at >= args_.size())
            prerror_and_exit("FATAL ERROR: %.*s requires %s.\n", static_cast<int>(option.size()), option.data(),
                             k == 1 ? "a value" : "two values");
        return args_[at];
    }

    std::size_t size() const { return args_.size(); }

private:
    // Only a reference is held, and value() returns references into the same vector, so the vector
    // must outlive this object and those results.
    const std::vector<std::string>& args_;
};

// Splits "siz,n,sc" of -do_ps and sets the plot parameters.
void parse_do_ps(segytools::SegySettings& s, const std::string& value) {
    if (value.empty()) prerror_and_exit("FATAL ERROR: Unknown page size.\n");
    if (value[0] == ',') prerror_and_exit("FATAL ERROR: -do_ps require additional arguments.\n");
    std::vector<std::string_view> fields;
    std::string_view rest(value);
    while (true) {
        // Without another comma find gives npos, and substr then takes all that is left as the
        // last field. "A4,100,2.5" makes three fields; "A4," makes an empty second one, which is
        // refused below.
        const std::size_t comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    const std::string_view page = fields[0];
    if (page.size() < 2 || page[0] != 'A' || page[1] < '0' || page[1] > '4')
        prerror_and_exit("FATAL ERROR: Unknown page size.\n");
    const int format = parse_int_prefix(page.substr(1));
    // The test above looks at one digit only; this one refuses longer numbers such as A10. The
    // accepted sizes are A0 to A4.
    if (format < 0 || format > 4) prerror_and_exit("FATAL ERROR: Unknown page size.\n");
    if (fields.size() < 2 || fields[1].empty())
        prerror_and_exit("FATAL ERROR: Number of traces to plot not given.\n");
    const int width = parse_int_prefix(fields[1]);
    // No traces across the page would give an infinite spacing.
    if (width <= 0) prerror_and_exit("FATAL ERROR: Number of traces to plot not given.\n");
    // The third field must be present and not empty; fields after it are ignored.
    if (fields.size() < 3 || fields[2].empty()) prerror_and_exit("FATAL ERROR: Scale factor not given.\n");
    s.plot_data = true;
    s.page_format = format;
    s.page_width = width;
    s.trace_scale = segytools::parse_real_prefix(fields[2]);
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // A file that cannot be examined counts as different. This is the normal case for an output
    // that does not exist yet.
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    // Comparing device and inode instead of names recognises one file behind two paths, a symbolic
    // link or a hard link.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::vector<FieldItem> parse_trace_dump_list(const std::string& list) {
    std::vector<FieldItem> items;
    std::string_view rest(list);
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const std::size_t colon = item.find(':');
        FieldItem f;
        f.offset = parse_int_prefix(item.substr(0, colon));
        // Only the character right after the colon is kept: "115:s,117" gives offset 115 with type
        // 's', then offset 117 with type 0. A colon with nothing after it also gives 0.
        f.type = (colon != std::string_view::npos && colon + 1 < item.size())
                     ? static_cast<unsigned char>(item[colon + 1])
                     : 0;
        items.push_back(f);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return items;
}

}  // namespace

int read_command_line(CorvexState& st, const std::vector<std::string>& args) {
    segytools::SegySettings& s = st.s;
    const Arguments a(args);

    // 1-3.
    if (a.has("-v")) s.verbose = parse_int_prefix(a.value("-v"));
    // This has to be known before -segy_info, which passes it to the printing, and before the
    // field lists below.
    s.use_names = a.has("-use_names");
    if (a.has("-segy_info")) {
        print_segy_info(st.out, s.use_names);
        return 0;
    }
    s.flip_endianess = a.has("-flip_endianess");

    // 4.
    if (a.size() <= 1 || !a.has("-f")) {
        // Without -f there is nothing to read, so the usage is printed whatever other options are
        // given. -segy_info is handled earlier because it needs no input file.
        print_usage(st.out);
        return 0;
    }
    st.input_name = a.value("-f");

    // 5.
    if (a.has("-traces_per_record")) s.n_traces = parse_int_prefix(a.value("-traces_per_record"));
    if (a.has("-samples_per_trace")) {
        s.n_samples = parse_int_prefix(a.value("-samples_per_trace"));
        // Records that the count came from the command line, which the number in n_samples alone
        // does not show.
        st.samples_override = true;
    }
    s.no_header = a.has("-no_header");
    if (a.has("-x")) s.initial_seek = parse_int_prefix(a.value("-x"));
    if (a.has("-skip_ntraces")) {
        s.skip_ntraces = parse_int_prefix(a.value("-skip_ntraces"));
        // The skip and window options are checked here, before any data file is opened, so a bad
        // value stops the run without creating an output.
        if (s.skip_ntraces < 0) prerror_and_exit("FATAL ERROR: -skip_ntraces must not be negative.\n");
    }
    if (a.has("-only_ntraces")) s.only_ntraces = parse_int_prefix(a.value("-only_ntraces"));
    if (a.has("-skip_nsamples")) {
        s.skip_nsamples = parse_int_prefix(a.value("-skip_nsamples"));
        if (s.skip_nsamples < 0) prerror_and_exit("FATAL ERROR: -skip_nsamples must not be negative.\n");
    }
    if (a.has("-only_nsamples")) {
        s.only_nsamples = parse_int_prefix(a.value("-only_nsamples"));
        // The count goes into the 16-bit sample-count fields; -1 is the value of "no window".
        if (s.only_nsamples < -1 || s.only_nsamples > 65535)
            prerror_and_exit("FATAL ERROR: -only_nsamples must be from 0 to 65535.\n");
    }

    // 6.
    if (a.has("-dump_header_fields")) {
        if (a.has("-dump_trace_fields"))
            prerror_and_exit(
                "FATAL ERROR: -dump_header_fields and -dump_trace_fields are not\n             allowed together.\n");
        s.dump_header_fields = true;
        s.header_fields_to_dump = a.value("-dump_header_fields");
        // Names are replaced by offsets at once, so the stored list has one form whether or not
        // names were used.
        if (s.use_names)
            s.header_fields_to_dump = segytools::from_names_to_offsets(
                segytools::segy_header_names, segytools::segy_header_types, s.header_fields_to_dump);
    }
    // 7.
    s.print_rec_seq_num = a.has("-print_rec_seq_num");
    // 8.
    if (a.has("-change_header_fields")) {
        s.change_header_fields = true;
        s.header_fields_to_change = a.value("-change_header_fields");
        if (s.use_names) {
            s.header_fields_to_change = segytools::from_names_to_offsets(
                segytools::segy_header_names, segytools::segy_header_types, s.header_fields_to_change);
            // The translated list goes to err, which keeps it out of dumps or SEG-Y data written
            // to standard output.
            std::fprintf(st.err, "%s\n", s.header_fields_to_change.c_str());
        }
    }
    // 9.
    if (a.has("-dump_trace_fields")) {
        s.dump_fields = true;
        s.fields_to_dump = a.value("-dump_trace_fields");
        if (s.use_names)
            s.fields_to_dump = segytools::from_names_to_offsets(segytools::trace_header_names,
                                                                segytools::trace_header_types, s.fields_to_dump);
        // The list must already be in offsets, since the parser reads each item as a number. That
        // is why the translation from names comes first.
        st.trace_dump_items = parse_trace_dump_list(s.fields_to_dump);
    }
    // 10.
    if (a.has("-change_trace_fields")) {
        s.change_fields = true;
        s.fields_to_change_fname = a.value("-change_trace_fields");
        // The file is opened while options are still being read, so a wrong name ends the run
        // before step 19 creates the output. file_of_fields holds the handle from here on.
        st.file_of_fields.reset(std::fopen(s.fields_to_change_fname.c_str(), "r"));
        if (!st.file_of_fields)
            prerror_and_exit("Cannot open \"%s\" file, aborting.", s.fields_to_change_fname.c_str());
    }
    // 11.
    if (a.has("-EBCDIC")) segytools::read_ebcdic_file(a.value("-EBCDIC"), s);
    // 12.
    if (a.has("-dump_xy")) {
        const std::string& which = a.value("-dump_xy");
        if (which == "SOURCE") {
            s.source_1_or_receiver_2 = 1;
        } else if (which == "RECEIVER") {
            s.source_1_or_receiver_2 = 2;
        } else {
            prerror_and_exit("either SOURCE or RECEIVER must be given with the switch -dump_xy.\n");
        }
        // Set only after the word has been accepted; the match is exact, so lower case is refused.
        s.dump_xy = true;
    }
    // 13.
    if (a.has("-add_xy")) {
        const std::string& value = a.value("-add_xy");
        const std::size_t comma = value.find(',');
        const std::string name = value.substr(0, comma);
        std::string word;
        if (comma != std::string::npos) {
            const std::size_t second = value.find(',', comma + 1);
            // "pts.txt,SOURCE" gives the name pts.txt and the word SOURCE. Text after a second
            // comma is left out of the word, and without any comma the word stays empty and is
            // refused below.
            word = value.substr(comma + 1, second == std::string::npos ? std::string::npos : second - comma - 1);
        }
        if (word == "SOURCE") {
            st.add_xy_target = 1;
        } else if (word == "RECEIVER") {
            st.add_xy_target = 2;
        } else {
            prerror_and_exit("either SOURCE or RECEIVER must be given with the switch -add_xy.\n");
        }
        s.add_xy = true;
        s.add_coordinates_fname = name;
        // Called once the target and file name are stored in the state, and ahead of the opening
        // of the output in step 19.
        read_xy(st, name);
    }
    // 14.
    if (a.has("-isc")) {
        s.shot_renumber = true;
        // The start number is read as a long, unlike the counts above, and shot_renumber tells a
        // start of 0 from an option not given.
        s.initial_record = parse_long_prefix(a.value("-isc"));
    }
    if (a.has("-do_ps")) parse_do_ps(s, a.value("-do_ps"));
    if (a.has("-itc")) {
        s.trace_renumber = true;
        s.initial_trace_seq = parse_long_prefix(a.value("-itc"));
    }
    // 15.
    if (a.has("-convert")) {
        const std::string& c = a.value("-convert");
        // Only the first character selects the conversion; an empty value is stored as a blank,
        // because c[0] would give a null character.
        s.convert_to = c.empty() ? ' ' : c[0];
    }
    // 16-17.
    if (a.has("-full_info")) prerror_and_exit("-full_info is deprecated, use -v 3 -all instead.");
    s.dump = a.has("-dump");

    // 18.
    if (a.has("-info")) {
        // -info returns from this block, so a -o on the same command line creates or empties no
        // file.
        if (segytools::open_segy(st.segy_file, st.input_name, "rb", s.initial_seek, st.in, st.out) != 0)
            prerror_and_exit("Cannot open input file.\n");
        get_segy_header(st, 2);
        return 0;
    }

    // 19.
    if (a.has("-o")) {
        st.output_name = a.value("-o");
        // Any name that begins with '-' is exempt from the comparison, since "-" stands for a
        // standard stream and not for a file on disk.
        const bool dash_in = !st.input_name.empty() && st.input_name[0] == '-';
        const bool dash_out = !st.output_name.empty() && st.output_name[0] == '-';
        // This must come before the open below: mode "wb" empties an existing file, so an output
        // that is also the input would lose its data before it was read.
        if (!dash_in && !dash_out && same_file(st.input_name, st.output_name))
            prerror_and_exit("FATAL ERROR: the output file is the input file.\n");
        s.output_segy = true;
        if (segytools::open_segy(st.out_segy_file, st.output_name, "wb", 0, st.in, st.out) != 0)
            prerror_and_exit("Cannot open output file.\n");
    }

    // 20.
    const bool has_trace = a.has("-trace");
    // Whether the options were given is remembered apart from their values, because step 21 must
    // fill in the range that was left out.
    const bool has_shot = a.has("-shot");
    if (has_trace) {
        s.trace_start = parse_int_prefix(a.value("-trace", 1));
        s.trace_end = parse_int_prefix(a.value("-trace", 2));
    }
    if (a.has("-num_trace_offset")) {
        s.trace_offset = parse_int_prefix(a.value("-num_trace_offset"));
        // The last four bytes are the highest start allowed, so a four-byte value stays inside the
        // trace header. With the standard 240-byte header the limit is 236.
        if (s.trace_offset < 0 || s.trace_offset > static_cast<int>(segytools::trace_header_size) - 4)
            prerror_and_exit("FATAL ERROR: wrong parameter offset.\n");
    }
    if (has_shot) {
        s.rec_start = parse_int_prefix(a.value("-shot", 1));
        s.rec_end = parse_int_prefix(a.value("-shot", 2));
    }
    // 21.
    if (s.rec_start != 0 || s.rec_end != 0 || s.trace_start != 0 || s.trace_end != 0) {
        // A range for one kind opens the other fully: "-shot 5 9" alone selects traces 0 to
        // 99999999 of those shots. With all four limits at 0 this block is skipped, so "-trace 0
        // 0" alone leaves everything at 0.
        if (!has_trace) {
            s.trace_start = 0;
            s.trace_end = 99999999;
        }
        if (!has_shot) {
            s.rec_start = 0;
            s.rec_end = 99999999;
        }
    }
    // 22.
    if (a.has("-all")) {
        // Coming after -trace and -shot, this replaces any ranges they set.
        s.all_file = true;
        s.trace_start = s.rec_start = 0;
        s.trace_end = s.rec_end = 99999999;
    }
    // 23.
    if (segytools::open_segy(st.segy_file, st.input_name, "rb", 0, st.in, st.out) != 0)
        prerror_and_exit("Cannot open input file.\n");
    // Not an exit status: -2 tells the caller that the options are read and the input is open,
    // while 0 above means the run is already complete.
    return -2;
}

}  // namespace corvex
