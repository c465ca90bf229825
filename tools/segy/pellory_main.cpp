// pellory: converts an XTF sonar file into SEG-Y.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/segy/pellory.h"

int main(int argc, char** argv) {
    // A line goes to standard error for every trace: away from a terminal they are gathered
    // (stdio's own buffer, flushed at the end), not written one system call each.
    if (!isatty(fileno(stderr))) std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    // A reader that goes away makes the writes fail, which is reported, instead of ending the
    // conversion without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int status = pellory::run_pellory(args, stdout, stderr);
    // The run checked every write; the close can still fail on its own.
    if (!std::ferror(stdout) && std::fclose(stdout) != 0) {
        std::fputs("Cannot write standard output.\n", stderr);
        if (status == 0) status = 1;
    }
    return status;
}
