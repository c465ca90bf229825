// Differential fuzz target of Corvex's two trace loops: the input, as a regular file, goes
// through the streaming loop (mapped input, kernel copies, block conversions); the same bytes
// from a memory stream go through the general loop. Output file, texts and status must agree.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tools/segy/corvex.h"

namespace {

std::string read_all(const std::string& path) {
    std::string s;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
    }
    return s;
}

struct Run {
    int status;
    std::string out, err, file;
};

Run run(const std::vector<std::string>& args, std::FILE* in, const std::string& output) {
    char* out_text = nullptr;
    char* err_text = nullptr;
    std::size_t out_size = 0, err_size = 0;
    std::FILE* out = open_memstream(&out_text, &out_size);
    std::FILE* err = open_memstream(&err_text, &err_size);
    Run r;
    std::remove(output.c_str());
    r.status = corvex::run_corvex(args, in, out, err);
    std::fclose(out);
    std::fclose(err);
    r.out.assign(out_text, out_size);
    r.err.assign(err_text, err_size);
    std::free(out_text);
    std::free(err_text);
    r.file = read_all(output);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static const std::string& dir = fuzz_support::scratch_dir();
    if (dir.empty()) return 0;
    const std::string input = dir + "/in.sgy", streamed = dir + "/streamed.sgy", general = dir + "/general.sgy";
    // The first byte picks the options; the rest is the file.
    static const std::vector<std::vector<std::string>> option_sets = {
        {"-all"},
        {"-all", "-convert", "F"},
        {"-all", "-convert", "E"},
        {"-all", "-convert", "S"},
        {"-all", "-convert", "I"},
        {"-shot", "2", "5", "-trace", "1", "3"},
        {"-all", "-skip_ntraces", "2", "-only_ntraces", "5", "-convert", "F"},
        {"-all", "-samples_per_trace", "7"},
        {"-all", "-samples_per_trace", "9", "-convert", "E", "-no_header"},
    };
    const auto& options = option_sets[data[0] % option_sets.size()];
    const std::uint8_t* file = data + 1;
    const std::size_t file_size = size - 1;
    if (std::FILE* f = std::fopen(input.c_str(), "wb")) {
        if (file_size) std::fwrite(file, 1, file_size, f);
        std::fclose(f);
    } else {
        return 0;
    }

    std::vector<std::string> a = {"corvex", "-f", input, "-o", streamed};
    a.insert(a.end(), options.begin(), options.end());
    static std::FILE* no_input = std::fopen("/dev/null", "rb");
    const Run s = run(a, no_input, streamed);

    std::vector<std::uint8_t> copy(file, file + file_size);
    copy.push_back(0);  // fmemopen wants a buffer of at least one byte
    std::FILE* in = fmemopen(copy.data(), file_size ? file_size : 1, "rb");
    if (!in) return 0;
    if (file_size == 0) std::fgetc(in);  // an empty input
    std::vector<std::string> b = {"corvex", "-f", "-", "-o", general};
    b.insert(b.end(), options.begin(), options.end());
    const Run g = run(b, in, general);
    std::fclose(in);

    if (s.status != g.status || s.out != g.out || s.err != g.err || s.file != g.file) {
        std::fprintf(stderr, "the two loops differ: status %d/%d, out %zu/%zu, err %zu/%zu, file %zu/%zu\n", s.status,
                     g.status, s.out.size(), g.out.size(), s.err.size(), g.err.size(), s.file.size(), g.file.size());
        std::abort();
    }
    return 0;
}
