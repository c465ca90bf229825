// printf-style formatting onto a std::ostream.
#include "tools/segy/xtf_print.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace pellory {

// Formats text for a std::ostream in two ways. One function takes a printf pattern, formats into a
// stack buffer and repeats the work in a string of the right size when the text is longer.
// LineText converts strings, integers and doubles straight into its own fixed buffer, where room()
// reserves the space for each piece; a piece that does not fit is dropped whole and the chain goes
// on.
void xtf_printf(std::ostream& os, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    // A va_list is spent once vsnprintf has walked it, so the second pass needs this copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        os.write(small, n);
    } else {
        // n leaves out the terminating zero, hence n + 1; a text of exactly 512 characters already
        // comes this way.
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        os.write(big.data(), n);
    }
    va_end(again);
}

LineText& LineText::text(const char* s) {
    const std::size_t n = std::strlen(s);
    if (char* at = room(n)) std::memcpy(at, s, n);
    return *this;
}

LineText& LineText::number(long long v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    const std::size_t n = static_cast<std::size_t>(r.ptr - digits);
    if (char* at = room(n)) std::memcpy(at, digits, n);
    return *this;
}

LineText& LineText::two_digits(unsigned v) {
    if (v < 10) {
        if (char* at = room(2)) {
            at[0] = '0';
            at[1] = static_cast<char>('0' + v);
        }
        return *this;
    }
    return number(v);
}

LineText& LineText::fixed(double v, int precision) {
    // to_chars with a precision is printf's %.*f in the C locale; infinities and NaN go through
    // printf itself, whose spelling of them is the one wanted.
    char digits[400];
    // The 400 bytes hold the longest finite double at precision 6: sign, 309 digits, point and 6
    // decimals are 317.
    std::size_t n;
    if (std::isfinite(v)) {
        const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, precision);
        n = r.ec == std::errc() ? static_cast<std::size_t>(r.ptr - digits) : 0;
    } else {
        n = static_cast<std::size_t>(std::max(0, std::snprintf(digits, sizeof digits, "%.*f", precision, v)));
    }
    if (char* at = room(n)) std::memcpy(at, digits, n);
    return *this;
}

char* LineText::room(std::size_t n) {
    // Written as a subtraction so that a huge n cannot overflow; used_ never exceeds the buffer
    // size.
    if (n > sizeof buffer_ - used_) return nullptr;
    char* at = buffer_ + used_;
    used_ += n;
    return at;
}

}  // namespace pellory
