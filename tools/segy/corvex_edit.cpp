// Corvex's editing: binary-header changes and -convert, and the building of each output trace
// (renumbering, coordinates, per-trace field changes, sample window and format conversion).
#include <cmath>
#include <cstring>
#include <string_view>

#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_error.h"
#include "tools/segy/segy_fields.h"

namespace corvex {

using segytools::get_int;
using segytools::prerror_and_exit;

namespace {

// The part of `text` before the first `sep` (all of it when there is none).
std::string_view before(std::string_view text, char sep) { return text.substr(0, text.find(sep)); }

// The part after the first `sep`, up to the next `sep` or the end; npos-safe.
bool between(std::string_view text, char sep, std::string_view& out) {
    // Of "a=b=c" with '=' this yields "b". When the separator is absent, out keeps what the caller
    // put in it.
    const std::size_t first = text.find(sep);
    if (first == std::string_view::npos) return false;
    out = before(text.substr(first + 1), sep);
    return true;
}

void check_offset(int offset, int type, std::size_t header_size) {
    // The whole field must lie inside the header: in a 240-byte header a field 4 bytes wide may
    // start at 236 at the latest. A type of width 0 is counted as one byte, so the offset itself
    // must still fall within the header.
    const int width = segytools::field_width(type);
    // Compared without adding to the offset, which may be as large as an int goes.
    if (offset < 0 || offset > static_cast<int>(header_size) - (width ? width : 1))
        prerror_and_exit("FATAL ERROR: wrong parameter offset.\n");
}

[[noreturn]] void format_error() { prerror_and_exit("Error: file_of_fields format error.\n"); }

// Applies one line of the -change_trace_fields file to the output trace header.
void apply_change_line(CorvexState& st, std::string_view line) {
    // A line has the form head=record/sequence/trace:body=item;item, and the text before each '='
    // is ignored. In "t=12/3/45:c=88,S,1;70,S,-100" the record is 12, the sequence 3 and the trace
    // 45, followed by two items that set offsets 88 and 70.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    unsigned char* th = st.out_segy_file.trace_header();

    const std::size_t colon = line.find(':');
    const std::string_view head = line.substr(0, colon);
    // A blank line has an empty head and ends the run here; it is not skipped.
    if (head.empty()) format_error();
    std::string_view numbers;
    if (!between(head, '=', numbers) || numbers.empty()) format_error();
    const std::size_t slash1 = numbers.find('/');
    if (slash1 == std::string_view::npos) format_error();
    const std::size_t slash2 = numbers.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) format_error();
    const std::string_view r_text = numbers.substr(0, slash1);
    const std::string_view s_text = numbers.substr(slash1 + 1, slash2 - slash1 - 1);
    const std::string_view n_text = before(numbers.substr(slash2 + 1), '/');
    if (r_text.empty() || s_text.empty() || n_text.empty()) format_error();
    const long long r = segytools::parse_long_prefix(r_text);
    const long long s = segytools::parse_long_prefix(s_text);
    const long long n = segytools::parse_long_prefix(n_text);
    if (st.s.verbose != 0)
        std::fprintf(st.out, "Changing Rec/Seq/Num = %d/%d/%d :", static_cast<int>(r), static_cast<int>(s),
                     static_cast<int>(n));
    // The comparison uses the output header, which do_change_trace has already renumbered. With
    // renumbering on, the file must therefore name the new record and trace numbers.
    if (r != get_int(th + 8) || n != get_int(th + 12) || s != get_int(th + 4))
        prerror_and_exit("Error \"change_fields\" file got unsynchronized.");

    // The colon is looked at only after the numbers have matched, so a line for the wrong trace is
    // reported as unsynchronized even if it has no body.
    if (colon == std::string_view::npos) format_error();
    const std::string_view body = before(line.substr(colon + 1), ':');
    if (body.empty()) format_error();
    std::string_view items;
    if (!between(body, '=', items) || items.empty()) format_error();

