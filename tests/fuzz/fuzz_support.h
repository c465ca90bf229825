// What the fuzz targets share: a folder of the target's own under the temporary folder (TMPDIR;
// ctest points it into the build folder), removed when the target ends, and writing an input
// to a file for the readers that open paths.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzz_support {

class ScratchDir {
 public:
  ScratchDir() {
    std::error_code ec;
    std::string tmpl = (std::filesystem::temp_directory_path(ec) / "tarvolin_fuzz_XXXXXX").string();
    if (ec) tmpl = "/tmp/tarvolin_fuzz_XXXXXX";
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The target's folder; empty when none could be made.
inline const std::string& scratch_dir() {
  static const ScratchDir dir;
  return dir.path();
}

// A file name inside the target's folder.
inline std::string scratch_file(const std::string& name) { return scratch_dir() + "/" + name; }

// Writes `size` bytes to `path`; false when it cannot.
inline bool write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzz_support
