// Corvex command line run as a program: usage, -segy_info, the fatal messages and their statuses.
#include <gtest/gtest.h>

#include "tools/segy/corvex_test_support.h"

using namespace corvex_test;

namespace {

// Writes a fresh default SEG-Y file before each test and removes it afterwards, so a test that
// damages its input cannot disturb the next one.
class CorvexCommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        input = temp_path("in.sgy");
        write_file(input, make_segy(SynthSpec{}));
    }
    void TearDown() override { std::remove(input.c_str()); }
    std::string input;
};

const char* const usage_head =
    "\ncorvex: a progam to read and optionally change\nthe contents of segy seismic data files.\n\n"
    "Usage :\tcorvex [options] -f input_file [-o output_file]\n\n Input & output:\n";
// The closing lines describe the machine running the test, so this text matches only where
// integers are little-endian and four bytes long.
const char* const usage_tail =
    "For your information this machine is LITTLE_ENDIAN and the size of int appears\nto be 4 bytes, as it "
    "should be.\n\n";

}  // namespace

TEST_F(CorvexCommandLine, UsageWithoutInputAndExitZero) {
    // None of these lists has -f. The other options are accepted, but without an input the program
    // prints its usage and ends with status 0.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-all"}, {"-v", "1", "-o", "x"}}) {
        const Result r = run_program(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Must stop the test when it fails: the tail's length is subtracted from the size two
        // lines below, and a shorter text would make that unsigned difference wrap around.
        ASSERT_GE(r.out.size(), 300u);
        EXPECT_EQ(r.out.substr(0, std::string(usage_head).size()), usage_head);
        EXPECT_EQ(r.out.substr(r.out.size() - std::string(usage_tail).size()), usage_tail);
    }
    const Result r = run_program({});
    // Every option has its entry, in the documented order, each starting with three blanks.
    const char* order[] = {"-flip_endianess", "-all", "-change_header_fields", "-change_trace_fields", "-dump_xy",
                           "-add_xy", "-convert", "-do_ps", "-print_rec_seq_num", "-dump ", "-dump_header_fields",
                           "-dump_trace_fields", "-use_names", "-info", "-EBCDIC", "-isc", "-itc", "-no_header",
                           "-segy_info", "-shot", "-trace", "-only_ntraces", "-skip_ntraces", "-only_nsamples",
                           "-skip_nsamples", "-num_trace_offset", "-traces_per_record", "-samples_per_trace", "-v ",
                           "-x "};
    // The search starts at the options heading, so option names in the synopsis above it cannot
    // count as entries.
    std::size_t at = r.out.find("\n Options:\n");
    ASSERT_NE(at, std::string::npos);
    // Each search goes on from the previous match, so an entry that stands too early is not found
    // and the test stops. The trailing blank in "-dump " keeps it from matching
    // "-dump_header_fields"; "-v " and "-x " are closed in the same way.
    for (const char* option : order) {
        const std::size_t next = r.out.find(std::string("\n   ") + option, at);
        ASSERT_NE(next, std::string::npos) << option;
        at = next + 1;
    }
    EXPECT_NE(r.out.find("\n Examples:\n"), std::string::npos);
    EXPECT_NE(r.out.find("corvex -all -f in.segy -o out.segy -convert F"), std::string::npos);
    EXPECT_NE(r.out.find("-shot 100 101 -trace 1 120 -do_ps A4,250,0.005 -only_ntraces 250"), std::string::npos);
    // Entries are aligned: the colon of every entry line stands in column 26.
    std::size_t line_start = r.out.find("\n Options:\n") + 11;
    // Starts after the heading, whose text "\n Options:\n" is 11 characters long, and takes one
    // entry per round. Lines that begin with 27 blanks continue the entry above and are skipped,
    // so the loop ends at the first line that is neither.
    while (r.out.compare(line_start, 3, "   ") == 0 && r.out[line_start + 3] == '-') {
        // Column 26 counted from one is offset 25 in the line.
        EXPECT_EQ(r.out.substr(line_start + 25, 2), ": ") << r.out.substr(line_start, 40);
        line_start = r.out.find('\n', line_start) + 1;
        while (r.out.compare(line_start, 27, std::string(27, ' ')) == 0) line_start = r.out.find('\n', line_start) + 1;
    }
}

