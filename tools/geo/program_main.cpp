// The shared main() of the coordinate programs.
#include <iostream>

#include "tools/geo/programs.h"

namespace geo {

int program_main(int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&),
                 int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const int status = run(args, std::cin, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

}  // namespace geo
