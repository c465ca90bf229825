// printf-style formatting onto a std::ostream (C locale, "." as decimal separator).
#pragma once

#include <cstddef>
#include <ostream>

namespace pellory {

void xtf_printf(std::ostream& os, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A line built piece by piece for the texts printed once per ping, where printf's parsing and its
// multi-precision formatting of doubles cost more than the conversion itself. Each piece gives
// exactly what the printf conversion named beside it gives.
class LineText {
public:
    LineText& text(const char* s);             // %s
    LineText& number(long long v);             // %d, %u
    LineText& two_digits(unsigned v);          // %02u
    LineText& fixed(double v, int precision);  // %.<precision>f (%f is precision 6)
    void write_to(std::ostream& os) const { os.write(buffer_, static_cast<std::streamsize>(used_)); }

private:
    char* room(std::size_t n);  // n more bytes, or nullptr when the line is full
    char buffer_[1024];  // room for the longest per-ping line: two doubles of 317 characters and the rest
    std::size_t used_ = 0;
};

}  // namespace pellory
