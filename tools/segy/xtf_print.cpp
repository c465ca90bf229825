// printf-style formatting onto a std::ostream.
#include "tools/segy/xtf_print.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace pellory {

void xtf_printf(std::ostream& os, const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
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
        std::string big(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, again);
        os.write(big.data(), n);
    }
    va_end(again);
}

}  // namespace pellory
