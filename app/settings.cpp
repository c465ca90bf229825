// Settings files of the program.
#include "app/settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "formats/text_numbers.h"

namespace fs = std::filesystem;

namespace tarvolin {

// Reads and writes the small CR LF text files that carry settings between runs, and creates the
// working folder's sub-folders. The path functions only build names; the readers and writers then
// open what they are given. Failures come back as an empty optional, false, a list or a text,
// depending on the function.
const std::array<const char*, 6> WORKING_SUBFOLDERS = {"DGT-MUT", "MAP", "REF", "BMP", "BND", "NAV"};

std::string initial_dir_file(const std::string& config_root) {
  return config_root + "/Tarvolin_LCL/Tarvolin_InitialDir.txt";
}

std::optional<std::string> read_initial_dir(const std::string& config_root) {
  std::ifstream in(initial_dir_file(config_root), std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);
  // The stream is binary, so getline leaves the CR of a CR LF ending in the text.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool write_initial_dir(const std::string& config_root, const std::string& dir) {
  const std::string path = initial_dir_file(config_root);
  // The error is not looked at here: without the folder the open below fails and reports it.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << dir << "\r\n";
  // Closing flushes the buffer, so the test after it also sees a write that failed late, as on a
  // full disk.
  out.close();
  return static_cast<bool>(out);
}

int create_working_subfolders(const std::string& workdir, std::vector<std::string>* failed) {
  int created = 0;
  for (const char* sub : WORKING_SUBFOLDERS) {
    const fs::path dir = fs::path(workdir) / sub;
    std::error_code ec;
    // create_directory also returns false for a folder that already exists; the is_directory test
    // below tells that case from a real failure.
    if (fs::create_directory(dir, ec))
      ++created;
    else if (failed && !fs::is_directory(dir, ec))
      failed->push_back(dir.string());
  }
  return created;
}

std::string defaults_file_path(const std::string& workdir, const std::string& config_root) {
  return (workdir.empty() ? config_root : workdir) + "/tarvolin_defaults.txt";
}

DefaultsRead read_defaults(const std::string& path) {
  DefaultsRead r;
  std::ifstream in(path, std::ios::binary);
  if (!in) return r;
  r.exists = true;
  std::string line;
  for (int i = 0; i < 10; ++i) {
    if (!std::getline(in, line)) {
      r.bad_lines.push_back(i + 1);
      continue;
    }
    r.values[i] = parse_int(line);
    if (!r.values[i]) r.bad_lines.push_back(i + 1);
  }
  return r;
}

std::string write_defaults(const std::string& path, const std::array<int, 10>& values,
                           const std::array<std::string, 4>& frame) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "Unable to create file \"" + path + "\": " + std::strerror(errno);
  for (int v : values) out << fmt_int(v) << "\r\n";
  for (const auto& t : frame) out << t << "\r\n";
  out.close();
  if (!out) return "Unable to write file \"" + path + "\"";
  return {};
}

}  // namespace tarvolin
