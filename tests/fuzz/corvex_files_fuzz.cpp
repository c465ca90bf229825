// Fuzz target of the text files Corvex reads besides its input: the first byte picks the
// -EBCDIC text, the -add_xy coordinates (source or receiver) or the -change_trace_fields
// file; the rest is that file. The input is a small valid SEG-Y file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "corvex_segy_sample.h"
#include "fuzz_support.h"
#include "tools/segy/corvex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static const std::string input = [] {
    const std::string p = fuzz_support::scratch_file("in.sgy");
    const auto bytes = fuzz_support::small_segy();
    fuzz_support::write_file(p, bytes.data(), bytes.size());
    return p;
  }();
  static const std::string text = fuzz_support::scratch_file("text.txt");
  static const std::string output = fuzz_support::scratch_file("out.sgy");
  if (!fuzz_support::write_file(text, data + 1, size - 1)) return 0;
  std::vector<std::string> args = {"corvex", "-all", "-f", input, "-o", output};
  switch (data[0] % 4) {
    case 0: args.insert(args.end(), {"-EBCDIC", text}); break;
    case 1: args.insert(args.end(), {"-add_xy", text + ",SOURCE"}); break;
    case 2: args.insert(args.end(), {"-add_xy", text + ",RECEIVER", "-dump_xy", "RECEIVER"}); break;
    default: args.insert(args.end(), {"-change_trace_fields", text}); break;
  }
  static std::FILE* no_input = std::fopen("/dev/null", "rb");
  static std::FILE* sink = std::fopen("/dev/null", "wb");
  corvex::run_corvex(args, no_input, sink, sink);
  std::remove(output.c_str());
  return 0;
}
