// Batch outputs under a temporary name, renamed when complete.
#include "processing/staged_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "formats/text_numbers.h"

namespace tarvolin {

namespace {
// Collects output in a temporary file beside the target and puts it in place with a rename as the
// last step. The order is open, any number of writes, then commit; discard, which the destructor
// also runs, removes what was not committed. f_ and temp_ carry the state: an empty temp_ means
// there is no file left to remove.
constexpr std::size_t kBufferBytes = 1 << 16;
}

StagedFile::~StagedFile() { discard(); }

bool StagedFile::fail(const std::string& what, int err) {
  error_ = what + " \"" + final_ + "\"" + (err ? std::string(": ") + std::strerror(err) : std::string()) + ".";
  return false;
}

bool StagedFile::open(const std::string& final_path) {
  discard();
  final_ = final_path;
  error_.clear();
  // "x": the temporary is always a file of our own, never one that happens to exist.
  for (int n = 0; n < 1000; ++n) {
    temp_ = final_ + "." + fmt_int(n) + ".tmp";
    errno = 0;
    f_ = std::fopen(temp_.c_str(), "wbx");
    if (f_) {
      std::setvbuf(f_, nullptr, _IOFBF, kBufferBytes);
      return true;
    }
    if (errno != EEXIST) break;
  }
  const int err = errno;
  // After EEXIST the name belongs to a file made elsewhere; clearing it keeps a later discard from
  // deleting that file.
  temp_.clear();
  return fail("Cannot create", err);
}

bool StagedFile::write(std::string_view bytes) {
  if (!f_) return fail("Cannot write", 0);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) return fail("Cannot write", errno);
  return true;
}

bool StagedFile::commit() {
  if (!f_) return fail("Cannot write", 0);
  errno = 0;
  const bool flushed = std::fflush(f_) == 0 && !std::ferror(f_);
  const int flush_err = errno;
  const bool closed = std::fclose(f_) == 0;
  const int close_err = errno;
  // fclose ends the stream even when it fails, so discard must not see this pointer and close it
  // again.
  f_ = nullptr;
  if (!flushed || !closed) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
    // The flush runs first, so its error is the one reported when both steps fail.
    return fail("Cannot write", flushed ? close_err : flush_err);
  }
  std::error_code ec;
  std::filesystem::rename(temp_, final_, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    temp_.clear();
    return fail("Cannot replace", ec.value());
  }
  temp_.clear();
  return true;
}

void StagedFile::discard() {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    temp_.clear();
  }
}

}  // namespace tarvolin
