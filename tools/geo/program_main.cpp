// The shared main() of the coordinate programs.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "tools/geo/line_io.h"
#include "tools/geo/programs.h"

namespace geo {

int program_main(int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&),
                 int argc, char** argv) {
  // A reader that goes away makes the next write fail, which is reported, instead of ending
  // the program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  int status = run(args, std::cin, std::cout, std::cerr);
  // A write that failed has been reported by the run; the close can still fail on its own.
  const bool reported = !std::cout.flush();
  if (std::fclose(stdout) != 0 && !reported) {
    std::cerr << kCannotWriteOutput;
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace geo