    while (true) {
        const std::size_t semi = items.find(';');
        std::string_view item = items.substr(0, semi);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        int offset = 0;
        int type = 0;
        std::string_view value;
        if (st.s.use_names) {
            // A named item has just two parts, name and value, since the table supplies both
            // offset and type.
            const std::string name(before(item, ','));
            const int index = segytools::get_parameter_index_by_name(segytools::trace_header_names, name);
            offset = segytools::trace_header_types[static_cast<std::size_t>(index)].offset;
            type = segytools::trace_header_types[static_cast<std::size_t>(index)].type;
            between(item, ',', value);
        } else {
            // A numeric item is offset,type,value, and only the first character of the type
            // counts. With no comma the type stays 0 and the value empty.
            const std::size_t comma = item.find(',');
            offset = segytools::parse_int_prefix(item.substr(0, comma));
            if (comma != std::string_view::npos && comma + 1 < item.size())
                type = static_cast<unsigned char>(item[comma + 1]);
            if (comma != std::string_view::npos) between(item.substr(comma + 1), ',', value);
        }
        // This has to come before set_str_val, which writes into the header at that offset.
        check_offset(offset, type, segytools::trace_header_size);
        if (st.s.verbose != 0)
            std::fprintf(st.out, "%d,%c,%.*s; ", offset, type ? type : ' ', static_cast<int>(value.size()),
                         value.data());
        // Items take effect from left to right, so when two of them name the same field the later
        // one wins.
        segytools::set_str_val(th, value, offset, type);
        if (semi == std::string_view::npos) break;
        items.remove_prefix(semi + 1);
    }
    if (st.s.verbose != 0) std::fputc('\n', st.out);
}

void read_change_line(CorvexState& st) {
    // Each call uses up one line, so the lines must stand in the order of the output traces. Once
    // the file has ended, the remaining traces pass without field changes.
    std::FILE* f = st.file_of_fields.get();
    if (!f || std::feof(f)) return;
    // Lines are read with a limit of 99,999 bytes, the line feed included.
    static thread_local std::vector<char> buffer(100000);
    if (!std::fgets(buffer.data(), static_cast<int>(buffer.size()), f)) {
        // A file that opened but cannot be read (a folder, say) changes nothing: say so.
        if (std::ferror(f))
            prerror_and_exit("Cannot open \"%s\" file, aborting.", st.s.fields_to_change_fname.c_str());
        return;
    }
    apply_change_line(st, std::string_view(buffer.data(), std::strlen(buffer.data())));
}

std::int32_t rounded_coordinate(double v) {
    // Halves round away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return segytools::to_int32_saturated(std::round(v));
}

}  // namespace

