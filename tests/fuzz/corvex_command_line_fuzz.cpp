// Fuzz target of Corvex's command line: the input is the argument list, one argument per line.
// "IN" stands for a small valid SEG-Y file. The run happens inside the target's own folder, and
// an argument with a "/" or starting with "." is left out, so that no file outside it is named.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "corvex_segy_sample.h"
#include "fuzz_support.h"
#include "tools/segy/corvex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static const std::string& dir = fuzz_support::scratch_dir();
  static const bool ready = [] {
    const auto bytes = fuzz_support::small_segy();
    return !dir.empty() && fuzz_support::write_file(dir + "/in.sgy", bytes.data(), bytes.size());
  }();
  if (!ready) return 0;
  std::vector<std::string> args = {"corvex"};
  std::string arg;
  auto take = [&] {
    if (arg == "IN") arg = "in.sgy";
    if (arg.find('/') == std::string::npos && (arg.empty() || arg[0] != '.') && args.size() < 40)
      args.push_back(arg);
    arg.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      take();
    else
      arg += static_cast<char>(data[i]);
  }
  if (!arg.empty()) take();
  static std::FILE* no_input = std::fopen("/dev/null", "rb");
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  // The run's relative names are inside the target's folder; the fuzzer's own are not.
  static const std::string home = [] {
    char buf[4096];
    return std::string(getcwd(buf, sizeof buf) ? buf : ".");
  }();
  if (chdir(dir.c_str()) != 0) return 0;
  corvex::run_corvex(args, no_input, sink, sink);
  // Whatever the run wrote goes; the input stays.
  for (const auto& a : args)
    if (a != "in.sgy" && a != "corvex" && !a.empty() && a[0] != '-') std::remove(a.c_str());
  if (chdir(home.c_str()) != 0) std::abort();
  return 0;
}
