// Fuzz target of the defaults file reader: any bytes as the file. What reads back as ten values
// must come back the same after the program writes them out again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz_support::scratch_file("tarvolin_defaults.txt");
  if (!fuzz_support::write_file(path, data, size)) return 0;
  const tarvolin::DefaultsRead first = tarvolin::read_defaults(path);
  for (int line : first.bad_lines)
    if (line < 1) std::abort();
  std::array<int, 10> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!first.values[i]) return 0;
    values[i] = *first.values[i];
  }
  if (!tarvolin::write_defaults(path, values, {"1", "2", "3", "4"}).empty()) return 0;
  const tarvolin::DefaultsRead again = tarvolin::read_defaults(path);
  if (again.values != first.values) std::abort();
  return 0;
}
