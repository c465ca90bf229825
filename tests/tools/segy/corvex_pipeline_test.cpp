// Corvex pipeline: copies, selection, skips, dumps, pipes, truncated input, failures of the output,
// and the real files of the outside fixtures.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "tools/segy/corvex_test_support.h"
#include "tools/segy/segy_lib.h"

using namespace corvex_test;

namespace {

// Builds small SEG-Y inputs in memory or on disk, runs the program on them with chosen switches,
// and compares its status, its two output streams and the bytes it writes with values worked out
// from the input's layout. Offsets count from the file start: 3200 bytes of text cards, 400 of
// binary header, then traces made of a 240-byte header and samples. Tests run the built program
// through run_program or a shell pipe, or call it through run_in_process. The same failure shows
// as -1 in process and as 255 from the program, because an exit status keeps eight bits.
constexpr std::size_t header_bytes = 3600;

// Cards are 80 bytes long, so the fortieth starts at 39 * 80 = 3120 and ends at 3200. The file
// must hold at least 3200 bytes, since the indexing has no bounds check; callers assert the size
// first.
std::string card40_ascii(const std::vector<unsigned char>& file) {
    std::string card;
    for (std::size_t i = 3120; i < 3200; ++i) card += static_cast<char>(segytools::ebcdic2ascii[file[i]]);
    return card;
}

// The record and trace numbers (offsets 8 and 12) of every trace of a file of fixed trace size.
std::vector<std::pair<int, int>> trace_ids(const std::vector<unsigned char>& file, std::size_t trace_size,
                                           std::size_t start = header_bytes) {
    std::vector<std::pair<int, int>> ids;
    // The bound admits whole traces only: a trailing fragment is ignored, not reported. A caller
    // that must notice one has to check the file size as well, as the selection test does with its
    // remainder.
    for (std::size_t at = start; at + trace_size <= file.size(); at += trace_size)
        ids.emplace_back(be_int(file, at + 8), be_int(file, at + 12));
    return ids;
}

using CorvexPipeline = CorvexFiles;

}  // namespace

TEST_F(CorvexPipeline, CopyIsTheInputExceptTheMarkerCard) {
    SynthSpec spec;
    spec.traces = 100;
    const std::string in = make_input(spec);
    const std::string out = path();
    // Without a selection switch no trace of this input would be taken, so the copy needs -all.
    const Result r = run_program({"-all", "-f", in, "-o", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(count_lines(r.err, "40"), 100);  // 20 samples of 2 bytes
    EXPECT_TRUE(r.err.ends_with("40\nNormal completion.\n"));
    auto expected = make_segy(spec);
    const auto written = read_file(out);
    // A fatal assertion, because the card lookup and the copy below index up to byte 3200 of the
    // written file.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(card40_ascii(written), std::string(segytools::marker_card));
    // The marker card has just been checked on its own. Putting it into the expected bytes lets
    // one comparison cover the rest of the file, headers and samples alike.
    std::copy(written.begin() + 3120, written.begin() + 3200, expected.begin() + 3120);
    EXPECT_EQ(written, expected);
}

TEST_F(CorvexPipeline, SelectionByRecordAndTraceNumber) {
    SynthSpec spec;
    spec.traces = 40;
    spec.per_record = 8;
    spec.first_record = 4;  // records 4 to 8, traces 1 to 8
    const std::string in = make_input(spec);
    // A 240-byte trace header plus 20 samples of 2 bytes.
    const std::size_t trace_size = 240 + 40;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::pair<int, int>> ids;
    };
    // Lists the expected pairs in file order, records outermost, clipped to what the input holds.
    // For records 6 to 6 and traces 8 to 8 it gives just (6, 8), which is also the answer to a
    // range of 8 to 20, as no trace number exceeds 8.
    auto all_of = [&](int r0, int r1, int t0, int t1) {
        std::vector<std::pair<int, int>> ids;
        for (int r = 4; r <= 8; ++r)
            for (int t = 1; t <= 8; ++t)
                if (r0 <= r && r <= r1 && t0 <= t && t <= t1) ids.emplace_back(r, t);
        return ids;
    };
    // An expected empty list still means success: the output is then a bare header. A record range
    // given together with -all has no effect. With the trace number taken from offset 4, which
    // runs on through the whole file, 1 to 3 matches three traces of record 4 instead of three in
    // each record.
    const std::vector<Case> cases = {
        {{"-shot", "5", "7"}, all_of(5, 7, 1, 8)},
        {{"-trace", "2", "3"}, all_of(4, 8, 2, 3)},
        {{"-shot", "6", "6", "-trace", "8", "20"}, all_of(6, 6, 8, 8)},
        {{"-shot", "5", "7", "-all"}, all_of(4, 8, 1, 8)},
        {{"-shot", "0", "0"}, {}},
        {{}, {}},
        {{"-num_trace_offset", "4", "-trace", "1", "3"}, {{4, 1}, {4, 2}, {4, 3}}},  // sequence in reel
    };
    // Each case's selection from `input`, written whole traces at a time.
    auto expect_selections = [&](const std::string& input, const std::vector<Case>& selections) {
        for (const Case& c : selections) {
            const std::string out = path();
            std::vector<std::string> args = {"-f", input, "-o", out};
            args.insert(args.end(), c.args.begin(), c.args.end());
            const Result r = run_in_process(args);
            EXPECT_EQ(r.status, 0) << r.err;
            const auto written = read_file(out);
            EXPECT_EQ(trace_ids(written, trace_size), c.ids) << (c.args.empty() ? "none" : c.args[0]);
            // trace_ids passes over a fragment at the end, so the remainder is what proves that no
            // partial trace was written.
            EXPECT_EQ((written.size() - header_bytes) % trace_size, 0u);
        }
    };
    expect_selections(in, cases);

    // Records 0 and 1 whose first traces are numbered 0: without a range, or with only zero
    // bounds, record 0 trace 0 alone is taken; one nonzero bound opens the other range wholly.
    SynthSpec zero = spec;
    zero.traces = 8;
    zero.per_record = 4;
    zero.first_record = 0;
    auto bytes = make_segy(zero);
    // Traces 0 and 4 open the two records of four. Their trace number, at offset 12 of the header,
    // changes from 1 to 0; for trace 4 that is byte 3600 + 4 * 280 + 12 = 4732. Each record is
    // then numbered 0, 2, 3, 4.
    for (std::size_t t : {0u, 4u}) segytools::set_int(0, bytes.data() + header_bytes + t * trace_size + 12);
    const std::string zero_in = path("zero.sgy");
    write_file(zero_in, bytes);
    // A trace range of 0 to 1 finds just the two traces numbered 0, as the renumbering left none
    // with number 1. A record range of 0 to 1 takes all eight, whatever their trace numbers.
    const std::vector<Case> zero_cases = {
        {{}, {{0, 0}}},
        {{"-shot", "0", "0"}, {{0, 0}}},
        {{"-trace", "0", "0"}, {{0, 0}}},
        {{"-shot", "0", "0", "-trace", "0", "0"}, {{0, 0}}},
        {{"-trace", "0", "1"}, {{0, 0}, {1, 0}}},
        {{"-shot", "0", "1"}, {{0, 0}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 2}, {1, 3}, {1, 4}}},
    };
    expect_selections(zero_in, zero_cases);
}

