// The ASCII trace table: one parse at the open, column copies at each read.
#include "formats/ascii_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/errors.h"
#include "formats/input_files.h"
#include "formats/sample_copy.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {

// The carriage return counts as blank, so lines ending in CR LF parse like plain ones; the newline
// is absent because lines are split before this test is used.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

[[noreturn]] void bad_line(long long line, const std::string& why) {
  throw TarvolinError("line " + std::to_string(line) + ": " + why);
}

// The numbers of one line (p..end) appended to `out`; returns how many.
int parse_line(const char* p, const char* end, long long line, std::vector<double>& out) {
  int n = 0;
  while (true) {
    while (p < end && blank(*p)) ++p;
    // Checked after the blanks are skipped, so trailing blanks add no token and a line of blanks
    // alone returns 0.
    if (p == end) return n;
    const char* t = p;
    while (p < end && !blank(*p)) ++p;
    const char* s = t;
    // from_chars takes no leading plus, so one is stepped over. A lone "+" and "+-5" keep theirs
    // and are refused below.
    if (*s == '+' && p - s > 1 && s[1] != '-') ++s;
    double v = 0;
    const auto r = std::from_chars(s, p, v, std::chars_format::general);
    // Three separate refusals: a value out of range such as 1e999, a token read only in part
    // ("1,5" stops at the comma), and "nan" or "inf", which from_chars itself accepts.
    if (r.ec != std::errc() || r.ptr != p || !std::isfinite(v))
      bad_line(line, "not a number \"" + std::string(t, std::size_t(std::min<std::ptrdiff_t>(p - t, 40))) + "\"");
    out.push_back(v);
    ++n;
  }
}

}  // namespace

AsciiTable parse_ascii_table(std::string_view text) {
  AsciiTable t;
  std::vector<double> rowmajor;
  const char* p = text.data();
  const char* const end = p + text.size();
  long long line = 0;
  long long blank_run_start = 0;  // first of the number-less lines since the last row, 0: none
  while (p < end) {
    ++line;
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    if (!eol) eol = end;
    const std::size_t before = rowmajor.size();
    const int n = parse_line(p, eol, line, rowmajor);
    p = eol < end ? eol + 1 : end;
    if (n == 0) {
      if (!blank_run_start) blank_run_start = line;
      continue;
    }
    if (t.cols == 0) {
      if (blank_run_start) bad_line(blank_run_start, "no numbers");
      t.cols = n;
    } else if (blank_run_start) {
      bad_line(blank_run_start, "0 numbers, the first line has " + std::to_string(t.cols));
    } else if (n < t.cols) {
      bad_line(line, std::to_string(n) + " numbers, the first line has " + std::to_string(t.cols));
    }
    // The limit is tested after the line checks, so a malformed line beyond it still refuses the
    // whole table; a good one is only counted and its numbers dropped.
    if (t.rows == ASCII_MAX_ROWS) {
      rowmajor.resize(before);
      ++t.lines_not_read;
      continue;
    }
    // This can only shrink, since n is at least cols here. With cols = 2 and two rows stored, a
    // line of three numbers takes the size from 4 to 7 and back to 6, keeping it at rows * cols
    // for the transposition.
    rowmajor.resize(before + std::size_t(t.cols));  // numbers past the first line's count are passed over
    ++t.rows;
  }
  if (t.rows == 0) throw TarvolinError("no numbers");
  t.values.resize(rowmajor.size());
  const std::size_t R = std::size_t(t.rows), C = std::size_t(t.cols);
  // Turns rows into contiguous columns, so that a read is one block copy. In a table of 2 rows and
  // 3 columns, the third number of the first row moves from index 2 to 2 * 2 + 0 = 4.
  for (std::size_t r = 0; r < R; ++r)
    for (std::size_t c = 0; c < C; ++c) t.values[c * R + r] = rowmajor[r * C + c];
  return t;
}

