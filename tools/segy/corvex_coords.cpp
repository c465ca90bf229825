// Loading of the -add_xy coordinates file: entries, extremes, the coordinate scalar.
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "tools/segy/corvex_state.h"
#include "tools/segy/segy_error.h"

namespace corvex {

using segytools::prerror_and_exit;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The tokens are views into the caller's text and copy nothing, so they hold only while that
// string stays unchanged. read_xy rebuilds them for each line before it clears the string.
std::vector<std::string_view> split_blanks(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        // A line usually ends in a line feed, so the last pass can find blanks alone and reach the
        // end with i equal to start. This test keeps that empty token out, as it would spoil the
        // count parse_entry relies on.
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

bool parse_int(std::string_view t, std::int32_t& v) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The number must use up the whole token: "12.5" stops at the point and is refused, not read
    // as 12. A value beyond 32 bits fails through the error code.
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool parse_real(std::string_view t, double& v) {
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars also accepts "inf" and "nan", which would ruin the extremes and the scalar worked
    // out from them.
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// One entry: record sequence trace x y [z] unit. Returns false for a line that is none.
bool parse_entry(const std::vector<std::string_view>& tokens, coords_row& row) {
    if (tokens.size() != 6 && tokens.size() != 7) return false;
    double z = 0.0;
    if (!parse_int(tokens[0], row.record) || !parse_int(tokens[1], row.sequence) || !parse_int(tokens[2], row.trace) ||
        !parse_real(tokens[3], row.x) || !parse_real(tokens[4], row.y))
        return false;
    // With seven tokens the sixth must still be a number, though its value is then dropped.
    if (tokens.size() == 7 && !parse_real(tokens[5], z)) return false;
    const std::string_view unit = tokens.back();
    // An unknown unit word does not reject the line; it gives unit 0.
    row.unit = (unit == "feet" || unit == "meters") ? 1 : unit == "arcsec" ? 2 : 0;
    return true;
}

}  // namespace

void read_xy(CorvexState& st, const std::string& name) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "r"));
    if (!file) prerror_and_exit("Cannot open '%s' file, aborting.\n", name.c_str());

    std::string line;
    std::vector<char> chunk(65536);
    long line_number = 0;
    while (true) {
        line.clear();
        bool got = false;
        // A line longer than the chunk arrives in pieces, which are joined until a line feed turns
        // up. A last line without one ends when fgets returns null, with got already set.
        while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), file.get())) {
            got = true;
            line += chunk.data();
            if (!line.empty() && line.back() == '\n') break;
        }
        if (!got) break;
        ++line_number;
        const std::vector<std::string_view> tokens = split_blanks(line);
        if (tokens.empty()) continue;
        coords_row row;
        if (!parse_entry(tokens, row)) {
            std::fprintf(st.err, "Warning: line %ld of '%s' is not a coordinates entry, skipped.\n", line_number,
                         name.c_str());
            continue;
        }
        st.max_x = std::max(st.max_x, row.x);
        st.max_y = std::max(st.max_y, row.y);
        st.min_x = std::min(st.min_x, row.x);
        st.min_y = std::min(st.min_y, row.y);
        // The index is taken before the push, so it is the place the row is about to get. A
        // repeated key points to the later row, while the earlier one stays in the list and still
        // counts in the extremes.
        st.coords_index[TraceKey{row.record, row.sequence, row.trace}] = st.coords.size();
        st.coords.push_back(row);
    }
    // A file that opens but cannot be read (a folder, say) is no coordinates file.
    if (std::ferror(file.get())) prerror_and_exit("Cannot open '%s' file, aborting.\n", name.c_str());
    // A file of which no line is an entry would leave every trace without coordinates.
    if (st.coords.empty())
        prerror_and_exit("FATAL ERROR: no coordinates entry could be read from '%s', aborting.\n", name.c_str());
    st.num_coords = static_cast<int>(st.coords.size());

    // The finest scalar that still fits the largest coordinate magnitude into a 32-bit field.
    const double d = st.coords.empty()
                         ? 0.0
                         : std::max(std::fabs(std::max(st.max_x, st.max_y)), std::fabs(std::min(st.min_x, st.min_y)));
    const double l = 2147483647.0 / d;  // infinite for a largest magnitude of 0
    int scalar = 0;
    // The thresholds rise and the last one passed wins, so the order of these tests matters. For a
    // largest magnitude of 500000, l is about 4295, which passes 1000 but not 10000 and gives
    // -1000; the stored value 500000000 then fits in 32 bits.
    if (l > 0.0001) scalar = 10000;
    if (l > 0.001) scalar = 1000;
    if (l > 0.01) scalar = 100;
    if (l > 0.1) scalar = 10;
    if (l > 1) scalar = 1;
    if (l > 10) scalar = -10;
    if (l > 100) scalar = -100;
    if (l > 1000) scalar = -1000;
    if (l > 10000) scalar = -10000;
    if (scalar == 0)
        prerror_and_exit("FATAL ERROR: coordinates in '%s' are too large for the SEG-Y coordinate fields.\n",
                         name.c_str());

    if (st.s.verbose == 1) {
        std::fprintf(st.out, "%d entries read from '%s' file\n", st.num_coords, name.c_str());
        std::fprintf(st.out, "%lf max magnitude found.\n", d);
        std::fprintf(st.out, "scaling factor = %d.\n", scalar);
    }
    // A negative scalar means the reader divides, so the stored value must be multiplied: for
    // -100, m is 0.01 and 1234.5 becomes 123450. The rows are changed in place, which lets
    // do_change_trace merely round them.
    const double m = scalar > 0 ? scalar : 1.0 / -static_cast<double>(scalar);
    for (coords_row& row : st.coords) {
        row.x /= m;
        row.y /= m;
    }
    st.coordinates_scaling_factor = scalar;
}

}  // namespace corvex
