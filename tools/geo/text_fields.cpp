// Field scanning and number formatting of coordinate lines.
#include "tools/geo/text_fields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace geo {

// Reads numbers, words and separators from a line in sequence, finds where its fields lie, and
// formats numbers for output. A FieldScanner holds a position and a failure flag; after one failed
// read the later reads fail too, so a caller can chain reads and test the last. numbers_readable
// and scan_slashed are built on it, while the is3dfield group walks the text with index helpers of
// its own. The append functions add to the caller's string. White space is a fixed set of
// characters, independent of the locale.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void FieldScanner::skip_blanks() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
}

bool FieldScanner::next_double(double& v) {
  if (failed_) return false;
  skip_blanks();
  // The sign is tried on a copy of the position, so a failed read leaves pos_ at the start of the
  // field and v unchanged.
  std::size_t p = pos_;
  bool negative = false;
  if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) {
    negative = text_[p] == '-';
    ++p;
  }
  // Only decimal digits or a point may start the number (no inf, nan, hex).
  if (p >= text_.size() || !((text_[p] >= '0' && text_[p] <= '9') || text_[p] == '.')) {
    failed_ = true;
    return false;
  }
  double value = 0;
  const char* first = text_.data() + p;
  const char* last = text_.data() + text_.size();
  // Parsing stops at the first character that cannot continue the number: 10/45 yields 10 and
  // leaves the scan at the slash, which scan_slashed relies on. A value out of range, such as
  // 1e999, sets ec and fails.
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || !std::isfinite(value)) {
    failed_ = true;
    return false;
  }
  pos_ = static_cast<std::size_t>(ptr - text_.data());
  v = negative ? -value : value;
  return true;
}

bool FieldScanner::next_int(int& v) {
  if (failed_) return false;
  skip_blanks();
  std::size_t p = pos_;
  // from_chars takes a minus but no plus, so a plus is stepped over here. The test for a following
  // minus keeps +-5 from reading as -5.
  if (p + 1 < text_.size() && text_[p] == '+' && text_[p + 1] != '-') ++p;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text_.data() + p, text_.data() + text_.size(), value);
  // This also catches integers too large for an int, such as 3000000000.
  if (ec != std::errc()) {
    failed_ = true;
    return false;
  }
  pos_ = static_cast<std::size_t>(ptr - text_.data());
  v = value;
  return true;
}

bool FieldScanner::next_word(std::string_view& w) {
  if (failed_) return false;
  skip_blanks();
  const std::size_t start = pos_;
  while (pos_ < text_.size() && !is_blank(text_[pos_])) ++pos_;
  if (pos_ == start) {
    failed_ = true;
    return false;
  }
  w = text_.substr(start, pos_ - start);
  return true;
}

bool FieldScanner::next_literal(char c) {
  if (failed_) return false;
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  failed_ = true;
  return false;
}

bool FieldScanner::at_end() {
  // failed_ is not consulted, so this still answers after a failed read, when pos_ stands at the
  // field that did not read.
  skip_blanks();
  return pos_ >= text_.size();
}

bool numbers_readable(std::string_view line, int required, int optional) {
  FieldScanner sc(line);
  if (sc.at_end()) return true;
  double v = 0;
  for (int i = 0; i < required; ++i)
    if (!sc.next_double(v)) return false;
  // A failed optional read is acceptable only if nothing but blanks remained: with two required
  // and two optional, "10 45" passes and "10 45 x" does not.
  for (int i = 0; i < optional; ++i)
    if (!sc.next_double(v)) return sc.at_end();
  return true;
}

int scan_slashed(std::string_view text, double* values, int count) {
  FieldScanner sc(text);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && !sc.next_literal('/')) break;
    double v;
    if (!sc.next_double(v)) break;
    values[i] = v;
    ++n;
  }
  return n;
}

namespace {

// Skips characters up to and including the next white-space character.
std::size_t skip_field(std::string_view t, std::size_t i) {
  while (i < t.size() && !is_blank(t[i])) ++i;
  if (i < t.size()) ++i;
  return i;
}

// Skips white space and the first character after it.
std::size_t skip_gap(std::string_view t, std::size_t i) {
  while (i < t.size() && is_blank(t[i])) ++i;
  if (i < t.size()) ++i;
  return i;
}

std::size_t lead_in(std::string_view t) {
  std::size_t i = 0;
  if (!t.empty() && t[0] == ' ') {
    while (i < t.size() && t[i] == ' ') ++i;
    // Stepping onto the first field's second character does no harm, because skip_field then runs
    // to that field's end.
    if (i < t.size()) ++i;
  }
  return i;
}

}  // namespace

std::size_t is3dfield(std::string_view text) {
  if (text.empty()) return 0;
  // For "10 45 A" the index goes 0, 3, 4 and 6, where the A stands.
  std::size_t i = lead_in(text);
  i = skip_field(text, i);
  i = skip_gap(text, i);
  return skip_field(text, i);
}

std::size_t is2dfield(std::string_view text) {
  if (text.empty()) return 0;
  return skip_field(text, lead_in(text));
}

std::size_t isnthfield(std::string_view text, int n) {
  if (text.empty()) return 0;
  std::size_t i = lead_in(text);
  for (int k = 0; k < n; ++k) i = skip_gap(text, skip_field(text, i));
  return i;
}

void swap(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

void append_rest(std::string& out, std::string_view line, bool echo) {
  const std::size_t rest = is3dfield(line);
  if (echo && rest < line.size())
    out.append(line.substr(rest));
  else
    out += '\n';
}

void append_fixed(std::string& out, double v, int precision, int width) {
  // Below 1e300 a value has at most 300 integer digits, which leaves 98 places for decimals after
  // the sign and point. If more are asked for, to_chars fails and only padding is appended.
  char buf[400];
  int len;
  if (std::isfinite(v) && std::fabs(v) < 1e300) {
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    len = ec == std::errc() ? static_cast<int>(ptr - buf) : 0;
  } else {
    len = std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  }
  // A value that rounds to zero prints without a sign (no "-0.00" from rounding noise).
  if (len > 0 && buf[0] == '-') {
    bool zero = true;
    // Letters end the test, so -inf keeps its sign.
    for (int i = 1; i < len && zero; ++i) zero = buf[i] == '0' || buf[i] == '.';
    if (zero) {
      std::memmove(buf, buf + 1, static_cast<std::size_t>(len - 1));
      --len;
    }
  }
  // Padding comes after the sign is dropped, so columns stay aligned; a text longer than width is
  // not cut.
  for (int i = len; i < width; ++i) out.push_back(' ');
  out.append(buf, static_cast<std::size_t>(len));
}

void append_int(std::string& out, long long v) {
  // The longest 64-bit value takes 20 characters, so ec needs no check.
  char buf[24];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ptr);
}

}  // namespace geo