void OPEN_ASCII(TraceState& st) {
  // The old table is dropped before anything can throw, so a failed open leaves no columns of the
  // previous file to read.
  st.INFILEOPEN = false;
  st.NUMROWASCII = st.NUMCOLASCII = 0;
  st.ASCII_TABLE.clear();
  const std::string name = file_name_only(st.INFILENAME);
  FileHandle f(std::fopen(st.INFILENAME.c_str(), "rb"));
  if (!f) throw TarvolinError("ASCII table " + name + " cannot be opened");
  std::string text;
  char buf[1 << 16];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f.get())) > 0;) text.append(buf, n);
  if (std::ferror(f.get())) throw TarvolinError("ASCII table " + name + " cannot be read");
  AsciiTable t;
  try {
    t = parse_ascii_table(text);
  } catch (const TarvolinError& e) {
    // The parser knows only line numbers; the file name is put in front here.
    throw TarvolinError("ASCII table " + name + ", " + e.what());
  }
  if (t.lines_not_read > 0)
    st.Log(0, "ASCII table " + name + ": the first " + std::to_string(ASCII_MAX_ROWS) + " lines of numbers are read, " +
                  std::to_string(t.lines_not_read) + " more are not");
  st.ASCII_TABLE = std::move(t.values);
  st.NUMROWASCII = t.rows;
  st.NUMCOLASCII = t.cols;
  st.INFILEOPEN = true;
  st.FULLRANGE = 16384;
  st.SHOTNUM = t.cols;
  VESKO20TYPE& r = st.FIRSTRECORD;
  r.SCAN_SEQ = 1;
  r.USER_SIZE = 256;
  r.TRIGDELAY = 0;
  r.TRIGLENGHT = 16384;
  r.TRIGMODE = 0;
  r.TRIGEXTTYPE = 1;
  r.TRIGLEVEL = 1;
  r.SAMPFREQIDX = 99;
  r.SCAN_MARKER = float(st.S_R);
  r.BITSPERSAMPLE = 16;
  r.NUMCHANNELS = 1;
  r.OFFSETBIN = 1;
  r.RESERVED = 0;
}

void READ_ASCII(TraceState& st, int SH, int /*STARTSWEEP*/, int /*ENDSWEEP*/, DATAREA& OUTSIG) {
  // The clamp keeps the writes below within the trace array, whatever the row count in the state.
  const int rows = std::clamp(st.NUMROWASCII, 0, ASCII_MAX_ROWS);
  double* out = OUTSIG.SWEEP.data();
  const std::size_t R = std::size_t(rows);
  // Column SH ends at SH * R, so the size test proves that the whole column is in the table before
  // it is copied. Otherwise the trace gets R zeros and no error is raised.
  if (SH >= 1 && SH <= st.NUMCOLASCII && st.ASCII_TABLE.size() >= std::size_t(SH) * R)
    copy_doubles(out + 1, st.ASCII_TABLE.data() + std::size_t(SH - 1) * R, R);
  else
    std::fill(out + 1, out + 1 + R, 0.0);
  clear_after(OUTSIG, rows);
  OUTSIG.FILLED = rows;

  // Only SCAN_SEQ changes from one read to the next. SCAN_MARKER is a fixed 1 here, unlike the S_R
  // held in FIRSTRECORD.
  VESKO20TYPE& s = st.SSIG;
  s.SCAN_MARKER = 1.0f;
  s.SCAN_SEQ = std::uint32_t(SH);
  s.USER_SIZE = 256;
  s.TRIGDELAY = 0;
  s.TRIGLENGHT = 16384;
  s.TRIGMODE = s.TRIGEXTTYPE = s.TRIGLEVEL = 0;
  s.SAMPFREQIDX = 2;
  s.BITSPERSAMPLE = 16;
  s.NUMCHANNELS = 1;
  s.OFFSETBIN = 1;
  s.RESERVED = 0;
  s.POSITION.set("not determined");
}

}  // namespace tarvolin
