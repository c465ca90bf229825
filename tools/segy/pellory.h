// The pellory program: converts one XTF file into one SEG-Y file of 16-bit traces.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace pellory {

// Runs the program with its arguments (without the program name):
//   input.XTF output.SGY [-EBCDIC filename] [-no_header]
// Text meant for standard output goes to `out`, the per-trace byte counts and every warning and
// fatal message to `err`. Returns the exit status: 0 after a normal run; 255 for a fatal stop
// (an output that cannot be opened or written, an -EBCDIC file that cannot be opened, a packet
// of an unknown type); 1 for the usage text, an input that cannot be opened, the output being
// the input, a file that is not XTF, or damaged packets that end the run early.
int run_pellory(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace pellory
