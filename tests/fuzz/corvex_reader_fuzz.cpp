// libFuzzer target of Corvex's header and trace reader: the input is a SEG-Y file read from
// standard input with dumps, a copy with conversion and a sample window.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/segy/corvex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::FILE* in = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!in) return 0;
    std::FILE* sink = std::fopen("/dev/null", "wb");
    // The first byte picks one of a few option sets.
    static const std::vector<std::vector<std::string>> option_sets = {
        {"corvex", "-f", "-", "-all", "-dump", "-v", "3", "-o", "/dev/null", "-convert", "F"},
        {"corvex", "-f", "-", "-all", "-flip_endianess", "-dump_trace_fields", "0:I,114:S,236:I", "-o", "/dev/null",
         "-skip_nsamples", "3", "-only_nsamples", "7", "-convert", "S"},
        {"corvex", "-f", "-", "-all", "-do_ps", "A4,10,0.5", "-dump_xy", "RECEIVER", "-skip_ntraces", "1"},
        {"corvex", "-f", "-", "-info", "-dump_header_fields", "3204:I,3224:S"},
    };
    const auto& args = option_sets[size ? data[0] % option_sets.size() : 0];
    corvex::run_corvex(args, in, sink, sink);
    std::fclose(in);
    std::fclose(sink);
    return 0;
}
