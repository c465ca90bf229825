// The typed fatal error of the console SEG-Y tools and prerror_and_exit, which raises it.
//
// A fatal stop carries the exact message the tool prints on standard error and the exit status
// (-1). The program's entry point catches it, prints the message and returns the status, so that
// the tools can also be run in process by tests.
#pragma once

#include <stdexcept>
#include <string>

namespace segytools {

class FatalError : public std::runtime_error {
public:
    explicit FatalError(std::string message, int status = -1)
        : std::runtime_error(std::move(message)), status_(status) {}
    int status() const noexcept { return status_; }

private:
    int status_;
};

// Formats the message like printf and throws FatalError with status -1.
[[noreturn]] void prerror_and_exit(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

}  // namespace segytools
