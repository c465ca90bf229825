// Entry point of corvex.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/segy/corvex.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return corvex::run_corvex(args, stdin, stdout, stderr);
}
