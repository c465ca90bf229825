// prerror_and_exit: formats a fatal message and raises FatalError.
#include "tools/segy/segy_error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace segytools {

// Measures the printf-style text first, then writes it into a buffer one byte longer and throws it
// as a FatalError.
void prerror_and_exit(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // One vsnprintf pass uses up a va_list, so the measuring pass gets its own copy.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message;
    if (n > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        message.assign(buffer.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    throw FatalError(std::move(message));
}

}  // namespace segytools
