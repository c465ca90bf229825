// Corvex's header reader and trace reader with their printed dumps.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_ebcdic.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_fields.h"

namespace corvex {

using segytools::get_int;
using segytools::get_short;
using segytools::get_ushort;
using segytools::prerror_and_exit;

namespace {

// Prints the -dump_header_fields list of the 3600-byte header.
void dump_header_fields(CorvexState& st) {
    const unsigned char* h = st.segy_file.header();
    std::fputs("Segy header fields:\n", st.out);
    std::string_view rest(st.s.header_fields_to_dump);
    bool first = true;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const std::size_t colon = item.find(':');
        // An item is an offset with an optional type letter: "3224:S" gives offset 3224 and type
        // S, while "3224" alone gives type 0.
        const int offset = segytools::parse_int_prefix(item.substr(0, colon));
        const int type = (colon != std::string_view::npos && colon + 1 < item.size())
                             ? static_cast<unsigned char>(item[colon + 1])
                             : 0;
        if (offset < 0 || offset > static_cast<int>(segytools::segy_header_size) - segytools::field_width(type))
            prerror_and_exit("FATAL ERROR: wrong parameter offset.\n");
        if (!first) std::fputs("; ", st.out);
        first = false;
        std::fprintf(st.out, "%d,", offset);
        if (type) std::fputc(type, st.out);
        std::fprintf(st.out, ",%s", segytools::get_str_val(h, offset, type).c_str());
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    std::fputc('\n', st.out);
}

void print_header_summary(CorvexState& st) {
    // This is the input header after do_change_header, so the printed values include the changes
    // asked for on the command line.
    const unsigned char* h = st.segy_file.header();
    std::fputs("================================== EBCDIC dump ================================\n", st.out);
    for (std::size_t i = 0; i < segytools::text_header_size; ++i) {
        // The text header is printed as cards of 80 characters. The break comes before each card,
        // including the first, so the last one needs the line feed that starts the next heading.
        if (i % 80 == 0) std::fputc('\n', st.out);
        std::fputc(segytools::ebcdic2ascii[h[i]], st.out);
    }
    std::fputs("\n================================= SEGY HEADER =================================\n", st.out);
    std::fprintf(st.out, "                                        Line nr. : %d\n", get_int(h + 3204));
    std::fprintf(st.out, "                                        Reel nr. : %d\n", get_int(h + 3208));
    std::fprintf(st.out, "                Number of data traces per record : %d\n", get_short(h + 3212));
    std::fprintf(st.out, "    Sample interval for this reel (microseconds) : %d\n", get_short(h + 3216));
    std::fprintf(st.out, "  Number of samples per data trace for this reel : %d\n", get_short(h + 3220));
    std::fprintf(st.out, "                         Data sample format code : %d\n", get_short(h + 3224));
    std::fprintf(st.out, "        Measurement system: 1 = feet, 2 = meters : %d\n", get_short(h + 3254));
}

void print_unit(CorvexState& st, int unit) {
    const char* text = " unit_of_measure_not_set";
    if (unit == 1) {
        // Unit 1 only says that the coordinates are lengths; whether these are feet or meters
        // stands in the binary header at offset 3254. Any other value there leaves the text as not
        // set.
        const int system = get_short(st.segy_file.header() + 3254);
        if (system == 1) text = " feet";
        else if (system == 2) text = " meters";
    } else if (unit == 2) {
        text = " arcsec";
    }
    std::fprintf(st.out, "%s\n", text);
}

void dump_trace_fields(CorvexState& st, int rec, int seq, int num) {
    const unsigned char* th = st.segy_file.trace_header();
    std::fprintf(st.out, "Rec/Seq/Num = %d/%d/%d : fields = ", rec, seq, num);
    bool first = true;
    for (const FieldItem& item : st.trace_dump_items) {
        const int index = segytools::get_parameter_index_by_offset(segytools::trace_header_types, item.offset);
        if (!first) std::fputs("; ", st.out);
        first = false;
        const std::string value = segytools::get_str_val(th, item.offset, item.type);
        // Only the table's leading entries have names. An item beyond them falls back to the
        // offset,type,value form even when names were asked for.
        if (st.s.use_names && index < segytools::trace_header_named_count) {
            std::fprintf(st.out, "%s,%s", segytools::trace_header_names[static_cast<std::size_t>(index)],
                         value.c_str());
        } else {
            std::fprintf(st.out, "%d,", item.offset);
            if (item.type) std::fputc(item.type, st.out);
            std::fprintf(st.out, ",%s", value.c_str());
        }
    }
    std::fputc('\n', st.out);
}

// Reads the trace's sample bytes into the raw buffer. The buffer grows in steps as the bytes
// arrive, so that a huge sample count in a short input never allocates more than the input holds.
bool read_trace_samples(segytools::segy_record& r, std::size_t length) {
    constexpr std::size_t step = std::size_t{16} << 20;
    // The size is compared first because the buffer may have changed since the last trace:
    // do_change_trace can swap it with the output's buffer, which may have another length.
    if (r.raw.size() != length && length <= step) segytools::resize_trace_buffer(r.raw, length);
    if (length <= step) return segytools::read_segy_bytes(r, r.raw.data(), length) == length;
    std::size_t have = 0;
    while (have < length) {
        // A trace of 40 MiB is read as 16, 16 and 8 MiB, with the buffer enlarged just before each
        // read.
        const std::size_t want = std::min(step, length - have);
        segytools::resize_trace_buffer(r.raw, have + want);
        const std::size_t got = segytools::read_segy_bytes(r, r.raw.data() + have, want);
        have += got;
        if (got < want) {
            // The buffer is cut back to the bytes that really arrived, so its size does not claim
            // samples the input lacked.
            r.raw.resize(have);
            return false;
        }
    }
    return true;
}

}  // namespace

// Both ranges include their end values. The trace number is read at the offset held in the
// settings, so the field that is compared can vary, while the record is taken from offset 8. The
// header must already be in native byte order.
bool is_selected(const segytools::SegySettings& s, const unsigned char* th) {
    const int rec = get_int(th + 8);
    const int trace_number = get_int(th + s.trace_offset);
    return s.rec_start <= rec && rec <= s.rec_end && s.trace_start <= trace_number && trace_number <= s.trace_end;
}

// The run's sample count is settled once: a count above 0, whether given by the user or taken from
// an earlier trace, is left alone. Later traces with another length therefore do not alter it.
void settle_run_samples(CorvexState& st, const unsigned char* th) {
    segytools::SegySettings& s = st.s;
    if (s.n_samples == 0) {
        s.n_samples = get_short(th + 114);
        if (s.n_samples == 0)
            prerror_and_exit(
                "Warning! the number of samples into the trace header is set to 0\nthis can cause troubles, you can "
                "override that with the -samples_per_trace switch.\n");
    }
    if (s.n_samples < 0) {
        std::fputs(
            "WARNING: Number_of_samples_in_this_trace is below zero,\n         trying to continue casting the value to "
            "unsigned short ...\n",
            st.err);
        // The header field has 16 bits and was first read as signed, so a count of 40000 shows up
        // as -25536. Reading it again as unsigned restores 40000.
        s.n_samples = get_ushort(th + 114);
        std::fprintf(st.err, "         Number_of_samples_in_this_trace now equals to: %d\n", s.n_samples);
    }
}

std::size_t trace_sample_bytes(const CorvexState& st, const unsigned char* th) {
    // With an override each trace has the same byte length, whatever its header says. Otherwise
    // the trace's own count at offset 114 decides, so lengths may differ from trace to trace: 1500
    // samples of 4 bytes make 6000 bytes. A wrong length here would put the next header read out
    // of step.
    const int code = st.segy_file.format_code();
    return st.samples_override ? static_cast<std::size_t>(st.s.n_samples) *
                                     static_cast<std::size_t>(segytools::bytes_per_sample(code))
                               : static_cast<std::size_t>(segytools::bytes_per_sample(code)) * get_ushort(th + 114);
}

void report_short_trace_header(CorvexState& st, std::size_t got) {
    std::fprintf(st.out,
                 "Fatal error: End of file found too early, cannot read the trace header:\nexpected 240 bytes "
                 "but found only %d bytes.\n",
                 static_cast<int>(got));
}

void report_short_trace_data(CorvexState& st) {
    std::fputs("Fatal error: End of file found too early, cannot read the trace data.\n", st.out);
}

int get_segy_header(CorvexState& st, int level) {
    segytools::segy_record& r = st.segy_file;
    if (segytools::read_segy_bytes(r, r.header(), segytools::segy_header_size) != segytools::segy_header_size)
        prerror_and_exit("Cannot read the SEGY HEADER.\n");
    // The flip has to precede each numeric read of the header, including those inside
    // do_change_header.
    segytools::flip_header_endianess(r, st.s.flip_endianess);
    do_change_header(st);
    // A count given in the settings takes precedence; the header is consulted only when that is 0.
    if (st.s.n_traces == 0) st.s.n_traces = get_short(r.header() + 3212);
    if (st.s.dump_header_fields) dump_header_fields(st);
    if (level >= 1) print_header_summary(st);
    // This comes after the dump and the summary, so they show the header before the marker card is
    // put in.
    segytools::stamp_marker_card(r.header());
    // An unknown format is only a warning at this point. get_segy_trace ends the run for it once
    // samples have to be decoded.
    if (!segytools::is_known_format(r.format_code()))
        std::fputs(
            "\nWARNING ! serious error detected on the segy header,\nthe Data_sample_format_code is unknown, please "
            "correct it with:\n\n    -change_header_fields 3224:S:value\n\nbefore continuing.\n\n",
            st.err);
    // A count of 0 is tolerated as well: do_change_trace then opens one record at the first output
    // trace and no further ones.
    if (st.s.n_traces == 0)
        std::fputs(
            "\n\nWARNING ! the number of data traces per record in segy header is set to 0\nthis can cause troubles, "
            "please corretct it with:\n\n    -change_header_fields 3212:S:value\n\nbefore continuing.\n\n",
            st.err);
    return 0;
}

// Reads one trace and returns 1 if it is cut short. A good trace and a clean end of input both
// return 0, but at the end neither processed_traces nor selected is touched.
int get_segy_trace(CorvexState& st, int level) {
    segytools::segy_record& r = st.segy_file;
    segytools::SegySettings& s = st.s;
    unsigned char* th = r.trace_header();

    const std::size_t got = segytools::read_segy_bytes(r, th, segytools::trace_header_size);
    if (got == 0) return 0;
    // The flag is cleared before the length check, so a truncated header does not leave the
    // previous trace's selection standing.
    st.selected = false;
    if (got < segytools::trace_header_size) {
        report_short_trace_header(st, got);
        return 1;
    }
    segytools::flip_trace_header_endianess(r, s.flip_endianess);

    const int rec = get_int(th + 8);
    const int seq = get_int(th + 4);
    const int num = get_int(th + 12);
    st.selected = is_selected(s, th);
    // This must follow the flip, since it may take the count from the header, and precede the
    // printing and decoding that use the count.
    settle_run_samples(st, th);

    // The header is printed before the samples are read, so it appears even when the data then
    // turn out to be truncated.
    if ((level == 2 || level == 3) && st.selected) {
        std::fputs("--------------------------- TRACE HEADER ------------------\n", st.out);
        std::fprintf(st.out, "Original field record number : %d\n", rec);
        std::fprintf(st.out, "Trace number within field record: %d\n", num);
        std::fprintf(st.out, "Trace sequence number within line : %d\n", get_int(th + 0));
        std::fprintf(st.out, "Trace sequence number within reel : %d\n", seq);
        std::fprintf(st.out, "Number of samples in this trace: %d\n", s.n_samples);
        std::fprintf(st.out, "Sample interval (microseconds) : %d\n", get_short(th + 116));
    }

    // The samples of unselected traces are read too, because the stream has to stand at the next
    // trace header when the next call begins.
    if (!read_trace_samples(r, trace_sample_bytes(st, th))) {
        report_short_trace_data(st);
        return 1;
    }
    segytools::flip_trace_data_endianess(r, s.flip_endianess);

    if (level == 2 && st.selected) std::fprintf(st.out, "Rec/Seq/Num = %d/%d/%d\n", rec, seq, num);
    if (s.print_rec_seq_num && st.selected) std::fprintf(st.out, "%d %d %d\n", rec, seq, num);

    if (s.dump || s.plot_data) {
        const std::size_t n = static_cast<std::size_t>(s.n_samples);
        if (r.decoded.size() != n) r.decoded.assign(n, 0.0);
        const int code = r.format_code();
        // The check comes before the division below, which needs a valid number of bytes per
        // sample.
        if (!segytools::is_known_format(code)) prerror_and_exit("Error: Unknown Format.\n");
        // A trace holding fewer samples than the run's count is decoded as far as it goes.
        const std::size_t held = std::min(n, r.raw.size() / static_cast<std::size_t>(segytools::bytes_per_sample(code)));
        // With a run count of 1000 and 3200 bytes of 4-byte samples, held is 800, so 800 values
        // are decoded and the remaining 200 become zero. A trace with more samples than the run's
        // count is decoded only up to that count.
        segytools::decode_samples(code, r.raw.data(), r.decoded.data(), held);
        // The buffer is reused between traces, so without this the tail would still show values of
        // an earlier, longer trace.
        std::fill(r.decoded.begin() + static_cast<std::ptrdiff_t>(held), r.decoded.end(), 0.0);
    }

    if (s.dump_xy && st.selected) {
        std::fprintf(st.out, "%d %d %d ", rec, seq, num);
        double x = 0, y = 0;
        int unit = 0;
        if (s.source_1_or_receiver_2 == 1) segytools::get_source_xy(r, x, y, unit);
        else segytools::get_receiver_xy(r, x, y, unit);
        std::fprintf(st.out, "%lf %lf", x, y);
        print_unit(st, unit);
    }

    if (s.dump_fields) dump_trace_fields(st, rec, seq, num);

    // The counter is reached only by a trace whose header and samples were both read in full.
    ++s.processed_traces;
    return 0;
}

// The decoded samples must have been filled by get_segy_trace beforehand, which it does only when
// dump or plot_data is set. It also sizes that buffer to the run's count, so the number printed
// here matches the list of values that follows, padding zeros included.
void do_dump_trace(CorvexState& st) {
    const unsigned char* th = st.segy_file.trace_header();
    std::fprintf(st.out, "Rec/Seq/Num = %d/%d/%d : ", get_int(th + 8), get_int(th + 4), get_int(th + 12));
    std::fprintf(st.out, "%d\n", st.s.n_samples);
    for (double v : st.segy_file.decoded) std::fprintf(st.out, "%lf,", v);
    std::fputc('\n', st.out);
}

}  // namespace corvex
