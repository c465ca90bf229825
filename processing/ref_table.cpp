// The .REF line reader.
#include "processing/ref_table.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tarvolin {

namespace {

// Turns table text into records by splitting it into lines, cutting each line into blank-separated
// fields and converting the fields strictly. read_ref_file loads the whole file and hands the text
// to parse_ref_text, which keeps the lines and has parse_ref_line classify each one. The line
// numbers of rejected lines gathered there are the input of ref_malformed_message.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated field of `s` from `pos`, empty at the end of the line.
std::string_view next_field(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && is_blank(s[pos])) ++pos;
  const std::size_t b = pos;
  while (pos < s.size() && !is_blank(s[pos])) ++pos;
  // At the end of the line this is an empty view, which the number parsers refuse, so a line with
  // too few fields becomes malformed.
  return s.substr(b, pos - b);
}

// A leading '+' is allowed once, before the digits; false when no number can follow.
bool strip_plus(std::string_view& f) {
  if (!f.empty() && f.front() == '+') {
    f.remove_prefix(1);
    // from_chars takes a minus but no plus. Without this test "+-5" would be read as -5.
    if (!f.empty() && (f.front() == '+' || f.front() == '-')) return false;
  }
  return !f.empty();
}

bool field_int32(std::string_view f, std::int32_t& v) {
  if (!strip_plus(f)) return false;
  long long x = 0;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), x);
  // The end pointer must reach the end of the field, otherwise "12a" or "1.5" would pass as an
  // integer.
  if (r.ec != std::errc() || r.ptr != f.data() + f.size()) return false;
  if (x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<std::int32_t>(x);
  return true;
}

bool field_finite_real(std::string_view f, double& v) {
  if (!strip_plus(f)) return false;
  double x = 0;
  const auto r = std::from_chars(f.data(), f.data() + f.size(), x, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", so finiteness needs its own test.
  if (r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(x)) return false;
  v = x;
  return true;
}

}  // namespace

RefLineKind parse_ref_line(std::string_view line, RefRecord& out) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t pos = 0;
  std::string_view f = next_field(line, pos);
  if (f.empty()) return RefLineKind::empty;
  // Numbers are collected in a local record, so a line that fails at a late field leaves the
  // caller's record untouched.
  RefRecord r;
  for (std::size_t k = 0; k < r.ints.size(); ++k) {
    if (k > 0) f = next_field(line, pos);
    if (!field_int32(f, r.ints[k])) return RefLineKind::malformed;
  }
  for (double& x : r.reals)
    if (!field_finite_real(next_field(line, pos), x)) return RefLineKind::malformed;
  out.ints = r.ints;
  out.reals = r.reals;
  return RefLineKind::good;
}

RefTable parse_ref_text(std::string_view text) {
  RefTable t;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = b;
    while (e < text.size() && text[e] != '\n' && text[e] != '\r') ++e;
    t.lines.emplace_back(text.substr(b, e - b));
    // Steps over the CR so that a CR LF pair ends one line and does not add an empty one, which
    // would shift later line numbers.
    if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
    b = e + 1;
  }
  for (std::size_t k = 0; k < t.lines.size(); ++k) {
    RefRecord r;
    r.line = k + 1;
    switch (parse_ref_line(t.lines[k], r)) {
      case RefLineKind::good: t.records.push_back(r); break;
      case RefLineKind::malformed: t.malformed.push_back(k + 1); break;
      case RefLineKind::empty: break;
    }
  }
  return t;
}

bool read_ref_file(const std::string& path, RefTable& out, std::string& error) {
  out = RefTable{};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "Cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[65536];
  std::size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
  // On POSIX systems a folder can be opened for reading and fails only at fread, so this test is
  // what reports it.
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  const int err = errno;
  std::fclose(f);
  if (failed) {
    error = "Cannot read " + path + ": " + std::strerror(err);
    return false;
  }
  out = parse_ref_text(text);
  return true;
}

std::string ref_malformed_message(const std::string& file_name, const std::vector<std::size_t>& malformed) {
  if (malformed.empty()) return {};
  constexpr std::size_t SHOWN = 20;
  std::string m = file_name + ": " + (malformed.size() == 1 ? "line " : "lines ");
  for (std::size_t k = 0; k < malformed.size() && k < SHOWN; ++k) {
    if (k > 0) m += ", ";
    m += std::to_string(malformed[k]);
  }
  // With 25 malformed lines the message lists the first 20 and adds "(25 in all)".
  if (malformed.size() > SHOWN) m += ", ... (" + std::to_string(malformed.size()) + " in all)";
  m += malformed.size() == 1 ? " is not" : " are not";
  m += " six integers and four numbers and ";
  m += malformed.size() == 1 ? "is left out." : "are left out.";
  return m;
}

}  // namespace tarvolin