TEST_F(CorvexCommandLine, SegyInfoWinsOverEveryLaterCheck) {
    // The missing input file and -full_info are each fatal when given without -segy_info, as the
    // cases of the fatal messages show. Here the status is 0, so the information is printed before
    // either is looked at.
    const Result plain = run_program({"-segy_info", "-f", "/nonexistent.sgy", "-full_info"});
    EXPECT_EQ(plain.status, 0);
    // The text opens with a rule of 62 dashes; the 63rd character is its newline.
    EXPECT_EQ(plain.out.substr(0, 63), std::string(62, '-') + "\n");
    EXPECT_NE(plain.out.find("SEG Y FORMAT"), std::string::npos);
    EXPECT_NE(plain.out.find("SEG Y tape Identification Header"), std::string::npos);
    EXPECT_NE(plain.out.find("Offset Type     Description"), std::string::npos);
    EXPECT_NE(plain.out.find("3260...3599      Unassigned"), std::string::npos);
    EXPECT_NE(plain.out.find("Offset Type     Standard SEG Y"), std::string::npos);
    EXPECT_NE(plain.out.find("220    IEEE     Unassigned"), std::string::npos);

    // The options are given in the opposite order to a natural reading: -use_names changes the
    // listing from offsets to field names, and -segy_info follows it.
    const Result names = run_program({"-use_names", "-segy_info"});
    EXPECT_EQ(names.status, 0);
    EXPECT_NE(names.out.find("Type           Parameter\n\nInteger        JOB_IDENTIFICATION_NUMBER\n"), std::string::npos);
    EXPECT_NE(names.out.find("Short integer  VIBRATORY_POLARITY_CODE\n\n" + std::string(62, '-') +
                             "\n                      SEG Y Trace Header\n" + std::string(62, '-') +
                             "\n\nType           Parameter\nInteger        TRACE_SEQUENCE_NUMBER_WITHIN_LINE\n"),
              std::string::npos);
    EXPECT_EQ(count_lines(names.out, "Short integer  DATA_USE"), 1);
    // The list of names stops at this field, whereas the offset listing above goes on to the
    // unassigned bytes at 220.
    EXPECT_TRUE(names.out.ends_with("Short integer  OVERTRAVEL_ASSOCIATED_WITH_TAPER_AT_START_OR_END\n"));
}

