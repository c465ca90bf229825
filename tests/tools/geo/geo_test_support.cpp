// Program and oracle runners of the coordinate tests.
#include "tools/geo/geo_test_support.h"

#include <unistd.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/geo/programs.h"

namespace geo_test {

namespace {

// Runs the coordinate programs either by a direct call or through the shell, runs outside tools
// the same way, and turns their output into numbers. The shell runners write the input to a
// temporary file, redirect the streams to others, wait for the command, read the results back and
// delete the files. Those files live in a folder per process that goes away at exit. Quoting puts
// a word in single quotes, and a quote inside it closes them, adds an escaped quote and reopens
// them, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

// A file that cannot be opened reads as an empty string, so a command that wrote nothing and one
// that left no file look alike.
std::string read_all(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// The stream closes on return, so the text is complete on disk before a command opens it.
void write_file(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

namespace {

// std::system returns a wait status, not an exit code. A signal death or a failed start becomes
// -1000, which no exit code from 0 to 255 can equal.
int decode_status(int raw) {
  if (raw == -1) return -1000;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  return -1000;
}

}  // namespace

namespace {

// The test program's own folder under the temporary folder, removed when the program ends.
struct TempRoot {
  std::filesystem::path dir;
  // The process number in the name keeps test programs running side by side out of each other's
  // files.
  TempRoot() : dir(std::filesystem::temp_directory_path() / ("geo_test_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~TempRoot() {
    // With an error code remove_all reports failure without throwing, which matters inside a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

std::string temp_path(const std::string& stem) {
  // The atomic counter gives each call its own number, even from several threads. The folder is
  // created on the first call.
  static std::atomic<int> counter{0};
  static const TempRoot root;
  return (root.dir / (stem + "_" + std::to_string(counter++))).string();
}

RunResult run_in_process(const std::string& name, const std::vector<std::string>& args, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out, err;
  RunResult r;
  if (name == "quenby")
    r.status = geo::run_quenby(args, in, out, err);
  else if (name == "tolvane")
    r.status = geo::run_tolvane(args, in, out, err);
  else if (name == "anglet")
    r.status = geo::run_anglet(args, in, out, err);
  else if (name == "harlix")
    r.status = geo::run_harlix(args, in, out, err);
  else
    throw std::invalid_argument(name);
  r.out = out.str();
  r.err = err.str();
  return r;
}

RunResult run_executable(const std::string& name, const std::vector<std::string>& args, const std::string& input,
                         const std::string& env) {
  const std::string in = temp_path("in"), out = temp_path("out"), err = temp_path("err");
  write_file(in, input);
  // The environment prefix stays unquoted, since the shell would take a quoted 'TZ=UTC' for a
  // command name and not for an assignment.
  std::string cmd = env.empty() ? "" : env + " ";
  cmd += quote(std::string(TARVOLIN_BIN_DIR) + "/" + name);
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " < " + quote(in) + " > " + quote(out) + " 2> " + quote(err);
  RunResult r;
  // std::system waits for the command, so the output files are finished when they are read.
  r.status = decode_status(std::system(cmd.c_str()));
  r.out = read_all(out);
  r.err = read_all(err);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// The command goes to the shell as written, options and all, so a caller must quote any special
// characters itself.
std::string run_command(const std::string& command, const std::string& input) {
  const std::string in = temp_path("oracle_in"), out = temp_path("oracle_out");
  write_file(in, input);
  const std::string cmd = command + " < " + quote(in) + " > " + quote(out) + " 2>/dev/null";
  const int status = decode_status(std::system(cmd.c_str()));
  std::string text = read_all(out);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  // The check follows the cleanup, so a failed tool leaves no temporary files behind.
  if (status != 0) throw std::runtime_error("oracle failed: " + command);
  return text;
}

bool have_tool(const std::string& name) {
  return std::system(("command -v " + quote(name) + " > /dev/null 2>&1").c_str()) == 0;
}

// A row is kept for a line without numbers too, so row indexes match line indexes. Words are
// dropped inside a row, which shifts the columns: "12 abc 7" gives {12, 7}.
std::vector<std::vector<double>> numbers_of_lines(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<double> row;
    std::istringstream fields(line);
    std::string f;
    while (fields >> f) {
      char* end = nullptr;
      const double v = std::strtod(f.c_str(), &end);
      // The whole field must be used up by strtod, so 12N does not count as 12.
      if (end != f.c_str() && *end == '\0') row.push_back(v);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace geo_test
