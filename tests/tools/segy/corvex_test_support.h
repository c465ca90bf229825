// Helpers of the Corvex tests: synthetic SEG-Y files, running Corvex in process and as a program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvex_test {

// Layout of a synthetic file. Trace t (0-based) gets record first_record + t / per_record,
// trace number 1 + t % per_record, sequence in reel t + 1, and samples value(t, k).
struct SynthSpec {
    int format = 3;
    int traces = 10;
    int samples = 20;
    int per_record = 5;
    int first_record = 1;
    int interval_us = 250;
    bool little_endian = false;
    bool header_samples = true;  // write the sample count into each trace header (114)
    std::function<double(int, int)> value = [](int t, int k) { return t * 100 + k; };
};

// The bytes of a synthetic SEG-Y file.
std::vector<unsigned char> make_segy(const SynthSpec& spec);

std::string temp_path(const std::string& stem);  // a fresh path under the test's temp folder
void write_file(const std::string& path, const std::vector<unsigned char>& bytes);
void write_text(const std::string& path, const std::string& text);
std::vector<unsigned char> read_file(const std::string& path);
bool file_exists(const std::string& path);

struct Result {
    int status = 0;
    std::string out;
    std::string err;
};

// Runs run_corvex in process; `input` is what "-" reads.
Result run_in_process(const std::vector<std::string>& args, const std::vector<unsigned char>& input = {});
// Runs the corvex executable through the shell; stdin from `stdin_path` when not empty.
// The status is the process's exit status (255 for -1).
Result run_program(const std::vector<std::string>& args, const std::string& stdin_path = "");

// Decoded sample helpers of a written file (big-endian).
std::int32_t be_int(const std::vector<unsigned char>& b, std::size_t at);
std::int16_t be_short(const std::vector<unsigned char>& b, std::size_t at);

// Number of non-empty lines equal to `line` in text.
int count_lines(const std::string& text, const std::string& line);

// Test fixture that makes input files and output paths and removes them afterwards.
class CorvexFiles : public ::testing::Test {
protected:
    std::string make_input(const SynthSpec& spec, const std::string& stem = "in.sgy");
    std::string path(const std::string& stem = "out.sgy");
    void TearDown() override;
    std::vector<std::string> paths;
};

std::string fixtures_dir();
std::string corvex_binary();

}  // namespace corvex_test
