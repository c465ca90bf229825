// pellory: converts an XTF sonar file into SEG-Y.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/segy/pellory.h"

int main(int argc, char** argv) {
    // A line goes to standard error for every trace: away from a terminal they are gathered
    // (stdio's own buffer, flushed at the end), not written one system call each.
    if (!isatty(fileno(stderr))) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return pellory::run_pellory(args, stdout, stderr);
}
