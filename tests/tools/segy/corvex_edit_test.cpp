// Corvex editing: header changes, conversion, sample window, renumbering, coordinates and the
// per-trace field change file.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/segy/corvex_test_support.h"
#include "tools/segy/segy_lib.h"

using namespace corvex_test;

namespace {

using CorvexEdit = CorvexFiles;

// Reads one sample from the bytes of an output file. The record object serves only to carry the
// format code at offset 3224, from which get_val learns how to decode. trace_size includes the
// 240-byte trace header: with 280, the samples of trace 2 start at 3600 + 560 + 240 = 4400.
double sample(const std::vector<unsigned char>& file, std::size_t trace_size, int trace, int k, int format) {
    segytools::segy_record r;
    segytools::set_short(format, r.header() + 3224);
    return segytools::get_val(r, file.data() + 3600 + trace_size * static_cast<std::size_t>(trace) + 240,
                              static_cast<std::size_t>(k));
}

}  // namespace

TEST_F(CorvexEdit, HeaderChangesGovernTheReadingAndReachTheOutput) {
    // The file says format 3 with 10 samples, but holds IBM floats of 20 samples.
    SynthSpec spec;
    spec.format = 1;
    spec.samples = 20;
    spec.traces = 3;
    spec.value = [](int t, int k) { return -2.7 + t + k; };
    auto bytes = make_segy(spec);
    // Only the format code is falsified, after the file has been built, so the samples remain IBM
    // floats. Read as code 3 they would give other numbers.
    segytools::set_short(3, bytes.data() + 3224);
    const std::string out = path("out.sgy");
    const Result r = run_in_process(
        {"-all", "-f", "-", "-o", out, "-change_header_fields", "3220:S:3000,3224:S:1,3204:I:-9", "-dump"}, bytes);
    ASSERT_EQ(r.status, 0) << r.err;
    // The dump shows 20 samples although 3220 was set to 3000, so the length of the trace does not
    // follow that change. The values come out right only if the new code 1 is in force before the
    // first trace is decoded.
    EXPECT_NE(r.out.find("Rec/Seq/Num = 1/1/1 : 20\n-2.700000,-1.700000,"), std::string::npos);
    const auto written = read_file(out);
    EXPECT_EQ(be_short(written, 3220), 3000);
    EXPECT_EQ(be_short(written, 3224), 1);
    EXPECT_EQ(be_int(written, 3204), -9);
    // Header changes replace bytes in place, so the output is as long as the input.
    EXPECT_EQ(written.size(), bytes.size());

    // -convert I writes code 2 and truncated integers; other letters change nothing.
    const std::string out_i = path("out_i.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", "-", "-o", out_i, "-change_header_fields", "3224:S:1", "-convert", "I"},
                             bytes).status, 0);
    const auto ints = read_file(out_i);
    EXPECT_EQ(be_short(ints, 3224), 2);
    // Truncation goes towards zero, so -2.7 becomes -2 and not -3. The trace size is 240 + 20
    // samples of 4 bytes.
    EXPECT_EQ(sample(ints, 240 + 80, 0, 0, 2), -2.0);
    EXPECT_EQ(sample(ints, 240 + 80, 2, 1, 2), 0.0);    // -2.7 + 2 + 1 = 0.3
    EXPECT_EQ(sample(ints, 240 + 80, 2, 19, 2), 18.0);  // 18.3
    EXPECT_EQ(sample(ints, 240 + 80, 1, 2, 2), 0.0);    // 0.3
    const std::string out_x = path("out_x.sgy");
    // X names no format: the run succeeds and the code stays at the 1 set by the header change.
    ASSERT_EQ(run_in_process({"-all", "-f", "-", "-o", out_x, "-change_header_fields", "3224:S:1", "-convert", "X"},
                             bytes).status, 0);
    EXPECT_EQ(be_short(read_file(out_x), 3224), 1);
}

