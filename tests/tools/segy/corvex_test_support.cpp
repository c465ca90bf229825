// Helpers of the Corvex tests.
#include "tools/segy/corvex_test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/segy/corvex.h"
#include "tools/segy/segy_lib.h"

namespace corvex_test {

using namespace segytools;

// Builds the file in big-endian order: the 3600 header bytes, then a 240-byte header and the
// samples for each trace. A little-endian spec has each finished part turned over before it is
// stored. The default spec gives 3600 + 10 * (240 + 20 * 2) = 6400 bytes.
std::vector<unsigned char> make_segy(const SynthSpec& spec) {
    std::vector<unsigned char> bytes(3600, 0);
    for (int i = 0; i < 3200; ++i) bytes[static_cast<std::size_t>(i)] = 0x40;  // EBCDIC blanks
    const std::string card1 = "C 1 SYNTHETIC TEST FILE";
    for (std::size_t i = 0; i < card1.size(); ++i)
        bytes[i] = static_cast<unsigned char>(ascii2ebcdic[static_cast<unsigned char>(card1[i])]);
    unsigned char* h = bytes.data();
    set_int(7, h + 3204);
    set_int(3, h + 3208);
    set_short(spec.per_record, h + 3212);
    set_short(spec.interval_us, h + 3216);
    set_short(spec.samples, h + 3220);
    set_short(spec.format, h + 3224);
    set_short(2, h + 3254);
    set_short(0x5A5A, h + 3500);  // a byte pattern beyond the named fields
    const int bps = bytes_per_sample(spec.format);
    // set_val takes the sample format from a record's binary header, so this record carries the
    // format code. It stays big-endian for little-endian specs too, and the sample bytes are
    // reversed afterwards.
    segy_record codec;
    set_short(spec.format, codec.header() + 3224);
    // Done after the last header field is set, because the setters above write big-endian. The
    // flip works on a record, hence the copy in and out.
    if (spec.little_endian) {
        segy_record flip;
        std::copy(bytes.begin(), bytes.end(), flip.header());
        flip_header_endianess(flip, true);
        std::copy(flip.header(), flip.header() + 3600, bytes.begin());
    }
    for (int t = 0; t < spec.traces; ++t) {
        std::vector<unsigned char> th(240, 0);
        set_int(t + 1, th.data() + 0);
        set_int(t + 1, th.data() + 4);
        // With 5 traces per record, t = 7 lands in record 1 + 7 / 5 = 2 as trace 1 + 7 % 5 = 3.
        // per_record must not be 0.
        set_int(spec.first_record + t / spec.per_record, th.data() + 8);
        set_int(1 + t % spec.per_record, th.data() + 12);
        set_short(1, th.data() + 28);
        // When this is off, the field stays 0 and the sample count stands in the binary header
        // alone.
        if (spec.header_samples) set_short(spec.samples, th.data() + 114);
        set_short(spec.interval_us, th.data() + 116);
        std::vector<unsigned char> data(static_cast<std::size_t>(spec.samples * bps), 0);
        for (int k = 0; k < spec.samples; ++k) set_val(spec.value(t, k), codec, data.data(), static_cast<std::size_t>(k));
        if (spec.little_endian) {
            segy_record flip;
            std::copy(th.begin(), th.end(), flip.trace_header());
            flip_trace_header_endianess(flip, true);
            std::copy(flip.trace_header(), flip.trace_header() + 240, th.begin());
            // Must follow the set_val loop, which leaves big-endian samples.
            reverse_words(data.data(), static_cast<std::size_t>(spec.samples), bps);
        }
        bytes.insert(bytes.end(), th.begin(), th.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

// The process id keeps parallel test programs apart and the counter keeps calls apart, so the same
// stem gives a new path on every call. Callers must keep the returned string. An empty TMPDIR
// counts as unset.
std::string temp_path(const std::string& stem) {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("TMPDIR");
    std::string dir = base && *base ? base : "/tmp";
    return dir + "/corvex_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + stem;
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both.
    if (!f) throw std::runtime_error("cannot write " + path);
}

void write_text(const std::string& path, const std::string& text) {
    write_file(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

namespace {
std::string slurp(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

// Inside single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}
}  // namespace

// Puts the program name in front of the arguments, as argv has it, and catches both output streams
// in temporary files.
Result run_in_process(const std::vector<std::string>& args, const std::vector<unsigned char>& input) {
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (!in || !out || !err) throw std::runtime_error("tmpfile");
    if (!input.empty()) std::fwrite(input.data(), 1, input.size(), in);
    // Reading must start at the first input byte, and C requires a reposition between writing and
    // reading one stream.
    std::rewind(in);
    std::vector<std::string> full{"corvex"};
    full.insert(full.end(), args.begin(), args.end());
    Result r;
    r.status = corvex::run_corvex(full, in, out, err);
    std::fflush(out);
    std::fflush(err);
    r.out = slurp(out);
    r.err = slurp(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return r;
}

Result run_program(const std::vector<std::string>& args, const std::string& stdin_path) {
    const std::string out_path = temp_path("stdout");
    const std::string err_path = temp_path("stderr");
    std::string cmd = shell_quote(corvex_binary());
    for (const std::string& a : args) cmd += " " + shell_quote(a);
    // Without an input file the program sees end of file at once and does not wait on the test's
    // own stdin.
    cmd += " <" + shell_quote(stdin_path.empty() ? "/dev/null" : stdin_path);
    cmd += " >" + shell_quote(out_path) + " 2>" + shell_quote(err_path);
    const int raw = std::system(cmd.c_str());
    Result r;
    // Exit statuses end at 255, so 1000 plus the signal number cannot be mistaken for one: signal
    // 11 gives 1011.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    const auto o = read_file(out_path);
    const auto e = read_file(err_path);
    r.out.assign(o.begin(), o.end());
    r.err.assign(e.begin(), e.end());
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    return r;
}

std::int32_t be_int(const std::vector<unsigned char>& b, std::size_t at) { return get_int(b.data() + at); }
std::int16_t be_short(const std::vector<unsigned char>& b, std::size_t at) { return get_short(b.data() + at); }

int count_lines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l))
        if (l == line) ++n;
    return n;
}

// The path is recorded before the file is written, so TearDown also removes a file whose writing
// threw halfway.
std::string CorvexFiles::make_input(const SynthSpec& spec, const std::string& stem) {
    const std::string p = path(stem);
    write_file(p, make_segy(spec));
    return p;
}

std::string CorvexFiles::path(const std::string& stem) {
    paths.push_back(temp_path(stem));
    return paths.back();
}

// Results are ignored because a test may ask for a path and not create the file.
void CorvexFiles::TearDown() {
    for (const std::string& p : paths) std::remove(p.c_str());
}

// A non-empty environment variable wins over the directory fixed at build time by the macro of the
// same name.
std::string fixtures_dir() {
    const char* env = std::getenv("TARVOLIN_FIXTURES");
    return std::string(env && *env ? env : TARVOLIN_FIXTURES) + "/segy";
}

std::string corvex_binary() {
    const char* env = std::getenv("TARVOLIN_BIN_DIR");
    return std::string(env && *env ? env : TARVOLIN_BIN_DIR) + "/corvex";
}

}  // namespace corvex_test
