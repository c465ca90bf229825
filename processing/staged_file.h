// A batch output written under a temporary name beside its final path and renamed over that
// path only once it is complete: a batch that fails or stops half way leaves an existing file
// as it was. Every write, the flush and the close are checked.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvolin {

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();  // an uncommitted temporary is removed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates a fresh temporary in the final path's folder; false with error() set.
  bool open(const std::string& final_path);
  // Appends the bytes; false with error() set when they could not all be written.
  bool write(std::string_view bytes);
  // Flushes and closes the temporary and renames it over the final path; false with error()
  // set (the temporary is removed, the final path untouched).
  bool commit();
  // Closes and removes the temporary.
  void discard();

  bool is_open() const { return f_ != nullptr; }
  const std::string& final_path() const { return final_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& what, int err);
  std::FILE* f_ = nullptr;
  std::string final_, temp_, error_;
};

}  // namespace tarvolin