TEST_F(CorvexPipeline, SkipAndOnlyCountTracesRead) {
    SynthSpec spec;
    spec.traces = 100;
    const std::string in = make_input(spec);
    SynthSpec small = spec;
    small.traces = 5;
    // A name of its own, so that the short input and the 100-trace one exist side by side.
    const std::string in5 = make_input(small, "in5.sgy");
    const std::size_t trace_size = 280;
    struct Case {
        std::string input;
        std::vector<std::string> args;
        std::vector<int> sequence;  // sequence numbers (offset 4) written
    };
    // The edges of both counts: a limit above the trace count takes what there is, a limit of 0
    // takes nothing instead of meaning no limit, and skipping exactly as many traces as the file
    // holds succeeds with an empty selection. One more than that is the fatal case further down.
    const std::vector<Case> cases = {
        {in, {"-only_ntraces", "10"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {in5, {"-only_ntraces", "10"}, {1, 2, 3, 4, 5}},
        {in, {"-skip_ntraces", "3", "-only_ntraces", "2"}, {4, 5}},
        {in, {"-skip_ntraces", "98"}, {99, 100}},
        {in, {"-skip_ntraces", "100"}, {}},
        {in, {"-only_ntraces", "0"}, {}},
    };
    for (const Case& c : cases) {
        const std::string out = path();
        std::vector<std::string> args = {"-all", "-f", c.input, "-o", out};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run_in_process(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto written = read_file(out);
        std::vector<int> seq;
        // Sequence numbers run through the whole file, so they show which traces were passed over,
        // where record and trace numbers would need combining.
        for (std::size_t at = header_bytes; at + trace_size <= written.size(); at += trace_size)
            seq.push_back(be_int(written, at + 4));
        EXPECT_EQ(seq, c.sequence) << c.args[1];
    }
    // A skip past the end of the input is fatal, from a file and from a pipe.
    const Result far = run_in_process({"-all", "-f", in, "-skip_ntraces", "101"});
    EXPECT_EQ(far.status, -1);
    EXPECT_EQ(far.err, "Fatal error: End of file found too early, cannot skip 101 traces.\n");
    const auto bytes = make_segy(spec);
    const std::string out = path();
    const Result piped = run_in_process({"-all", "-f", "-", "-o", out, "-skip_ntraces", "97"}, bytes);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Skipping 97 of 100 traces leaves 3, hence 3600 + 3 * 280 = 4440 bytes.
    EXPECT_EQ(read_file(out).size(), header_bytes + 3 * trace_size);
    const Result piped_far = run_in_process({"-all", "-f", "-", "-skip_ntraces", "200"}, bytes);
    EXPECT_EQ(piped_far.status, -1);
}

// A pipe from another process cannot be repositioned, so the skipped traces have to be read to be
// passed. This needs the built program behind a shell pipe, not a call in process.
TEST_F(CorvexPipeline, SkipReadsAndDiscardsFromARealPipe) {
    SynthSpec spec;
    spec.traces = 30;
    const std::string in = make_input(spec);
    for (const char* skip : {"4", "29", "31"}) {
        // Standard error is discarded so that the byte counts and closing messages stay out of the
        // test's own output; popen delivers standard output alone. The quotes keep paths with
        // spaces in one piece.
        const std::string cmd = "cat '" + in + "' | '" + corvex_binary() + "' -f - -all -print_rec_seq_num -skip_ntraces " +
                                skip + " -only_ntraces 2 2>/dev/null";
        std::FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string text;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
        const int status = pclose(p);
        if (std::string(skip) == "4") {
            // The columns are record, sequence number and trace number. With five traces per
            // record, skipping 4 leaves trace 5 as the last of record 1 and trace 6 as the first
            // of record 2; the limit of 2 stops there.
            EXPECT_EQ(text, "1 5 5\n2 6 1\n");
        } else if (std::string(skip) == "29") {
            // One trace is left after 29 of 30, so the limit of 2 is not reached and the run
            // simply ends.
            EXPECT_EQ(text, "6 30 5\n");
        } else {
            EXPECT_EQ(text, "");
            // A shell pipeline reports the status of its last command, here the program and not
            // cat, and pclose returns it in the encoded form that WEXITSTATUS unpacks.
            EXPECT_EQ(WEXITSTATUS(status), 255);
        }
    }
}

TEST_F(CorvexPipeline, SkipUsesTheUnsignedHeaderCountOrTheOverride) {
    // 3220 holds 40000 (negative as a signed short); the skip must still step whole traces.
    SynthSpec spec;
    spec.traces = 3;
    // As a signed 16-bit number 40000 reads as -25536. The right step is 240 + 40000 * 2 = 80240
    // bytes, while the signed reading would give a negative one and land nowhere near trace 3.
    spec.samples = 40000;
    spec.format = 3;
    spec.value = [](int t, int k) { return t + 1; };
    const std::string in = make_input(spec);
    const Result r = run_in_process({"-all", "-f", in, "-skip_ntraces", "2", "-print_rec_seq_num"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1 3 3\n");
    // With -samples_per_trace the override is the step.
    SynthSpec zero = spec;
    zero.samples = 100;
    // Together with clearing offset 3220 below, this removes the sample count from both the trace
    // headers and the binary header. The switch is then the one source for the step of 240 + 100 *
    // 2 = 440 bytes.
    zero.header_samples = false;
    auto bytes = make_segy(zero);
    segytools::set_short(0, bytes.data() + 3220);
    const std::string in0 = path("zero.sgy");
    write_file(in0, bytes);
    const Result o = run_in_process({"-all", "-f", in0, "-samples_per_trace", "100", "-skip_ntraces", "1",
                                     "-print_rec_seq_num"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "1 2 2\n1 3 3\n");
}

TEST_F(CorvexPipeline, PipeThroughStandardStreams) {
    SynthSpec spec;
    spec.traces = 12;
    spec.format = 5;
    const std::string in = make_input(spec);
    // The second argument names the file fed to standard input. Standard output carries the SEG-Y
    // bytes here, so a single status line printed there would spoil the comparison; the per-trace
    // counts must go to standard error.
    const Result r = run_program({"-f", "-", "-o", "-", "-all"}, in);
    EXPECT_EQ(r.status, 0);
    auto expected = make_segy(spec);
    std::vector<unsigned char> written(r.out.begin(), r.out.end());
    ASSERT_EQ(written.size(), expected.size());
    std::copy(written.begin() + 3120, written.begin() + 3200, expected.begin() + 3120);
    EXPECT_EQ(written, expected);
    // Format 5 has 4-byte samples, so each trace of 20 reports 80 bytes.
    EXPECT_EQ(count_lines(r.err, "80"), 12);
}

TEST_F(CorvexPipeline, TruncatedInputKeepsTheEarlierTraces) {
    SynthSpec spec;
    spec.traces = 6;
    const auto full = make_segy(spec);
    const std::size_t trace_size = 280;
    struct Case {
        std::size_t cut;
        std::string out_line;
    };
    // Both cuts leave four whole traces. The first adds 100 bytes, too few for the 240-byte trace
    // header; the second adds 250, a full header and 10 of the 40 sample bytes. The two failures
    // arise in different reads and have different messages.
    const Case cases[] = {
        {header_bytes + 4 * trace_size + 100,
         "Fatal error: End of file found too early, cannot read the trace header:\nexpected 240 bytes but found only "
         "100 bytes.\n"},
        {header_bytes + 4 * trace_size + 250, "Fatal error: End of file found too early, cannot read the trace data.\n"},
    };
    for (const Case& c : cases) {
        const std::string in = path("cut.sgy");
        write_file(in, std::vector<unsigned char>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.cut)));
        const std::string out = path();
        const Result r = run_program({"-all", "-f", in, "-o", out});
        EXPECT_EQ(r.status, 255);
        // The cause of the failure is expected on standard output, while the notice that the run
        // gives up goes to standard error after the count of the last good trace.
        EXPECT_EQ(r.out, c.out_line);
        EXPECT_TRUE(r.err.ends_with("40\nUnexpected error while reading trace.\nGiving up.\n")) << r.err;
        const auto written = read_file(out);
        // Exactly 3600 + 4 * 280 = 4720 bytes: the traces before the cut are kept, and no part of
        // the fifth reaches the output.
        ASSERT_EQ(written.size(), header_bytes + 4 * trace_size);
        // The comparison starts after the headers because card 40 of the copy holds the marker.
        EXPECT_TRUE(std::equal(written.begin() + 3600, written.end(), full.begin() + 3600));
    }
    // One byte short of the 3600 that the headers take.
    const Result short_header = run_in_process({"-all", "-f", "-"}, std::vector<unsigned char>(full.begin(), full.begin() + 3599));
    EXPECT_EQ(short_header.status, -1);
    EXPECT_EQ(short_header.err, "Cannot read the SEGY HEADER.\n");
}

// On Linux /dev/full can be opened, but writes to it fail for lack of space. The failure therefore
// comes up while writing, not on opening.
TEST_F(CorvexPipeline, AFullDiskIsFatalNotNormalCompletion) {
    const std::string in = make_input(SynthSpec{});
    // The second run leaves out the file header, so the error must also be caught when trace data
    // is the first thing written.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"-no_header"}}) {
        std::vector<std::string> args = {"-all", "-f", in, "-o", "/dev/full"};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result r = run_program(args);
        EXPECT_EQ(r.status, 255);
        EXPECT_TRUE(r.err.ends_with("Cannot write output file.\n")) << r.err;
        EXPECT_EQ(r.err.find("Normal completion."), std::string::npos);
    }
}

TEST_F(CorvexPipeline, VerbosityLevelsPrintTheirBlocks) {
    SynthSpec spec;
    spec.traces = 3;
    const std::string in = make_input(spec);
    const std::string summary =
        "\n================================= SEGY HEADER =================================\n"
        "                                        Line nr. : 7\n"
        "                                        Reel nr. : 3\n"
        "                Number of data traces per record : 5\n"
        "    Sample interval for this reel (microseconds) : 250\n"
        "  Number of samples per data trace for this reel : 20\n"
        "                         Data sample format code : 3\n"
        "        Measurement system: 1 = feet, 2 = meters : 2\n";
    const std::string dump_head =
        "================================== EBCDIC dump ================================\n\nC 1 SYNTHETIC TEST FILE";
    // The block of the second trace, which tells the fields apart better than the first trace
    // would, where record, trace and sequence numbers are all 1.
    const std::string block =
        "--------------------------- TRACE HEADER ------------------\n"
        "Original field record number : 1\n"
        "Trace number within field record: 2\n"
        "Trace sequence number within line : 2\n"
        "Trace sequence number within reel : 2\n"
        "Number of samples in this trace: 20\n"
        "Sample interval (microseconds) : 250\n";
    for (int level : {0, 1, 2, 3}) {
        const Result r = run_in_process({"-all", "-f", in, "-v", std::to_string(level)});
        EXPECT_EQ(r.status, 0);
        // Comparing with a condition tests both directions: the text must be present from its
        // level on and absent below it.
        EXPECT_EQ(r.out.starts_with(dump_head), level >= 1) << level;
        EXPECT_EQ(r.out.find(summary) != std::string::npos, level >= 1) << level;
        EXPECT_EQ(r.out.find(block) != std::string::npos, level >= 2) << level;
        // This line is expected at level 2 alone; level 3 must not print it in this form, though
        // it keeps the header blocks.
        EXPECT_EQ(count_lines(r.out, "Rec/Seq/Num = 1/2/2"), level == 2 ? 1 : 0) << level;
        EXPECT_EQ(count_lines(r.out, "--------------------------- TRACE HEADER ------------------"), level >= 2 ? 3 : 0);
    }
    const Result one = run_in_process({"-all", "-f", in, "-v", "1"});
    // The whole output of level 1, built piece by piece. The first card's text is 23 characters,
    // padded with 57 blanks to 80, and 39 blank cards follow. The last card gets no newline
    // because the summary begins with one.
    EXPECT_EQ(one.out, dump_head + std::string(80 - 23, ' ') + "\n" + [] {
        std::string cards;
        for (int i = 1; i < 40; ++i) cards += std::string(80, ' ') + (i < 39 ? "\n" : "");
        return cards;
    }() + summary);
}

TEST_F(CorvexPipeline, HeaderWarningsGoToStandardError) {
    SynthSpec spec;
    spec.traces = 2;
    auto bytes = make_segy(spec);
    // Sets the traces per record to 0 and, on the next line, the sample format to a code the
    // program does not know. Both draw a warning, the one on the format first.
    segytools::set_short(0, bytes.data() + 3212);
    segytools::set_short(8, bytes.data() + 3224);
    // Without -all no trace is selected and no sample is decoded, so the bad header costs two
    // warnings and the run still completes.
    const Result r = run_in_process({"-f", "-"}, bytes);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "\nWARNING ! serious error detected on the segy header,\nthe Data_sample_format_code is unknown, please "
              "correct it with:\n\n    -change_header_fields 3224:S:value\n\nbefore continuing.\n\n"
              "\n\nWARNING ! the number of data traces per record in segy header is set to 0\nthis can cause troubles, "
              "please corretct it with:\n\n    -change_header_fields 3212:S:value\n\nbefore continuing.\n\n"
              "Normal completion.\n");
    // Decoding samples of the unknown code stops the run.
    const Result dump = run_in_process({"-all", "-f", "-", "-dump"}, bytes);
    EXPECT_EQ(dump.status, -1);
    EXPECT_TRUE(dump.err.ends_with("Error: Unknown Format.\n"));
    // Passing over a trace requires its size in bytes, which depends on the sample format, so an
    // unknown code is fatal here even though no sample is printed.
    const Result skip = run_in_process({"-all", "-f", "-", "-skip_ntraces", "1"}, bytes);
    EXPECT_EQ(skip.status, -1);
    EXPECT_TRUE(skip.err.ends_with("Error: Unknown data sample format code\n"));
}

TEST_F(CorvexPipeline, SampleCountOfTheFirstTrace) {
    SynthSpec spec;
    spec.traces = 3;
    spec.samples = 1000;
    // Leaves the count in the trace headers at 0, which stops the run unless a count is given on
    // the command line.
    spec.header_samples = false;
    spec.format = 3;
    const std::string in = make_input(spec);
    const Result zero = run_in_process({"-all", "-f", in});
    EXPECT_EQ(zero.status, -1);
    EXPECT_EQ(zero.err,
              "Warning! the number of samples into the trace header is set to 0\nthis can cause troubles, you can "
              "override that with the -samples_per_trace switch.\n");
    const std::string out = path();
    const Result over = run_in_process({"-all", "-f", in, "-samples_per_trace", "1000", "-o", out});
    EXPECT_EQ(over.status, 0) << over.err;
    // 1000 samples of 2 bytes for each of the three traces.
    EXPECT_EQ(count_lines(over.err, "2000"), 3);
    // The output follows the run's count, so the copy is the input but for the marker card.
    auto expected = make_segy(spec);
    auto written = read_file(out);
    ASSERT_EQ(written.size(), expected.size());
    std::copy(written.begin() + 3120, written.begin() + 3200, expected.begin() + 3120);
    // The expected bytes still have 0 as the trace headers' sample count, so equality also shows
    // that the given count is used for the sizes but not written into the headers.
    EXPECT_EQ(written, expected);

    // A negative count (more than 32767 samples) is read as unsigned.
    SynthSpec big;
    big.traces = 2;
    big.samples = 40000;
    big.value = [](int, int k) { return k % 100; };
    const std::string in_big = make_input(big, "big.sgy");
    const Result neg = run_in_process({"-all", "-f", in_big, "-print_rec_seq_num"});
    EXPECT_EQ(neg.status, 0);
    EXPECT_EQ(neg.out, "1 1 1\n1 2 2\n");
    // Two traces have the negative count, yet the expected text holds the warning once.
    EXPECT_EQ(neg.err,
              "WARNING: Number_of_samples_in_this_trace is below zero,\n         trying to continue casting the value "
              "to unsigned short ...\n         Number_of_samples_in_this_trace now equals to: 40000\nNormal "
              "completion.\n");
}

TEST_F(CorvexPipeline, FlippedLittleEndianInputGivesTheBigEndianOutput) {
    for (int format : {1, 2, 3, 5}) {
        SynthSpec spec;
        spec.format = format;
        spec.traces = 7;
        // Trace 4 (t = 3) starts at 0 and rises by 0.25, while the traces before it are negative,
        // from -3001.5, and those after it positive. Signs and fractions are thus covered, and the
        // values still fit 16 bits.
        spec.value = [](int t, int k) { return (t - 3) * 1000.5 + k * 0.25; };
        SynthSpec le = spec;
        le.little_endian = true;
        const std::string in_be = make_input(spec, "be.sgy");
        const std::string in_le = make_input(le, "le.sgy");
        const std::string out_be = path(), out_le = path();
        ASSERT_EQ(run_in_process({"-all", "-f", in_be, "-o", out_be}).status, 0);
        const Result r = run_in_process({"-all", "-f", in_le, "-o", out_le, "-flip_endianess", "-dump"});
        ASSERT_EQ(r.status, 0) << r.err;
        auto a = read_file(out_be), b = read_file(out_le);
        ASSERT_EQ(a.size(), b.size());
        // The unnamed bytes beyond the binary-header fields are not flipped.
        std::copy(a.begin() + 3260, a.begin() + 3600, b.begin() + 3260);
        // Both outputs were written by the program and carry the same marker card, so card 40
        // needs no special treatment here.
        EXPECT_EQ(a, b) << format;
        // The floating-point formats 1 and 5 keep the quarter steps. The integer formats 2 and 3
        // cannot, so 0.25 is stored as 0.
        const std::string dumped = (format == 1 || format == 5) ? "0.000000,0.250000,0.500000," : "0.000000,0.000000,";
        EXPECT_NE(r.out.find("Rec/Seq/Num = 1/4/4 : 20\n" + dumped), std::string::npos) << r.out.substr(0, 200);
    }
}

TEST_F(CorvexPipeline, DumpsOfSelectedTraces) {
    SynthSpec spec;
    spec.traces = 4;
    spec.samples = 3;
    spec.per_record = 2;
    spec.format = 2;
    const std::string in = make_input(spec);
    // Records of two traces make record 2 the third and fourth trace. For each one the number line
    // comes before its samples, whose values are 100 times the zero-based trace index plus the
    // sample index: 200, 201, 202.
    const Result r = run_in_process({"-f", in, "-shot", "2", "2", "-dump", "-print_rec_seq_num"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "2 3 1\nRec/Seq/Num = 2/3/1 : 3\n200.000000,201.000000,202.000000,\n"
              "2 4 2\nRec/Seq/Num = 2/4/2 : 3\n300.000000,301.000000,302.000000,\n");
    const Result fields = run_in_process({"-f", in, "-shot", "2", "2", "-dump_trace_fields", "0:I,114:S,116:S"});
    // Every trace read prints its fields, selected or not.
    EXPECT_EQ(fields.out,
              "Rec/Seq/Num = 1/1/1 : fields = 0,I,1; 114,S,3; 116,S,250\n"
              "Rec/Seq/Num = 1/2/2 : fields = 0,I,2; 114,S,3; 116,S,250\n"
              "Rec/Seq/Num = 2/3/1 : fields = 0,I,3; 114,S,3; 116,S,250\n"
              "Rec/Seq/Num = 2/4/2 : fields = 0,I,4; 114,S,3; 116,S,250\n");
    const Result header = run_in_process({"-f", in, "-dump_header_fields", "3204:I,3220:S,3224:S,3300:X"});
    EXPECT_EQ(header.out, "Segy header fields:\n3204,I,7; 3220,S,3; 3224,S,2; 3300,X,Unknown type\n");
}

TEST_F(CorvexPipeline, DumpXyUnits) {
    SynthSpec spec;
    spec.traces = 1;
    auto bytes = make_segy(spec);
    // Points into the vector, which must not be resized while the loop below goes on patching
    // headers through it.
    unsigned char* th = bytes.data() + 3600;
    // In SEG-Y a negative coordinate scalar divides by its magnitude: 100000 becomes 1000 for the
    // source, and 5 becomes 0.05 for the receiver.
    segytools::set_short(-100, th + 70);
    segytools::set_int(100000, th + 72);
    segytools::set_int(200000, th + 76);
    segytools::set_int(5, th + 80);
    segytools::set_int(6, th + 84);
    struct Case {
        int unit, system;
        std::string which, line;
    };
    // Unit code 1 is a length, so feet or meters come from the measurement system at offset 3254,
    // and neither can be named when that is 0. Code 2 is arc seconds even with meters set, and
    // with code 3 the measurement system does not help.
    const Case cases[] = {
        {1, 2, "SOURCE", "1 1 1 1000.000000 2000.000000 meters\n"},
        {1, 1, "SOURCE", "1 1 1 1000.000000 2000.000000 feet\n"},
        {1, 0, "SOURCE", "1 1 1 1000.000000 2000.000000 unit_of_measure_not_set\n"},
        {2, 2, "RECEIVER", "1 1 1 0.050000 0.060000 arcsec\n"},
        {3, 2, "RECEIVER", "1 1 1 0.050000 0.060000 unit_of_measure_not_set\n"},
    };
    for (const Case& c : cases) {
        segytools::set_short(c.unit, th + 88);
        segytools::set_short(c.system, bytes.data() + 3254);
        const Result r = run_in_process({"-all", "-f", "-", "-dump_xy", c.which}, bytes);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.line);
    }
}

TEST_F(CorvexPipeline, ZeroTracesPerRecordOpensOneRecord) {
    SynthSpec spec;
    spec.traces = 4;
    auto bytes = make_segy(spec);
    // With 0 traces per record there is no count at which a new record could begin, so the
    // renumbering must stay in record 50 and let the trace number run on from 1 to 4.
    segytools::set_short(0, bytes.data() + 3212);
    const std::string out = path();
    const Result r = run_in_process({"-all", "-f", "-", "-o", out, "-isc", "50", "-itc", "1"}, bytes);
    EXPECT_EQ(r.status, 0);
    const auto ids = trace_ids(read_file(out), 280);
    EXPECT_EQ(ids, (std::vector<std::pair<int, int>>{{50, 1}, {50, 2}, {50, 3}, {50, 4}}));
}

TEST_F(CorvexPipeline, RealFixturesGoThroughInfoAndCopy) {
    const std::string dir = fixtures_dir();
    DIR* d = opendir(dir.c_str());
    // The fixtures are optional: a directory that cannot be opened skips the test instead of
    // failing it.
    if (!d) GTEST_SKIP() << "no fixtures at " << dir;
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).ends_with(".sgy")) names.push_back(e->d_name);
    closedir(d);
    // The order in which readdir returns names is unspecified; sorting makes runs and their
    // failure messages repeatable.
    std::sort(names.begin(), names.end());
    // Guards against a nearly empty directory, with which the loop below would pass having checked
    // little.
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        const std::string file = dir + "/" + name;
        const Result info = run_in_process({"-f", file, "-info"});
        EXPECT_EQ(info.status, 0) << name << info.err;
        const std::string out = path();
        for (const std::vector<std::string>& extra :
             {std::vector<std::string>{}, {"-samples_per_trace", "50"}, {"-flip_endianess", "-dump", "-v", "3"},
              {"-convert", "F", "-do_ps", "A3,10,1"}}) {
            std::vector<std::string> args = {"-all", "-f", file, "-o", out};
            args.insert(args.end(), extra.begin(), extra.end());
            const Result r = run_in_process(args);
            // Some of these switches do not suit some files, so failure is allowed. What must hold
            // is that the status and the closing message agree: 0 exactly when the run says it
            // completed.
            EXPECT_TRUE(r.status == 0 || r.status == -1) << name;
            EXPECT_EQ(r.status == 0, r.err.ends_with("Normal completion.\n")) << name << r.err;
        }
    }
    // A copy of a real file is the file but for the marker card. Its trace headers claim 462
    // samples where the traces hold 75, so the count is given.
    const std::string out = path();
    ASSERT_EQ(run_in_process({"-all", "-f", dir + "/Format1msb.sgy", "-o", out, "-samples_per_trace", "75"}).status, 0);
    auto expected = read_file(dir + "/Format1msb.sgy");
    auto written = read_file(out);
    ASSERT_EQ(written.size(), expected.size());
    std::copy(written.begin() + 3120, written.begin() + 3200, expected.begin() + 3120);
    EXPECT_EQ(written, expected);
}