// get_segy_header calls this after the byte flip and before it takes the traces per record from
// offset 3212, so a change to that field already governs the run. Items look like
// "3212:S:24,3216:S:2000", each with offset, type letter and value.
void do_change_header(CorvexState& st) {
    segytools::SegySettings& s = st.s;
    if (s.change_header_fields) {
        std::string_view rest(s.header_fields_to_change);
        while (true) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = rest.substr(0, comma);
            const std::size_t colon = item.find(':');
            const int offset = segytools::parse_int_prefix(item.substr(0, colon));
            int type = 0;
            std::string_view value;
            if (colon != std::string_view::npos) {
                if (colon + 1 < item.size()) type = static_cast<unsigned char>(item[colon + 1]);
                between(item.substr(colon + 1), ':', value);
            }
            check_offset(offset, type, segytools::segy_header_size);
            if (s.output_segy) segytools::set_str_val(st.out_segy_file.header(), value, offset, type);
            // The input header is changed as well because the reader works from it, for instance
            // for the sample format and the traces per record.
            segytools::set_str_val(st.segy_file.header(), value, offset, type);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    int code = 0;
    switch (s.convert_to) {
        case 'E': code = 5; break;
        case 'F': code = 1; break;
        case 'I': code = 2; break;
        case 'S': code = 3; break;
        default: break;
    }
    // Only the output header gets the converted format code. The input header must keep its own,
    // as it tells how the samples being read are encoded, and do_change_trace compares the two
    // codes. A code of 0 means no conversion was asked for.
    if (code) segytools::set_short(code, st.out_segy_file.header() + 3224);
}

void do_change_trace(CorvexState& st) {
    segytools::SegySettings& s = st.s;
    if (!s.output_segy) return;
    segytools::segy_record& in = st.segy_file;
    segytools::segy_record& out = st.out_segy_file;
    unsigned char* th = out.trace_header();

    // The copy must come first, because the steps below edit the copied header and would otherwise
    // be overwritten.
    segytools::copy_segy_trace_header(in, out, s.only_nsamples);

    // With no traces-per-record count a record opens only at the first output trace.
    const bool opens_record = s.n_traces != 0 ? (s.count - 1) % s.n_traces == 0 : s.count == 1;
    // The count starts at 1, so with 24 traces per record a new record opens at counts 1, 25 and
    // 49. The record number is raised before it is written, which means the first output trace
    // carries the number after the starting one.
    if (opens_record) {
        st.current_record = numbering_add(st.current_record, 1);
        st.current_trace = s.initial_trace_seq;
    }
    if (s.shot_renumber) segytools::set_int(static_cast<std::int32_t>(st.current_record), th + 8);
    if (s.trace_renumber) segytools::set_int(static_cast<std::int32_t>(st.current_trace), th + 12);

    if (s.add_xy) {
        const unsigned char* ith = in.trace_header();
        // The key comes from the input header, so renumbering does not disturb the match. Its
        // order of record, sequence and trace must agree with the one read_xy uses to fill the
        // index.
        const TraceKey key{get_int(ith + 8), get_int(ith + 4), get_int(ith + 12)};
        const auto found = st.coords_index.find(key);
        // A trace with no entry keeps the coordinates, unit and scalar copied from the input.
        if (found != st.coords_index.end()) {
            const coords_row& row = st.coords[found->second];
            segytools::set_short(row.unit, th + 88);
            // The rows are already scaled, so this scalar has to be written along with them for
            // the values to be read back correctly.
            segytools::set_short(st.coordinates_scaling_factor, th + 70);
            // Offset 72 is the source position and 80 the receiver position; y follows x by 4
            // bytes.
            const int at = st.add_xy_target == 1 ? 72 : 80;
            segytools::set_int(rounded_coordinate(row.x), th + at);
            segytools::set_int(rounded_coordinate(row.y), th + at + 4);
        }
    }

    // This runs after renumbering and coordinates, so a line of the file can override what they
    // wrote.
    if (s.change_fields) read_change_line(st);

    const int first = s.skip_nsamples;
    // The sum is made in 64 bits since two large int settings could overflow. Skipping 100 samples
    // and keeping 500 gives an end of 600 and a count of 500; with no limit and 1000 samples the
    // count is 900.
    const long long end = s.only_nsamples != -1 ? static_cast<long long>(first) + s.only_nsamples : s.n_samples;
    const long long count = end - first;
    // The output holds the run's sample count, or the -only_nsamples count.
    const std::size_t out_samples = s.only_nsamples != -1 ? segytools::get_ushort(th + 114)
                                                          : static_cast<std::size_t>(s.n_samples);
    // A plain copy of a whole trace hands the input's buffer over instead of copying it; the
    // input's samples are not used again before the next trace is read into the other buffer.
    const std::size_t width = static_cast<std::size_t>(segytools::bytes_per_sample(in.format_code()));
    // The swap hands over the buffer as it is, so it is allowed only if no sample needs
    // conversion, none is skipped and the byte size is exactly that of the output. A trace shorter
    // or longer than that goes through the copy below.
    if (in.format_code() == out.format_code() && first == 0 && count >= static_cast<long long>(out_samples) &&
        in.raw.size() == out_samples * width) {
        out.raw.swap(in.raw);
        return;
    }
    // The count is brought back into int range. Skipping 1200 samples of 1000 gives -200, which is
    // passed as 0.
    segytools::copy_segy_trace_data(in, out, first,
                                    count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count < 0 ? 0 : count),
                                    out_samples);
}

}  // namespace corvex
