// Entry point of corvex.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/segy/corvex.h"

int main(int argc, char** argv) {
    // A reader that goes away makes the writes fail, which is reported, instead of ending the
    // program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv, argv + argc);
    int status = corvex::run_corvex(args, stdin, stdout, stderr);
    // The run checked every write; the close can still fail on its own.
    if (!std::ferror(stdout) && std::fclose(stdout) != 0 && status == 0) {
        std::fputs(corvex::kCannotWriteStdout, stderr);
        status = -1;
    }
    return status;
}