// A regular input file and a regular output file take the streaming loop (the kernel copies whole
// runs of traces, conversions are built in large blocks); standard input takes the general loop,
// one trace at a time. Both must give the same output file, the same lines and the same status,
// for copies, selections, counts, conversions of every pair of codes, padding, and inputs that end
// inside a trace or give no sample count.
TEST_F(CorvexPipeline, StreamingLoopMatchesTheGeneralLoop) {
    struct Case {
        const char* what;
        int format;
        std::vector<std::string> args;
        int cut = 0;                // bytes dropped from the end of the input
        bool header_samples = true;
    };
    // A whole trace is 240 + 37 * 4 = 388 bytes. Dropping 100 leaves the last one its header and
    // 48 sample bytes; dropping 248 leaves 140 bytes, less than a header; dropping 9 ends in the
    // middle of a sample.
    const std::vector<Case> cases = {
        {"copy", 5, {"-all"}},
        {"copy without header", 5, {"-all", "-no_header"}},
        {"records 2 to 3, traces 2 to 4", 5, {"-shot", "2", "3", "-trace", "2", "4"}},
        {"skip 3, at most 7", 5, {"-all", "-skip_ntraces", "3", "-only_ntraces", "7"}},
        {"IEEE to IBM", 5, {"-all", "-convert", "F"}},
        {"IEEE to 16 bits", 5, {"-all", "-convert", "S"}},
        {"IBM to IEEE", 1, {"-all", "-convert", "E"}},
        {"IBM to 32 bits", 1, {"-all", "-convert", "I"}},
        {"16 bits to IBM", 3, {"-all", "-convert", "F"}},
        {"32 bits to IEEE", 2, {"-all", "-convert", "E"}},
        {"same code", 1, {"-all", "-convert", "F"}},
        {"given sample count", 5, {"-all", "-samples_per_trace", "37"}, 0, false},
        {"given sample count, converted", 1, {"-all", "-samples_per_trace", "37", "-convert", "E"}, 0, false},
        {"no sample count", 5, {"-all"}, 0, false},
        {"ends inside a trace", 5, {"-all"}, 100},
        {"ends inside a trace header", 1, {"-all", "-convert", "E"}, 37 * 4 + 100},
        {"ends inside a trace, converted", 5, {"-all", "-convert", "F"}, 9},
    };
    // A fixed seed gives the same samples on each run, so a mismatch can be reproduced. The
    // unsigned arithmetic wraps modulo 2^32 by definition.
    std::uint32_t seed = 12345;
    auto next_bits = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (const Case& c : cases) {
        SynthSpec spec;
        spec.format = c.format;
        // With four traces per record this makes five full records and a last one of three.
        spec.traces = 23;
        spec.samples = 37;  // not a multiple of any vector width
        spec.per_record = 4;
        spec.header_samples = c.header_samples;
        auto bytes = make_segy(spec);
        // The overwriting below works in 4-byte samples, which the 2-byte samples of format 3
        // would not fit; the integer formats keep their generated values.
        if (c.format == 1 || c.format == 5) {
            // Every bit pattern may turn up: NaN, infinities, denormals, signed zeros, extremes.
            const std::uint32_t specials[] = {0,          0x80000000u, 0x7F800000u, 0xFF800000u, 0x7FC00001u,
                                              1,          0x00800000u, 0x00FFFFFFu, 0x7F7FFFFFu, 0x3F800000u,
                                              0x21000001u, 0x00100000u, 0xFFFFFFFFu, 0x7FFFFFFFu};
            for (int t = 0; t < spec.traces; ++t)
                for (int k = 0; k < spec.samples; ++k) {
                    // Start of sample k of trace t: for t = 1 and k = 2 it is 3600 + 388 + 240 + 8
                    // = 4236.
                    const std::size_t at = header_bytes + std::size_t(t) * (240 + 4 * spec.samples) + 240 + 4 * k;
                    // The 14 special patterns open the first trace and generated bits fill the
                    // rest, so the special values are tested whatever the generator yields.
                    const std::uint32_t w = (t == 0 && k < 14) ? specials[k] : next_bits();
                    // Stores the word with its high byte first, as SEG-Y does, independent of the
                    // host's byte order.
                    for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<unsigned char>(w >> (24 - 8 * b));
                }
        }
        bytes.resize(bytes.size() - static_cast<std::size_t>(c.cut));
        const std::string in = path("in.sgy");
        write_file(in, bytes);
        const std::string streamed = path("streamed.sgy"), general = path("general.sgy");

        std::vector<std::string> a = {"-f", in, "-o", streamed};
        a.insert(a.end(), c.args.begin(), c.args.end());
        const Result rs = run_in_process(a);
        // Same switches and same bytes as the first run; only the input's source differs, and that
        // is what selects the other loop.
        std::vector<std::string> b = {"-f", "-", "-o", general};
        b.insert(b.end(), c.args.begin(), c.args.end());
        const Result rg = run_in_process(b, bytes);

        // Failing cases are compared too: a truncated input must give the same status, messages
        // and partial output by either route.
        EXPECT_EQ(rs.status, rg.status) << c.what;
        EXPECT_EQ(rs.out, rg.out) << c.what;
        EXPECT_EQ(rs.err, rg.err) << c.what;
        EXPECT_EQ(read_file(streamed), read_file(general)) << c.what;
        // Not two equal failures: a run that completes printed the byte count of its traces.
        const std::string count = std::to_string(37 * (c.args.back() == "S" ? 2 : 4));
        if (rs.status == 0) {
            EXPECT_GT(count_lines(rs.err, count), 0) << c.what << rs.err;
        }
    }
}
