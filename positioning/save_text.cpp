// Whole-or-nothing text files.
#include "positioning/save_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tarvolin {

TextFileSave::~TextFileSave() { discard(); }

std::string TextFileSave::open(const std::string& path) {
  // An object may be opened again; a save still in progress is dropped first, so its handle and
  // temporary file do not linger.
  discard();
  path_ = path;
  temp_ = path + ".saving";
  failed_ = false;
  // Binary mode, so the CR LF pairs callers put in the text are not translated.
  f_ = std::fopen(temp_.c_str(), "wb");
  if (!f_) return "Unable to create file \"" + path + "\": " + std::strerror(errno);
  return {};
}

void TextFileSave::write(std::string_view text) {
  if (!f_ || failed_ || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) failed_ = true;
}

std::string TextFileSave::commit() {
  if (!f_) return "Unable to write file \"" + path_ + "\"";
  errno = 0;
  const bool flushed = std::fflush(f_) == 0;
  // Read before fclose, which may change errno. If it is still zero, as when an earlier write
  // failed, the message falls back to EIO.
  const int err = errno;
  const bool closed = std::fclose(f_) == 0;
  // fclose ends the stream even when it fails, so the pointer is cleared at once and the
  // destructor does not close it again.
  f_ = nullptr;
  if (failed_ || !flushed || !closed) {
    std::remove(temp_.c_str());
    return "Unable to write file \"" + path_ + "\": " + std::strerror(err ? err : EIO);
  }
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    // Kept before remove, which may set errno itself.
    const int e = errno;
    std::remove(temp_.c_str());
    return "Unable to write file \"" + path_ + "\": " + std::strerror(e);
  }
  return {};
}

void TextFileSave::discard() {
  if (!f_) return;
  std::fclose(f_);
  f_ = nullptr;
  std::remove(temp_.c_str());
}

std::string save_text_file(const std::string& path, std::string_view text) {
  TextFileSave s;
  std::string err = s.open(path);
  if (!err.empty()) return err;
  s.write(text);
  return s.commit();
}

bool read_text_file(const std::string& path, std::string& out) {
  out.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Sized once for a regular file; anything else grows as it is read.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    const auto size = std::filesystem::file_size(path, ec);
    // The size is only a hint for the reservation; the loop below reads to the end whatever it
    // says.
    if (!ec && size < (std::uintmax_t(1) << 32)) out.reserve(std::size_t(size));
  }
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // Must be asked before fclose, after which the stream is gone. On a read error out keeps the
  // part already read, so callers have to test the result.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace tarvolin
