// pellory: converts an XTF sonar file into SEG-Y.
#include <string>
#include <vector>

#include "tools/segy/pellory.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return pellory::run_pellory(args, stdout, stderr);
}