TEST_F(CorvexEdit, ConversionsBetweenEveryPairOfFormats) {
    const int codes[] = {1, 2, 3, 5};
    const char letters[] = {'F', 'I', 'S', 'E'};
    for (int in_format : codes) {
        SynthSpec spec;
        spec.format = in_format;
        spec.traces = 2;
        spec.samples = 8;
        // Values run from -1002 to 752.5 in steps with at most one binary place, so both float
        // formats hold them exactly and they fit a short. That is what allows exact comparison
        // below.
        spec.value = [](int t, int k) { return (k - 4) * 250.5 + t; };
        const std::string in = make_input(spec);
        const auto original = make_segy(spec);
        for (int j = 0; j < 4; ++j) {
            const std::string out = path("conv.sgy");
            ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", out, "-convert", std::string(1, letters[j])}).status, 0);
            const auto written = read_file(out);
            // Eight samples take 16 bytes as shorts and 32 in the other formats, so an output
            // trace is 256 or 272 bytes long.
            const std::size_t out_trace = 240 + 8 * static_cast<std::size_t>(segytools::bytes_per_sample(codes[j]));
            ASSERT_EQ(written.size(), 3600 + 2 * out_trace);
            EXPECT_EQ(be_short(written, 3224), codes[j]);
            for (int t = 0; t < 2; ++t)
                for (int k = 0; k < 8; ++k) {
                    // The expected value is read back from the input, not taken from the formula,
                    // because an integer input has already lost the half: what counts is what was
                    // stored.
                    const double v = sample(original, 240 + 8 * static_cast<std::size_t>(segytools::bytes_per_sample(in_format)), t, k, in_format);
                    const double expect = (codes[j] == 2 || codes[j] == 3) ? std::trunc(v) : v;
                    EXPECT_EQ(sample(written, out_trace, t, k, codes[j]), expect) << in_format << "->" << codes[j];
                }
            if (in_format == codes[j]) {
                auto expected = original;
                // The last 80 bytes of the text header are taken from the output before comparing,
                // since the program puts its own card there. Everything else must be identical.
                std::copy(written.begin() + 3120, written.begin() + 3200, expected.begin() + 3120);
                EXPECT_EQ(written, expected);  // same format: bytes copied
            }
        }
    }
}

TEST_F(CorvexEdit, SampleWindow) {
    SynthSpec spec;
    spec.samples = 2000;
    spec.traces = 3;
    spec.format = 5;
    // The value names its trace and sample, so a window shifted by one or taken from the wrong
    // trace shows up. The largest, 21999, is exact in a four-byte float.
    spec.value = [](int t, int k) { return t * 10000 + k; };
    const std::string in = make_input(spec);
    struct Case {
        std::vector<std::string> args;
        int out_samples;
        int first;          // input sample of output sample 0
        int copied;         // output samples taken from the input; the rest are zero
        int header_samples; // 3220 and each 114 of the output
    };
    // The output length is what -only_nsamples asks for, or the input's 2000 without it, even when
    // samples run out. Skipping 1990 and asking for 30 leaves 10 real samples and 20 zeros;
    // skipping 5000 leaves zeros alone.
    const Case cases[] = {
        {{"-skip_nsamples", "100", "-only_nsamples", "500"}, 500, 100, 500, 500},
        {{"-skip_nsamples", "1990", "-only_nsamples", "30"}, 30, 1990, 10, 30},
        {{"-skip_nsamples", "10"}, 2000, 10, 1990, 2000},
        {{"-only_nsamples", "3000"}, 3000, 0, 2000, 3000},
        {{"-skip_nsamples", "5000", "-only_nsamples", "4"}, 4, 5000, 0, 4},
    };
    for (const Case& c : cases) {
        const std::string out = path("win.sgy");
        std::vector<std::string> args = {"-all", "-f", in, "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run_in_process(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto w = read_file(out);
        const std::size_t trace_size = 240 + 4 * static_cast<std::size_t>(c.out_samples);
        // The size is checked first and stops the test, because the reads below compute their
        // positions from it.
        ASSERT_EQ(w.size(), 3600 + 3 * trace_size) << c.args[1];
        EXPECT_EQ(be_short(w, 3220), static_cast<std::int16_t>(c.header_samples));
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(be_short(w, 3600 + trace_size * static_cast<std::size_t>(t) + 114), static_cast<std::int16_t>(c.header_samples));
            for (int k = 0; k < c.out_samples; ++k) {
                // For trace 2 of the second case, output sample 3 is input sample 1993, so 21993
                // is expected. From sample 10 on it is 0.
                const double expect = k < c.copied ? t * 10000 + c.first + k : 0.0;
                ASSERT_EQ(sample(w, trace_size, t, k, 5), expect) << c.args[1] << " t=" << t << " k=" << k;
            }
        }
    }
}

