// Corvex's usage text and the SEG-Y format description of -segy_info.
#include <string>
#include <string_view>

#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_codecs.h"
#include "tools/segy/segy_fields.h"

namespace corvex {

namespace {

// Both members point at string literals, which live for the whole run, so the tables built from
// this type are constexpr and nothing owns or frees the text.
struct OptionText {
    // At most 22 characters, because the %-22s in print_entry sets a minimum width and cuts
    // nothing. "-change_trace_fields f" fills it exactly; a longer text would push the colon right
    // and make the column count in print_entry too small.
    const char* option;  // the option and its arguments
    // Words are separated by single blanks, and there is no line break inside, since print_entry
    // breaks lines itself and would count a newline as an ordinary character. Where a description
    // is split over several literals, each piece but the last ends with a blank, otherwise two
    // words would run together.
    const char* description;
};

// Kept apart from the other options so that print_usage can list these two under their own
// heading. The tables here feed only the usage text: an entry added to one is shown but not
// thereby accepted, as the arguments are handled by read_command_line.
constexpr OptionText input_output[] = {
    {"-f input_file", "input SEG-Y file, \"-\" for standard input (required)"},
    {"-o output_file", "output SEG-Y file, \"-\" for standard output"},
};

// Entries are printed in this order. The numbers in the descriptions have to agree with the rest
// of the program and with the tables below: the four -convert letters stand for format codes 3, 2,
// 1 and 5 as listed at offset 3224, which leaves code 4 without a letter, and the 3600 bytes of
// -no_header are the 3200 of text plus the 400 of the binary block. The limit of -only_ntraces
// counts traces read, selected or not, because trace_loop compares it with processed_traces before
// it looks at the selection.
constexpr OptionText options[] = {
    {"-flip_endianess", "accept little-endian input: every typed header field and every sample is "
                        "byte-reversed after reading"},
    {"-all", "process the whole file (records and traces 0 to 99999999)"},
    {"-change_header_fields", "list: set binary-header fields: a list of offset:type:value items separated by "
                                "commas (type I or S), or of name:value items with -use_names"},
    {"-change_trace_fields f", "set trace-header fields of each output trace from one line of file f, "
                               "as printed by -dump_trace_fields"},
    {"-dump_xy SOURCE", "print the SOURCE or RECEIVER coordinates of each selected trace"},
    {"-add_xy fname,SOURCE", "write coordinates from file fname into the SOURCE (or, with fname,RECEIVER, "
                             "the RECEIVER) fields of the output traces; each line of fname holds: record "
                             "sequence_within_reel trace x y [z] unit (feet, meters or arcsec)"},
    {"-convert S|I|F|E", "output sample format: S 16-bit integer (3), I 32-bit integer (2), F IBM float "
                         "(1), E IEEE float (5)"},
    {"-do_ps siz,n,sc", "EPS plot of the selected traces on standard output: page siz A0 to A4, n traces "
                        "across the page, amplitude factor sc"},
    {"-print_rec_seq_num", "print record, sequence and trace number of each selected trace"},
    {"-dump", "print every sample of every selected trace"},
    {"-dump_header_fields l", "print binary-header fields: a list of offset:type items separated by commas, "
                              "or of names with -use_names; not together with -dump_trace_fields"},
    {"-dump_trace_fields l", "print trace-header fields of every trace read: a list of offset:type items "
                             "separated by commas, or of names with -use_names; the output is the input "
                             "of -change_trace_fields"},
    {"-use_names", "the field lists of the four field options are names; with -segy_info the description "
                   "lists the names"},
    {"-info", "print the header and exit"},
    {"-EBCDIC file", "replace the whole text header of the output with the text of file, converted to "
                     "EBCDIC (up to 3200 characters, line breaks dropped)"},
    {"-isc num", "renumber the output records from num"},
    {"-itc num", "renumber the output traces from num within each record"},
    {"-no_header", "write the output without its 3600-byte header: serves to concatenate SEG-Y files "
                   "or to make a file in SU format"},
    {"-segy_info", "print a description of the SEG-Y format and exit"},
    {"-shot first last", "select the records first to last (ORIGINAL_FIELD_RECORD_NUMBER)"},
    {"-trace first last", "select the trace numbers first to last (the field at -num_trace_offset)"},
    {"-only_ntraces num", "read at most num traces"},
    {"-skip_ntraces num", "skip num traces after the header"},
    {"-only_nsamples num", "output traces have num samples (also written to the output's 3220 and "
                           "each trace's 114)"},
    {"-skip_nsamples num", "the first num samples of each trace are not copied to the output"},
    {"-num_trace_offset num", "trace-header offset of the trace number tested by -trace (default 12)"},
    {"-traces_per_record num", "traces per record used instead of the header's value (the header "
                               "itself unchanged)"},
    {"-samples_per_trace num", "samples per trace used instead of each trace header's value when "
                               "reading (the header itself unchanged)"},
    {"-v num", "verbosity: 1 or more prints the EBCDIC dump and the header summary, 2 and 3 a block "
               "per selected trace, 2 also a Rec/Seq/Num line"},
    {"-x num", "byte offset at which -info reads the header"},
};

// Lines alternate between a command and its explanation, the latter carrying its own six blanks of
// indent. They are printed unwrapped, so a long command stays on one line and can be copied into a
// shell whole.
constexpr const char* examples[] = {
    "corvex -all -f in.segy -o out.segy -convert F",
    "      converts a whole file to IBM float",
    "corvex -all -f in.segy -o out.segy -change_header_fields 3220:S:3000",
    "      sets the number of samples per trace of the binary header to 3000",
    "corvex -all -f in.segy -dump_trace_fields 0:I,8:I > fields.txt",
    "      prints two trace-header fields of every trace",
    "corvex -all -f in.segy -o out.segy -traces_per_record 24 -change_header_fields 3212:S:24",
    "      reads the file with 24 traces per record and writes that value into the header",
    "corvex -f in.segy -shot 100 101 -trace 1 120 -do_ps A4,250,0.005 -only_ntraces 250 > plot.eps",
    "      plots two shot gathers on an A4 page",
};

// One option entry: three blanks, the option padded to 22 characters, ": ", the description
// wrapped at 80 columns with continuation lines indented by 27 blanks.
void print_entry(std::FILE* out, const OptionText& entry) {
    std::fprintf(out, "   %-22s: ", entry.option);
    // A view over the literal, shortened from the front as words are printed; the text itself is
    // not copied or changed.
    std::string_view rest(entry.description);
    // Number of characters already on the current line: 3 blanks, 22 for the option and 2 for the
    // colon and blank make 27, which is also where continuation lines start.
    std::size_t column = 27;
    // True while no word stands on the current line. It keeps a separating blank from being
    // written at the start of a line, and it lets a word too wide for the 53 columns available go
    // out whole rather than leave an empty line before it.
    bool first_word = true;
    // Each turn prints one word. An empty description skips the loop and leaves just the option
    // and the newline; a trailing blank ends the loop here, with nothing left to print.
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        // For the last word blank is npos, and substr then takes everything that remains.
        const std::string_view word = rest.substr(0, blank);
        // The 1 is the blank that would precede the word, and a line may fill column 80 exactly.
        // In the -all entry the line has reached column 74 when the 9 characters of "99999999)"
        // come up: 74 + 1 + 9 = 84, so the word moves to a new line and column becomes 27 + 9 =
        // 36.
        if (!first_word && column + 1 + word.size() > 80) {
            std::fputs("\n                           ", out);
            // Must equal the number of blanks just written, or later lines would wrap at a
            // different place from the first.
            column = 27;
            first_word = true;
        }
        if (!first_word) {
            std::fputc(' ', out);
            ++column;
        }
        // The view has no terminating zero after the word, so its length is passed; fputs would
        // print the rest of the description.
        std::fwrite(word.data(), 1, word.size(), out);
        column += word.size();
        first_word = false;
        // Needed to end the loop: npos + 1 wraps to 0, so the remove_prefix below would drop
        // nothing and the last word would be printed forever.
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    std::fputc('\n', out);
}

}  // namespace

// Writes the whole help text to out and checks none of its writes. A failed write leaves the
// stream's error indicator set, and run_corvex tests that with ferror once the run has returned,
// so a full disk still gives a failing exit status when out is the run's output.
void print_usage(std::FILE* out) {
    std::fputs("\ncorvex: a progam to read and optionally change\nthe contents of segy seismic data files.\n\n", out);
    std::fputs("Usage :", out);
    std::fputs("\tcorvex [options] -f input_file [-o output_file]\n", out);
    std::fputs("\n Input & output:\n", out);
    for (const OptionText& e : input_output) print_entry(out, e);
    std::fputs("\n Options:\n", out);
    for (const OptionText& e : options) print_entry(out, e);
    std::fputs("\n Examples:\n", out);
    // The line goes through %s instead of serving as the format, so a percent sign in an example
    // would print as it is.
    for (const char* line : examples) std::fprintf(out, "   %s\n", line);
    std::fputc('\n', out);
    std::fputs("For your information this machine is ", out);
    // Describes the machine the program runs on, not the input file. Both texts end with a blank
    // because the sentence continues in the next call.
    std::fputs(segytools::is_little_endian() ? "LITTLE_ENDIAN " : "BIG_ENDIAN ", out);
    // The cast is needed because sizeof yields a std::size_t, which does not match %d.
    std::fprintf(out, "and the size of int appears\nto be %d bytes", static_cast<int>(sizeof(int)));
    std::fputs(", as it should be.\n", out);
    std::fputc('\n', out);
}

namespace {

// The parentheses matter: they select the constructor for 62 copies of the dash, while braces
// would make a string of two characters, the one with code 62 and a dash. The object is built
// during static initialization, so print_segy_info must not be called from the initializer of a
// global in another source file.
const std::string rule(62, '-');

// Starts with a newline to leave a gap below the title's rule and ends with two, so that whichever
// table follows is set off by an empty line.
constexpr const char* identification_block =
    "\nThe SEG Y format was proposed by the Society of Exploration Geophysicists\n"
    "in 1975 for the exchange of seismic data on 9-track magnetic tape. A file\n"
    "holds a reel identification header followed by the traces, each made of a\n"
    "240-byte trace header and its samples. Every binary number is big-endian.\n"
    "\n"
    "SEG Y tape Identification Header\n"
    "\n"
    "The identification header has two parts: 3200 bytes of EBCDIC text, 40\n"
    "cards of 80 bytes each, followed by a binary block of 400 bytes that holds\n"
    "the values common to the whole reel.\n\n";

// Offsets count from the start of the file, so the binary block begins at 3200, and they are the
// offsets that -change_header_fields takes, as in 3220:S:3000. An Integer takes 4 bytes and a
// Short 2, which the distance to the next row confirms. Descriptions start at column 16, and
// wrapped ones are indented by 16 blanks to match.
constexpr const char* binary_table =
    "Offset Type     Description\n"
    "0      EBCDIC   3200 bytes of text: 40 cards of 80 characters\n"
    "3200   Integer  Job identification number\n"
    "3204   Integer  Line number\n"
    "3208   Integer  Reel number\n"
    "3212   Short    Number of data traces per record\n"
    "3214   Short    Number of auxiliary traces per record\n"
    "3216   Short    Sample interval for this reel (microseconds)\n"
    "3218   Short    Sample interval of the original field recording (microseconds)\n"
    "3220   Short    Number of samples per data trace for this reel\n"
    "3222   Short    Number of samples per data trace of the original field recording\n"
    "3224   Short    Data sample format code: 1 = IBM floating point (4 bytes),\n"
    "                2 = fixed point (4 bytes), 3 = fixed point (2 bytes),\n"
    "                4 = fixed point with gain code (4 bytes), 5 = IEEE floating point (4 bytes)\n"
    "3226   Short    CDP fold\n"
    "3228   Short    Trace sorting code: 1 = as recorded, 2 = CDP ensemble,\n"
    "                3 = single fold continuous profile, 4 = horizontally stacked\n"
    "3230   Short    Vertical sum code: 1 = no sum, 2 = two sum, ...\n"
    "3232   Short    Sweep frequency at start (Hz)\n"
    "3234   Short    Sweep frequency at end (Hz)\n"
    "3236   Short    Sweep length (milliseconds)\n"
    "3238   Short    Sweep type code: 1 = linear, 2 = parabolic, 3 = exponential, 4 = other\n"
    "3240   Short    Trace number of sweep channel\n"
    "3242   Short    Sweep trace taper length at start (milliseconds)\n"
    "3244   Short    Sweep trace taper length at end (milliseconds)\n"
    "3246   Short    Taper type: 1 = linear, 2 = cos squared, 3 = other\n"
    "3248   Short    Correlated data traces: 1 = no, 2 = yes\n"
    "3250   Short    Binary gain recovered: 1 = yes, 2 = no\n"
    "3252   Short    Amplitude recovery method: 1 = none, 2 = spherical divergence, 3 = AGC, 4 = other\n"
    "3254   Short    Measurement system: 1 = meters, 2 = feet\n"
    "3256   Short    Impulse signal polarity: 1 = increase in pressure is a negative number,\n"
    "                2 = increase in pressure is a positive number\n"
    "3258   Short    Vibratory polarity code\n"
    "3260...3599      Unassigned\n";

// Offsets restart at 0 in every trace header. The rows leave no gap, so a field's size is the
// distance to the next row: the UnixStr fields at 180, 186 and 194 have 6, 8 and 4 bytes, and the
// Integer at 236 ends the header at byte 240. A changed row has to keep this chain intact.
constexpr const char* trace_table =
    "Offset Type     Standard SEG Y\n"
    "0      Integer  Trace sequence number within line\n"
    "4      Integer  Trace sequence number within reel\n"
    "8      Integer  Original field record number\n"
    "12     Integer  Trace number within the original field record\n"
    "16     Integer  Energy source point number\n"
    "20     Integer  CDP ensemble number\n"
    "24     Integer  Trace number within the CDP ensemble\n"
    "28     Short    Trace identification code: 1 = seismic data, 2 = dead, 3 = dummy,\n"
    "                4 = time break, 5 = uphole, 6 = sweep, 7 = timing, 8 = water break\n"
    "30     Short    Number of vertically summed traces\n"
    "32     Short    Number of horizontally stacked traces\n"
    "34     Short    Data use: 1 = production, 2 = test\n"
    "36     Integer  Distance from source point to receiver group\n"
    "40     Integer  Receiver group elevation\n"
    "44     Integer  Surface elevation at source\n"
    "48     Integer  Source depth below surface\n"
    "52     Integer  Datum elevation at receiver group\n"
    "56     Integer  Datum elevation at source\n"
    "60     Integer  Water depth at source\n"
    "64     Integer  Water depth at group\n"
    "68     Short    Scalar for the elevations and depths (40 to 67)\n"
    "70     Short    Scalar for the coordinates (72 to 87): positive a multiplier,\n"
    "                negative a divisor\n"
    "72     Integer  Source coordinate X\n"
    "76     Integer  Source coordinate Y\n"
    "80     Integer  Group coordinate X\n"
    "84     Integer  Group coordinate Y\n"
    "88     Short    Coordinate units: 1 = length (meters or feet), 2 = seconds of arc\n"
    "90     Short    Weathering velocity\n"
    "92     Short    Subweathering velocity\n"
    "94     Short    Uphole time at source (milliseconds)\n"
    "96     Short    Uphole time at group (milliseconds)\n"
    "98     Short    Source static correction (milliseconds)\n"
    "100    Short    Group static correction (milliseconds)\n"
    "102    Short    Total static applied (milliseconds)\n"
    "104    Short    Lag time A (milliseconds)\n"
    "106    Short    Lag time B (milliseconds)\n"
    "108    Short    Delay recording time (milliseconds)\n"
    "110    Short    Mute time start (milliseconds)\n"
    "112    Short    Mute time end (milliseconds)\n"
    "114    Short    Number of samples in this trace\n"
    "116    Short    Sample interval of this trace (microseconds)\n"
    "118    Short    Gain type: 1 = fixed, 2 = binary, 3 = floating point\n"
    "120    Short    Instrument gain constant\n"
    "122    Short    Instrument early or initial gain (dB)\n"
    "124    Short    Correlated: 1 = no, 2 = yes\n"
    "126    Short    Sweep frequency at start (Hz)\n"
    "128    Short    Sweep frequency at end (Hz)\n"
    "130    Short    Sweep length (milliseconds)\n"
    "132    Short    Sweep type: 1 = linear, 2 = parabolic, 3 = exponential, 4 = other\n"
    "134    Short    Sweep trace taper length at start (milliseconds)\n"
    "136    Short    Sweep trace taper length at end (milliseconds)\n"
    "138    Short    Taper type: 1 = linear, 2 = cos squared, 3 = other\n"
    "140    Short    Alias filter frequency (Hz)\n"
    "142    Short    Alias filter slope (dB/octave)\n"
    "144    Short    Notch filter frequency (Hz)\n"
    "146    Short    Notch filter slope (dB/octave)\n"
    "148    Short    Low cut frequency (Hz)\n"
    "150    Short    High cut frequency (Hz)\n"
    "152    Short    Low cut slope (dB/octave)\n"
    "154    Short    High cut slope (dB/octave)\n"
    "156    Short    Year data recorded\n"
    "158    Short    Day of year\n"
    "160    Short    Hour of day (24 hour clock)\n"
    "162    Short    Minute of hour\n"
    "164    Short    Second of minute\n"
    "166    Short    Time basis code: 1 = local, 2 = GMT, 3 = other\n"
    "168    Short    Trace weighting factor (2^-N volts for the least significant bit)\n"
    "170    Short    Geophone group number of roll switch position one\n"
    "172    Short    Geophone group number of the first trace of the original field record\n"
    "174    Short    Geophone group number of the last trace of the original field record\n"
    "176    Short    Gap size (total number of groups dropped)\n"
    "178    Short    Overtravel associated with taper at start or end of line\n"
    "180    UnixStr  Unassigned\n"
    "186    UnixStr  Unassigned\n"
    "194    UnixStr  Unassigned\n"
    "198    Short    Unassigned\n"
    "200    Integer  Unassigned\n"
    "204    Short    Unassigned\n"
    "206    Short    Unassigned\n"
    "208    Short    Unassigned\n"
    "210    Short    Unassigned\n"
    "212    Short    Unassigned\n"
    "214    Short    Unassigned\n"
    "216    Short    Unassigned\n"
    "218    Short    Unassigned\n"
    "220    IEEE     Unassigned\n"
    "224    Short    Unassigned\n"
    "226    Short    Unassigned\n"
    "228    Integer  Unassigned\n"
    "232    Integer  Unassigned\n"
    "236    Integer  Unassigned\n";

// Shared by both forms of the description. The title is centred on the rule: (62 - 12) / 2 gives
// its 25 leading blanks, so another rule length means adjusting the headings too.
void print_title(std::FILE* out) {
    std::fprintf(out, "%s\n                         SEG Y FORMAT\n%s\n", rule.c_str(), rule.c_str());
    std::fputs(identification_block, out);
}

// Prints one line for each field, pairing types[i] with names[i]. The two spans run in parallel,
// and types must be at least as long as the used part of names, since only names is checked for
// its end.
void print_name_lines(std::FILE* out, std::span<const segytools::FieldType> types,
                      std::span<const char* const> names) {
    // An empty name ends the list early, so an array may have unused entries at its end. The size
    // is tested first, which keeps an array without such an entry from being read past its end.
    // The entries must not be null pointers.
    for (std::size_t i = 0; i < names.size() && names[i][0] != '\0'; ++i) {
        // Any type other than 'I' is shown as a short integer. Both labels are 14 characters wide,
        // and the blank in the next format puts the name at column 15, under the word Parameter of
        // the heading.
        std::fputs(types[i].type == 'I' ? "Integer       " : "Short integer ", out);
        std::fprintf(out, " %s\n", names[i]);
    }
}

}  // namespace

// Prints the format description in one of two forms after a common title: the fixed tables with
// offsets and meanings, or, with use_names, just the type and name of each field, taken from the
// segytools arrays. The two forms have separate sources, so a field changed in those arrays does
// not change in the tables above, nor the other way round.
void print_segy_info(std::FILE* out, bool use_names) {
    print_title(out);
    if (!use_names) {
        std::fputs(binary_table, out);
        std::fprintf(out, "\n%s\n                      SEG Y Trace Header\n%s\n\n", rule.c_str(), rule.c_str());
        std::fputs(trace_table, out);
        // The table form ends here; the code below prints the name form alone.
        return;
    }
    std::fputs("Type           Parameter\n\n", out);
    print_name_lines(out, segytools::segy_header_types, segytools::segy_header_names);
    // The column heading is repeated for the trace fields, because the rule and the section title
    // separate them from the heading printed before the binary-header names.
    std::fprintf(out, "\n%s\n                      SEG Y Trace Header\n%s\n\nType           Parameter\n", rule.c_str(), rule.c_str());
    print_name_lines(out, segytools::trace_header_types, segytools::trace_header_names);
}

}  // namespace corvex
