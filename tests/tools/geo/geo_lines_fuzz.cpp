// libFuzzer target of the coordinate programs' line reading: the first byte picks a program
// and its options, the rest is the input text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/geo/programs.h"

namespace {

// Feeds arbitrary bytes to the four coordinate programs in process, each with option sets that
// reach different reading paths. The first byte, modulo the table size, selects the entry, and the
// remaining bytes become the program's standard input. Output and status are thrown away, so what
// a run can reveal is a crash, a hang or a sanitizer report.
struct Setup {
  int (*run)(const std::vector<std::string>&, std::istream&, std::ostream&, std::ostream&);
  std::vector<std::string> args;
};

const std::vector<Setup>& setups() {
  // Built once, on the first call. Adding or moving rows changes which setup a saved input
  // selects.
  static const std::vector<Setup> table = {
      {geo::run_quenby, {}},
      {geo::run_quenby, {"-l", "-Cs/m"}},
      {geo::run_quenby, {"-v", "-De/:", "-Uk"}},
      {geo::run_quenby, {"-v", "-Di/.", "-Un"}},
      {geo::run_quenby, {"-I", "-Cm/s"}},
      {geo::run_tolvane, {"-Ju33"}},
      {geo::run_tolvane, {"-I", "-Ju"}},
      {geo::run_tolvane, {"-Ju", "-G", "-M"}},
      {geo::run_tolvane, {"-I", "-Ju", "-G"}},
      {geo::run_tolvane, {"-Jc120000/413000", "-Cs"}},
      {geo::run_tolvane, {"-I", "-Jc120000/413000"}},
      {geo::run_tolvane, {"-JL150000/400000/350000/550000", "-:"}},
      {geo::run_tolvane, {"-I", "-Js0/-710000"}},
      {geo::run_tolvane, {"-I", "-JS150000/450000"}},
      {geo::run_tolvane, {"-I", "-Jt-30000", "-Cd/m"}},
      {geo::run_anglet, {"-Cs/m", "-M"}},
      {geo::run_harlix, {"-EW"}},
      {geo::run_harlix, {"-I", "-Cs"}},
  };
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without this check data[0] would read past an empty input, and size - 1 would wrap around.
  if (size == 0) return 0;
  const Setup& s = setups()[data[0] % setups().size()];
  // The explicit length keeps zero bytes inside the text.
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream out, err;
  s.run(s.args, in, out, err);
  return 0;
}
