// Folders that a test program makes under the temporary folder, removed when the program ends,
// so that no run leaves anything behind there.
#pragma once

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace test_support {

class TempFolders {
 public:
  ~TempFolders() {
    for (const auto& dir : dirs_) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  void add(const std::filesystem::path& dir) {
    std::lock_guard<std::mutex> lock(mutex_);
    dirs_.push_back(dir);
  }

 private:
  std::mutex mutex_;
  std::vector<std::filesystem::path> dirs_;
};

// Removes `dir` (and what it holds) when the test program ends; returns it.
inline const std::filesystem::path& remove_at_exit(const std::filesystem::path& dir) {
  static TempFolders folders;
  folders.add(dir);
  return dir;
}

}  // namespace test_support
