// Fuzz target of pellory's -EBCDIC text file: any bytes as the file, over a small valid XTF
// file of one ping.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/segy/pellory.h"
#include "tools/segy/xtf_test_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string input = [] {
    const std::string p = fuzz_support::scratch_file("in.xtf");
    const xtftest::Bytes bytes = xtftest::make_standard_file({.pings = 1, .samples = 16});
    fuzz_support::write_file(p, bytes.data(), bytes.size());
    return p;
  }();
  static const std::string text = fuzz_support::scratch_file("text.txt");
  static const std::string output = fuzz_support::scratch_file("out.sgy");
  if (!fuzz_support::write_file(text, data, size)) return 0;
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  pellory::run_pellory({input, output, "-EBCDIC", text}, sink, sink);
  std::remove(output.c_str());
  return 0;
}