TEST_F(CorvexCommandLine, FatalMessagesEndWithStatus255) {
    const std::string out = temp_path("out.sgy");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Texts are compared whole, so a missing newline, as after "Unknown type.", is part of what is
    // tested. An offset is refused when its value would leave the header: an integer at 3598 would
    // need bytes up to 3601, and a short at 3599 would need 3600, but the last header byte is
    // 3599. Huge offsets are there because adding the field size to them must not wrap around to a
    // small number.
    const std::vector<Case> cases = {
        {{"-f", input, "-dump_header_fields", "3204:I", "-dump_trace_fields", "0:I"},
         "FATAL ERROR: -dump_header_fields and -dump_trace_fields are not\n             allowed together.\n"},
        {{"-f", input, "-use_names", "-change_header_fields", "NO_SUCH_FIELD:1"}, "FATAL ERROR: wrong parameter name.\n"},
        {{"-f", input, "-use_names", "-dump_trace_fields", "CDP_NUMBER,NOPE"}, "FATAL ERROR: wrong parameter name.\n"},
        {{"-f", input, "-change_trace_fields", "/nonexistent/fields.txt"},
         "Cannot open \"/nonexistent/fields.txt\" file, aborting."},
        {{"-f", input, "-EBCDIC", "/nonexistent/text.txt"}, "Cannot open \"/nonexistent/text.txt\" file, aborting."},
        // Folders open for reading, but give no text.
        {{"-f", input, "-EBCDIC", "/"}, "Cannot open \"/\" file, aborting."},
        {{"-f", input, "-add_xy", "/,SOURCE"}, "Cannot open '/' file, aborting.\n"},
        {{"-f", input, "-all", "-o", out, "-change_trace_fields", "/"}, "Cannot open \"/\" file, aborting."},
        {{"-f", input, "-dump_xy", "SOURCES"}, "either SOURCE or RECEIVER must be given with the switch -dump_xy.\n"},
        {{"-f", input, "-add_xy", "xy.txt,BOTH"}, "either SOURCE or RECEIVER must be given with the switch -add_xy.\n"},
        {{"-f", input, "-add_xy", "xy.txt"}, "either SOURCE or RECEIVER must be given with the switch -add_xy.\n"},
        {{"-f", input, "-add_xy", "/nonexistent/xy.txt,SOURCE"}, "Cannot open '/nonexistent/xy.txt' file, aborting.\n"},
        {{"-f", input, "-do_ps", ""}, "FATAL ERROR: Unknown page size.\n"},
        {{"-f", input, "-do_ps", ",250,0.005"}, "FATAL ERROR: -do_ps require additional arguments.\n"},
        {{"-f", input, "-do_ps", "A4"}, "FATAL ERROR: Number of traces to plot not given.\n"},
        {{"-f", input, "-do_ps", "A4,,1"}, "FATAL ERROR: Number of traces to plot not given.\n"},
        {{"-f", input, "-do_ps", "A4,0,1"}, "FATAL ERROR: Number of traces to plot not given.\n"},
        {{"-f", input, "-do_ps", "A4,250"}, "FATAL ERROR: Scale factor not given.\n"},
        {{"-f", input, "-do_ps", "A4,250,"}, "FATAL ERROR: Scale factor not given.\n"},
        {{"-f", input, "-do_ps", "B4,1,1"}, "FATAL ERROR: Unknown page size.\n"},
        {{"-f", input, "-do_ps", "A7,1,1"}, "FATAL ERROR: Unknown page size.\n"},
        {{"-f", input, "-do_ps", "A45,1,1"}, "FATAL ERROR: Unknown page size.\n"},
        {{"-f", input, "-do_ps", "A-1,1,1"}, "FATAL ERROR: Unknown page size.\n"},
        {{"-f", input, "-full_info"}, "-full_info is deprecated, use -v 3 -all instead."},
        {{"-f", "/nonexistent/in.sgy", "-all"}, "Cannot open input file.\n"},
        {{"-f", "/nonexistent/in.sgy", "-info"}, "Cannot open input file.\n"},
        {{"-f", input, "-info", "-x", "-5"}, "Cannot open input file.\n"},
        {{"-f", input, "-o", "/nonexistent/dir/out.sgy"}, "Cannot open output file.\n"},
        {{"-all", "-f"}, "FATAL ERROR: -f requires a value.\n"},
        {{"-f", input, "-all", "-do_ps"}, "FATAL ERROR: -do_ps requires a value.\n"},
        {{"-f", input, "-shot", "5"}, "FATAL ERROR: -shot requires two values.\n"},
        {{"-f", input, "-o", input, "-all"}, "FATAL ERROR: the output file is the input file.\n"},
        {{"-f", input, "-change_header_fields", "3598:I:1"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-change_header_fields", "-2:S:1"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-change_header_fields", "3220:X:1"}, "Unknown type."},
        {{"-f", input, "-change_header_fields", "3220"}, "Unknown type."},
        {{"-f", input, "-dump_header_fields", "3599:S"}, "FATAL ERROR: wrong parameter offset.\n"},
        // Offsets at the top of the integer range (or beyond it, read as its largest value).
        {{"-f", input, "-change_header_fields", "2147483647:S:1"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-change_header_fields", "99999999999:I:1"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-dump_header_fields", "2147483646:I"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-all", "-num_trace_offset", "2147483647"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-all", "-dump_trace_fields", "181:I"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-all", "-num_trace_offset", "237"}, "FATAL ERROR: wrong parameter offset.\n"},
        {{"-f", input, "-skip_nsamples", "-1"}, "FATAL ERROR: -skip_nsamples must not be negative.\n"},
        {{"-f", input, "-only_nsamples", "-5"}, "FATAL ERROR: -only_nsamples must be from 0 to 65535.\n"},
        {{"-f", input, "-only_nsamples", "70000"}, "FATAL ERROR: -only_nsamples must be from 0 to 65535.\n"},
    };
    for (const Case& c : cases) {
        // The program is run as a process of its own, so the status is the one the system reports:
        // -1 arrives as 255.
        const Result r = run_program(c.args);
        EXPECT_EQ(r.status, 255) << c.args.back();
        // Equality also shows that nothing else was written to the error output, such as a second
        // message or the line of a normal end.
        EXPECT_EQ(r.err, c.err) << c.args.back();
        EXPECT_EQ(r.err.find("Normal completion."), std::string::npos);
    }
    // The refused same-file output left the input as it was.
    EXPECT_EQ(read_file(input), make_segy(SynthSpec{}));
    std::remove(out.c_str());
}

TEST_F(CorvexCommandLine, ChangedNameListIsEchoedInOffsetForm) {
    const Result r = run_program({"-f", input, "-use_names", "-change_header_fields", "LINE_NUMBER:5,REEL_NUMBER:2",
                                  "-dump_trace_fields", "CDP_NUMBER", "-all"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.starts_with("3204:I:5,3208:I:2\n")) << r.err;
    // The trace dump keeps the name as it was given, without a type: the name, a comma and the
    // value.
    EXPECT_NE(r.out.find("Rec/Seq/Num = 1/1/1 : fields = CDP_NUMBER,0\n"), std::string::npos);
}

TEST_F(CorvexCommandLine, InfoExitsBeforeTheOutputIsOpened) {
    const std::string out = temp_path("never.sgy");
    // -info ends the run after the header has been shown, so an output named in the same command
    // must not be created, not even empty.
    const Result r = run_program({"-f", input, "-info", "-o", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(file_exists(out));
    EXPECT_NE(r.out.find("================================== EBCDIC dump ================================\n"),
              std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(CorvexCommandLine, InfoReadsTheHeaderAtTheGivenOffset) {
    // A hundred filler bytes stand before a complete file. Read from byte 0, the header would
    // begin with filler and its fields would lie 100 bytes off, so line number 7 appears only if
    // -x moves the start.
    std::vector<unsigned char> shifted(100, 0xEE);
    const auto body = make_segy(SynthSpec{});
    shifted.insert(shifted.end(), body.begin(), body.end());
    const std::string path = temp_path("shifted.sgy");
    write_file(path, shifted);
    const Result r = run_program({"-f", path, "-info", "-x", "100"});
    std::remove(path.c_str());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("                                        Line nr. : 7\n"), std::string::npos);
    // Standard input is empty here, so there is neither a 100-byte lead to pass nor a header after
    // it. The run has to end with a message instead of showing an empty header.
    const Result piped = run_program({"-f", "-", "-info", "-x", "100"}, "");
    EXPECT_EQ(piped.status, 255);
    EXPECT_EQ(piped.err, "Cannot read the SEGY HEADER.\n");
}
