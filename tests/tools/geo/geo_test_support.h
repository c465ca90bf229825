// Helpers of the coordinate tests: running a program in process or as its executable, and
// running an outside oracle command over generated input.
#pragma once

#include <string>
#include <vector>

namespace geo_test {

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs program `name` (quenby, tolvane, anglet, harlix) in process.
RunResult run_in_process(const std::string& name, const std::vector<std::string>& args, const std::string& input);

// Runs the built executable `name` with its standard input from `input`. `env` is prefixed to
// the command line (for example "TZ=UTC").
RunResult run_executable(const std::string& name, const std::vector<std::string>& args, const std::string& input,
                         const std::string& env = "");

// Runs a shell command (an oracle tool) with `input` on its standard input; returns its output.
std::string run_command(const std::string& command, const std::string& input);

// Whether an oracle tool is on PATH.
bool have_tool(const std::string& name);

// The numbers of each output line (white-space separated fields that read as numbers).
std::vector<std::vector<double>> numbers_of_lines(const std::string& text);

// Writes `text` to the file at `path`.
void write_file(const std::string& path, const std::string& text);

// A fresh file name under the test's temporary folder.
std::string temp_path(const std::string& stem);

}  // namespace geo_test
