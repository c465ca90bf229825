// Corvex, the SEG-Y console tool: reads a SEG-Y file, prints parts of it and optionally writes a
// changed copy (fields, renumbering, coordinates, sample window, format conversion) or an EPS plot.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace corvex {

// Runs Corvex on the arguments (args[0] is the program name). "-" as input or output name means
// `in` or `out`; printed dumps go to `out`, byte counts, warnings and fatal messages to `err`.
// Returns the exit status: 0 after a normal end, the usage, -segy_info or -info; -1 after a fatal
// stop (whose message has been printed on `err`).
// A write to `out` that failed (a full disk, a closed pipe) is the fatal kCannotWriteStdout.
int run_corvex(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err);

inline constexpr const char* kCannotWriteStdout = "Cannot write standard output.\n";

}  // namespace corvex
