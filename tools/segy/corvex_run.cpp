// Corvex's run: header, output header, skip, the trace loop with selection, dumps, editing,
// plotting and writing, closing and the completion message.
#include <cstring>

#include "tools/segy/corvex.h"
#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_error.h"

namespace corvex {

using segytools::prerror_and_exit;

namespace {

void do_copy_header(CorvexState& st) {
    if (st.s.output_segy) segytools::copy_segy_header(st.segy_file, st.out_segy_file, st.s.only_nsamples);
}

void do_write_header(CorvexState& st) {
    if (!st.s.output_segy || st.s.no_header) return;
    segytools::write_segy_header(st.out_segy_file, st.s);
    segytools::flush_segy(st.out_segy_file);
}

void do_skip_ntraces(CorvexState& st) {
    const segytools::SegySettings& s = st.s;
    if (s.skip_ntraces == 0) return;
    const int code = st.segy_file.format_code();
    if (!segytools::is_known_format(code)) prerror_and_exit("Error: Unknown data sample format code\n");
    const unsigned long long samples = (st.samples_override && s.n_samples > 0)
                                           ? static_cast<unsigned long long>(s.n_samples)
                                           : segytools::get_ushort(st.segy_file.header() + 3220);
    const unsigned long long distance =
        (samples * static_cast<unsigned long long>(segytools::bytes_per_sample(code)) + 240) *
        static_cast<unsigned long long>(s.skip_ntraces);
    if (segytools::skip_segy_bytes(st.segy_file, distance) != distance)
        prerror_and_exit("Fatal error: End of file found too early, cannot skip %d traces.\n", s.skip_ntraces);
}

void write_trace(CorvexState& st) {
    segytools::write_segy_trace_header(st.out_segy_file);
    segytools::write_segy_raw_samples(st.out_segy_file, st.err);
    // A consumer reading a pipe sees each trace at once; a regular file is flushed by its buffer
    // (and at the close, whose failure is fatal like any other write).
    if (!st.out_segy_file.seekable) segytools::flush_segy(st.out_segy_file);
    ++st.s.count;
    st.current_trace = numbering_add(st.current_trace, 1);
}

void do_close_files(CorvexState& st) {
    if (st.segy_file.owns_file) {
        std::fclose(st.segy_file.file);
        st.segy_file.file = nullptr;
        st.segy_file.owns_file = false;
    }
    if (st.s.output_segy) segytools::close_segy(st.out_segy_file);
    if (st.s.plot_data) std::fputs("showpage\n", st.out);
}

// The general trace loop: one trace at a time through the reader, the dumps, the editing, the
// plot and the writer.
void trace_loop(CorvexState& st) {
    segytools::SegySettings& s = st.s;
    while (true) {
        if (s.only_ntraces >= 0 && s.processed_traces >= s.only_ntraces) break;
        const int before = s.processed_traces;
        if (get_segy_trace(st, s.verbose) == 1) prerror_and_exit("Unexpected error while reading trace.\nGiving up.\n");
        if (s.processed_traces == before) break;  // end of the input
        if (!st.selected) continue;
        if (s.dump) do_dump_trace(st);
        do_change_trace(st);
        if (s.plot_data) do_plot_shots(st);
        if (s.output_segy) write_trace(st);
    }
}

int run(CorvexState& st, const std::vector<std::string>& args) {
    segytools::setup(st.s);
    const int early = read_command_line(st, args);
    if (early != -2) return early;

    segytools::SegySettings& s = st.s;
    get_segy_header(st, s.verbose);
    do_copy_header(st);
    do_change_header(st);
    do_write_header(st);
    do_skip_ntraces(st);
    st.current_trace = s.initial_trace_seq;
    st.current_record = numbering_add(s.initial_record, -1);

    if (!stream_traces(st)) trace_loop(st);
    do_close_files(st);
    if (std::fflush(st.out) != 0 || std::ferror(st.out)) prerror_and_exit("Cannot write output file.\n");
    std::fputs("Normal completion.\n", st.err);
    return 0;
}

}  // namespace

int run_corvex(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
    CorvexState st;
    st.in = in;
    st.out = out;
    st.err = err;
    try {
        const int status = run(st, args);
        // The usage, -segy_info and -info texts end here too: their lost writes are fatal.
        if (std::fflush(out) != 0 || std::ferror(out)) {
            std::fputs(kCannotWriteStdout, err);
            std::fflush(err);
            return -1;
        }
        return status;
    } catch (const segytools::FatalError& e) {
        std::fflush(out);
        std::fputs(e.what(), err);
        std::fflush(err);
        return e.status();
    }
}

}  // namespace corvex