TEST_F(CorvexEdit, RecordAndTraceRenumbering) {
    // Fifty traces at 24 a record make records 7 and 8 full and leave two traces for record 9.
    SynthSpec spec;
    spec.traces = 50;
    spec.per_record = 24;
    spec.first_record = 7;
    const std::string in = make_input(spec);
    const std::string out = path("renum.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", out, "-isc", "100", "-itc", "1"}).status, 0);
    const auto w = read_file(out);
    for (int t = 0; t < 50; ++t) {
        // In this test a trace takes 280 bytes, the 240 of its header and 40 of samples.
        const std::size_t at = 3600 + 280 * static_cast<std::size_t>(t);
        // Without -traces_per_record the new numbers keep the input's grouping: trace 24, the
        // first of record 8, becomes record 101, trace 1.
        EXPECT_EQ(be_int(w, at + 8), 100 + t / 24) << t;
        EXPECT_EQ(be_int(w, at + 12), 1 + t % 24) << t;
    }
    // Start values at the ends of the long range count on in the 32-bit fields without overflowing.
    const std::string ends = path("renum_ends.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", ends, "-isc", "-9223372036854775808", "-itc",
                              "9223372036854775807"}).status, 0);
    const auto we = read_file(ends);
    for (int t = 0; t < 50; ++t) {
        const std::size_t at = 3600 + 280 * static_cast<std::size_t>(t);
        // The fields keep the low 32 bits of the start value. The smallest 64-bit number has zeros
        // there, so records count from 0; the largest has ones there, which read as -1.
        EXPECT_EQ(be_int(we, at + 8), t / 24) << t;
        EXPECT_EQ(be_int(we, at + 12), -1 + t % 24) << t;
    }
    // -traces_per_record counts output traces, whatever the input's own numbers.
    const std::string out10 = path("renum10.sgy");
    ASSERT_EQ(run_in_process({"-f", in, "-trace", "3", "100", "-o", out10, "-isc", "1", "-itc", "5",
                              "-traces_per_record", "10"}).status, 0);
    const auto w10 = read_file(out10);
    // Trace numbers 3 to 24 of records 7 and 8 (record 9 holds traces 1 and 2 only).
    ASSERT_EQ(w10.size(), 3600 + 280u * 44);
    for (int i = 0; i < 44; ++i) {
        const std::size_t at = 3600 + 280 * static_cast<std::size_t>(i);
        // Groups of ten run on across the input's records: output trace 22, the first one taken
        // from record 8, falls in the middle of new record 3.
        EXPECT_EQ(be_int(w10, at + 8), 1 + i / 10) << i;
        EXPECT_EQ(be_int(w10, at + 12), 5 + i % 10) << i;
        // The sequence field is left alone and shows which traces were selected: record 7 gives 3
        // to 24, and record 8 starts at 24 + 3 = 27.
        EXPECT_EQ(be_int(w10, at + 4), i < 22 ? 3 + i : 27 + (i - 22)) << i;  // the input's own sequence
    }
}

