// Reading the white-space separated fields of a coordinate line the way a free-format scan
// does (each field after skipping white space; the scan stops at the first field that does
// not read), the field positions the programs echo from, and fixed-point number output.
// Numbers always use "." and never depend on the locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace geo {

bool is_blank(char c);

class FieldScanner {
 public:
  explicit FieldScanner(std::string_view text) : text_(text) {}
  // A finite decimal number (optional sign, digits, point, exponent). No inf, nan or hex.
  bool next_double(double& v);
  // A decimal integer that fits an int.
  bool next_int(int& v);
  // A run of characters up to the next white space.
  bool next_word(std::string_view& w);
  // Matches one literal character, after no white space (as "/" between values of an option).
  bool next_literal(char c);
  bool failed() const { return failed_; }
  // Whether only white space is left: a field that is absent rather than one that does not read.
  bool at_end();
  std::size_t position() const { return pos_; }

 private:
  void skip_blanks();
  std::string_view text_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// Whether the next `required` fields are numbers and each of the `optional` ones after them is
// a number or absent. A blank line is readable: the programs give it its own meaning.
bool numbers_readable(std::string_view line, int required, int optional = 0);

// Reads up to `count` numbers separated by '/' (as "lon/lat" in an option value) into
// values[0..]; returns how many were read. Values not read are left unchanged.
int scan_slashed(std::string_view text, double* values, int count);

// Index at which the text after its second field starts (the rest a program echoes).
std::size_t is3dfield(std::string_view text);
// Index at which the second field starts.
std::size_t is2dfield(std::string_view text);
// Index just past the first character of field n + 1.
std::size_t isnthfield(std::string_view text, int n);

void swap(double& a, double& b);

// Appends what follows a line's second field (with the line's own line end) when `echo` is set
// and there is such text; otherwise a line end.
void append_rest(std::string& out, std::string_view line, bool echo);

// Appends v as printf "%*.*f" would (width, precision; C locale), except that a value
// that rounds to zero has no minus sign.
void append_fixed(std::string& out, double v, int precision, int width = 0);
void append_int(std::string& out, long long v);

}  // namespace geo
