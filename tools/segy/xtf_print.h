// printf-style formatting onto a std::ostream (C locale, "." as decimal separator).
#pragma once

#include <ostream>

namespace pellory {

void xtf_printf(std::ostream& os, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace pellory
