// Text files written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once every write and the close succeeded. A failed save
// leaves the old file as it was and names the file in its error text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace tarvolin {

class TextFileSave {
 public:
  TextFileSave() = default;
  ~TextFileSave();  // an uncommitted file is discarded
  TextFileSave(const TextFileSave&) = delete;
  TextFileSave& operator=(const TextFileSave&) = delete;

  // Starts the file; an error text (empty on success).
  std::string open(const std::string& path);
  // Appends; a failed write is remembered and reported by commit().
  void write(std::string_view text);
  // Closes and renames over the target; an error text (empty on success).
  std::string commit();
  // Drops the temporary file; the target stays as it was.
  void discard();

 private:
  std::string path_, temp_;
  std::FILE* f_ = nullptr;
  bool failed_ = false;
};

// The whole file in one call.
std::string save_text_file(const std::string& path, std::string_view text);

// Reads a whole file; false when it cannot be opened or read.
bool read_text_file(const std::string& path, std::string& out);

}  // namespace tarvolin