TEST_F(CorvexEdit, AddXyScalesAndLooksUpEntries) {
    // The traces have the keys 12/1/1, 12/2/2, 13/3/1 and 13/4/2 for record, sequence and trace
    // number. The last has no line in the file.
    SynthSpec spec;
    spec.traces = 4;
    spec.per_record = 2;
    spec.first_record = 12;
    const std::string in = make_input(spec);
    const std::string xy = path("xy.txt");
    // The line for 99 99 99 fits no trace, yet it is counted and takes part in the search for the
    // largest magnitude. It also has no newline at its end and must still be read.
    write_text(xy,
               "12 1 1 512345.5 4812345.25 meters\n"
               "12 2 2 100.25 -200.75 0.0 feet\n"  // seventh column (z) accepted and ignored
               "this line is garbage\n"
               "\n"
               "13 3 1 1 2 arcsec\n"
               "13 3 1 7.5 -8.5 arcsec\n"  // same key: the later entry wins
               "14 9 9 1 2 3 4 5 meters\n"
               "99 99 99 -4812345.25 0 meters");
    const std::string out = path("xy.sgy");
    const Result r = run_in_process({"-all", "-f", in, "-o", out, "-add_xy", xy + ",SOURCE", "-v", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Five entries are counted because the repeated key counts twice. A factor of 100 turns
    // 4812345.25 into 481234525; a factor of 1000 would give about 4.8 thousand million, too much
    // for a 32-bit field.
    EXPECT_NE(r.out.find("5 entries read from '" + xy + "' file\n4812345.250000 max magnitude found.\nscaling factor = -100.\n"),
              std::string::npos) << r.out.substr(0, 300);
    EXPECT_NE(r.err.find("Warning: line 3 of '" + xy + "' is not a coordinates entry, skipped.\n"), std::string::npos);
    EXPECT_NE(r.err.find("Warning: line 7 of '" + xy + "' is not a coordinates entry, skipped.\n"), std::string::npos);
    const auto w = read_file(out);
    struct Expect {
        int x, y, unit, scalar;
    };
    // Values are the coordinates times 100, so 7.5 from the later arcsec line becomes 750. Metres
    // and feet share unit code 1, and arcsec is 2. The trace without an entry has zeros, including
    // its scalar.
    const Expect expected[] = {{51234550, 481234525, 1, -100}, {10025, -20075, 1, -100}, {750, -850, 2, -100}, {0, 0, 0, 0}};
    for (int t = 0; t < 4; ++t) {
        const std::size_t at = 3600 + 280 * static_cast<std::size_t>(t);
        EXPECT_EQ(be_int(w, at + 72), expected[t].x) << t;
        EXPECT_EQ(be_int(w, at + 76), expected[t].y) << t;
        EXPECT_EQ(be_short(w, at + 88), expected[t].unit) << t;
        EXPECT_EQ(be_short(w, at + 70), expected[t].scalar) << t;
        // With SOURCE, the receiver coordinate at offset 80 must stay untouched.
        EXPECT_EQ(be_int(w, at + 80), 0);
    }
    // Reading the coordinates back applies the scalar.
    const Result back = run_in_process({"-all", "-f", out, "-dump_xy", "SOURCE", "-only_ntraces", "1"});
    // A negative scalar divides, so 51234550 comes back as 512345.5, the number in the text file.
    EXPECT_EQ(back.out, "12 1 1 512345.500000 4812345.250000 meters\n");

    // Receiver fields, and the scalar of small coordinates.
    const std::string xy2 = path("xy2.txt");
    write_text(xy2, "12 1 1 0.5 1.5 meters\n");
    const std::string out2 = path("xy2.sgy");
    // Anything after a second comma is ignored, so ",extra" does no harm.
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", out2, "-add_xy", xy2 + ",RECEIVER,extra"}).status, 0);
    const auto w2 = read_file(out2);
    EXPECT_EQ(be_int(w2, 3600 + 80), 5000);
    EXPECT_EQ(be_int(w2, 3600 + 84), 15000);
    // Small coordinates get the factor 10000: 0.5 is stored as 5000 and 1.5 as 15000.
    EXPECT_EQ(be_short(w2, 3600 + 70), -10000);
}

// A coordinates file of which no line is an entry would leave every trace without coordinates.
TEST_F(CorvexEdit, AddXyWithoutAnyEntryIsFatal) {
    SynthSpec spec;
    spec.traces = 2;
    const std::string in = make_input(spec);
    // The three texts are an empty file, blank lines, and lines that are there but cannot be read
    // as entries.
    for (const std::string text : {"", "\n\n", "record sequence trace x y unit\n1 1 1 x y meters\n"}) {
        const std::string xy = path("none.txt");
        write_text(xy, text);
        const Result r = run_in_process({"-all", "-f", in, "-o", path("none.sgy"), "-add_xy", xy + ",SOURCE"});
        // Called in process, the program's exit status is seen as -1; run as a separate process it
        // would be 255.
        EXPECT_EQ(r.status, -1) << text;
        EXPECT_NE(r.err.find("FATAL ERROR: no coordinates entry could be read from '" + xy + "', aborting.\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("Normal completion"), std::string::npos);
    }
}

// Each of 20000 traces has an entry with its own key, so a wrong lookup gives another trace's
// coordinates.
TEST_F(CorvexEdit, AddXyMatchesEveryTraceOfALargeTable) {
    SynthSpec spec;
    spec.traces = 20000;
    spec.samples = 1;
    spec.per_record = 100;
    const std::string in = make_input(spec);
    std::string text;
    for (int t = 0; t < 20000; ++t)
        text += std::to_string(1 + t / 100) + " " + std::to_string(t + 1) + " " + std::to_string(1 + t % 100) + " " +
                std::to_string(t) + ".5 " + std::to_string(2 * t) + " meters\n";
    const std::string xy = path("big_xy.txt");
    write_text(xy, text);
    const std::string out = path("big_xy.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", out, "-add_xy", xy + ",SOURCE"}).status, 0);
    const auto w = read_file(out);
    // A step of 997 checks 21 traces spread over the file and falls on different positions within
    // the records. Trace 997 expects 997.5 x 10000 = 9975000.
    for (int t = 0; t < 20000; t += 997) {
        const std::size_t at = 3600 + 242 * static_cast<std::size_t>(t);
        EXPECT_EQ(be_int(w, at + 72), t * 10000 + 5000);  // largest magnitude 39998: scalar -10000
        EXPECT_EQ(be_int(w, at + 76), 2 * t * 10000);
    }
}

// Takes the program's own dump, edits it as text and feeds it back, once with offsets and once
// with names. This ties the two formats together: a change in how the dump is written must still
// be readable by the change file.
TEST_F(CorvexEdit, DumpedFieldsChangeTracesOnTheWayBack) {
    SynthSpec spec;
    spec.traces = 6;
    spec.per_record = 3;
    const std::string in = make_input(spec);
    for (bool names : {false, true}) {
        std::vector<std::string> dump_args = {"-all", "-f", in, "-dump_trace_fields"};
        dump_args.push_back(names ? "TRACE_SEQUENCE_NUMBER_WITHIN_LINE,ORIGINAL_FIELD_RECORD_NUMBER,DATA_USE" : "0:I,8:I,34:S");
        if (names) dump_args.push_back("-use_names");
        const Result dumped = run_in_process(dump_args);
        ASSERT_EQ(dumped.status, 0);
        // Edit every record field (offset 8) and the data use.
        std::string edited;
        std::size_t pos = 0;
        int line = 0;
        // Each dumped line belongs to one trace, in file order. The loop cuts out the record
        // value, from behind its item name up to the next semicolon, and puts 500 plus the line
        // number in its place.
        while (pos < dumped.out.size()) {
            const std::size_t end = dumped.out.find('\n', pos);
            std::string l = dumped.out.substr(pos, end - pos);
            const std::string rec_item = names ? "ORIGINAL_FIELD_RECORD_NUMBER," : "8,I,";
            const std::size_t at = l.find(rec_item);
            ASSERT_NE(at, std::string::npos) << l;
            const std::size_t value_end = l.find(';', at);
            l = l.substr(0, at + rec_item.size()) + std::to_string(500 + line) + l.substr(value_end);
            // The line already holds a data use item from the dump. The added one comes later and
            // has to win, which is why 2 is expected in the output.
            l += names ? "; DATA_USE,2" : "; 34,S,2";
            edited += l + "\n";
            pos = end + 1;
            ++line;
        }
        const std::string fields = path("fields.txt");
        write_text(fields, edited);
        const std::string out = path("changed.sgy");
        std::vector<std::string> args = {"-all", "-f", in, "-o", out, "-change_trace_fields", fields};
        if (names) args.push_back("-use_names");
        const Result r = run_in_process(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto w = read_file(out);
        for (int t = 0; t < 6; ++t) {
            const std::size_t at = 3600 + 280 * static_cast<std::size_t>(t);
            EXPECT_EQ(be_int(w, at + 8), 500 + t);
            EXPECT_EQ(be_short(w, at + 34), 2);
            // The sequence number was dumped and written back unedited, so it must come out as it
            // was.
            EXPECT_EQ(be_int(w, at + 0), t + 1);
        }
        // A selection that skips traces gets out of step.
        const std::string out2 = path("unsync.sgy");
        // With record 2 selected, the first output trace is the fourth of the input, while the
        // first line of the file still names record 1. Lines are taken in order and not searched
        // for, so the mismatch is fatal.
        std::vector<std::string> skip = {"-shot", "2", "2", "-f", in, "-o", out2, "-change_trace_fields", fields};
        if (names) skip.push_back("-use_names");
        const Result u = run_program(skip);
        EXPECT_EQ(u.status, 255);
        EXPECT_EQ(u.err, "Error \"change_fields\" file got unsynchronized.");
    }
}

TEST_F(CorvexEdit, ChangeFileErrorsAndVerboseEcho) {
    SynthSpec spec;
    spec.traces = 2;
    const std::string in = make_input(spec);
    struct Case {
        std::string line;
        std::string err;
    };
    // The first five lines break the form: a missing part of the key, no fields part, or an empty
    // one. The others are well formed but wrong in content: an integer at 238 would pass the end
    // of the 240-byte trace header, Q is no type, and record 2 is not the first trace.
    const std::vector<Case> cases = {
        {": fields = 0,I,5", "Error: file_of_fields format error.\n"},
        {"Rec/Seq/Num = 1/1 : fields = 0,I,5", "Error: file_of_fields format error.\n"},
        {"Rec/Seq/Num = : fields = 0,I,5", "Error: file_of_fields format error.\n"},
        {"Rec/Seq/Num = 1/1/1", "Error: file_of_fields format error.\n"},
        {"Rec/Seq/Num = 1/1/1 : fields =", "Error: file_of_fields format error.\n"},
        {"Rec/Seq/Num = 1/1/1 : fields = 238,I,5", "FATAL ERROR: wrong parameter offset.\n"},
        {"Rec/Seq/Num = 1/1/1 : fields = 2147483647,S,5", "FATAL ERROR: wrong parameter offset.\n"},
        {"Rec/Seq/Num = 1/1/1 : fields = 0,Q,5", "Unknown type."},
        {"Rec/Seq/Num = 2/1/1 : fields = 0,I,5", "Error \"change_fields\" file got unsynchronized."},
    };
    for (const Case& c : cases) {
        const std::string fields = path("bad.txt");
        write_text(fields, c.line + "\n");
        const Result r = run_in_process({"-all", "-f", in, "-o", path("o.sgy"), "-change_trace_fields", fields});
        EXPECT_EQ(r.status, -1) << c.line;
        EXPECT_EQ(r.err, c.err) << c.line;
    }
    // Verbose echo; a file shorter than the output leaves the later traces alone.
    const std::string fields = path("one.txt");
    // One line for an input of two traces: the first trace is changed and the file then runs out,
    // which is not an error.
    write_text(fields, "Rec/Seq/Num = 1/1/1 : fields = 0,I,77; 36,I,-5\n");
    const std::string out = path("one.sgy");
    const Result r = run_in_process({"-all", "-f", in, "-o", out, "-change_trace_fields", fields, "-v", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The echo ends each item with a semicolon and a blank, including the last.
    EXPECT_NE(r.out.find("Changing Rec/Seq/Num = 1/1/1 :0,I,77; 36,I,-5; \n"), std::string::npos);
    const auto w = read_file(out);
    EXPECT_EQ(be_int(w, 3600), 77);
    EXPECT_EQ(be_int(w, 3600 + 36), -5);
    // The second trace keeps its own sequence number, 2.
    EXPECT_EQ(be_int(w, 3600 + 280), 2);
    // A name unknown to the table.
    const std::string named = path("named.txt");
    write_text(named, "Rec/Seq/Num = 1/1/1 : fields = NOT_A_FIELD,5\n");
    const Result n = run_in_process({"-all", "-f", in, "-o", path("n.sgy"), "-change_trace_fields", named, "-use_names"});
    EXPECT_EQ(n.err, "FATAL ERROR: wrong parameter name.\n");
}

TEST_F(CorvexEdit, ReplacementTextHeaderAndNoHeader) {
    const std::string in = make_input(SynthSpec{});
    const std::string text = path("text.txt");
    std::string t;
    // Fifty lines are given for a header that holds 40 cards of 80 characters, so the last ten
    // must be dropped. Each line repeats its own letter, starting again at "a" after 26.
    for (int i = 0; i < 50; ++i) t += std::string(80, static_cast<char>('a' + i % 26)) + "\n";
    write_text(text, t);
    const std::string out = path("ebcdic.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", out, "-EBCDIC", text}).status, 0);
    const auto w = read_file(out);
    EXPECT_EQ(segytools::ebcdic2ascii[w[0]], 'a');
    // Byte 80 already belongs to the second line, so the newline that ends the first is not stored
    // as a character.
    EXPECT_EQ(segytools::ebcdic2ascii[w[80]], 'b');
    EXPECT_EQ(segytools::ebcdic2ascii[w[3199]], 'a' + 39 % 26);  // no marker card over it
    const std::string bare = path("bare.sgy");
    ASSERT_EQ(run_in_process({"-all", "-f", in, "-o", bare, "-no_header"}).status, 0);
    const auto b = read_file(bare);
    const auto original = make_segy(SynthSpec{});
    // With -no_header the output starts at the first trace header, so it equals the input from
    // byte 3600 on.
    EXPECT_EQ(b, std::vector<unsigned char>(original.begin() + 3600, original.end()));
}
