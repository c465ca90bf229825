// Buffered file stream of the SEG-Y file objects.
#include "formats/segy_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarvolin {

namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

SegyStream::SegyStream(std::FILE* f, bool writing) : f_(f), fd_(fileno(f)), writing_(writing) {
  struct stat sb {};
  if (!writing_ && ::fstat(fd_, &sb) == 0) size_ = static_cast<long long>(sb.st_size);
  // A large buffer for long files; small files need no more than their size.
  std::size_t bytes = kBufferSize;
  if (!writing_) bytes = std::size_t(std::clamp<long long>(size_, 4096, static_cast<long long>(kBufferSize)));
  buffer_ = std::make_unique_for_overwrite<char[]>(bytes);
  std::setvbuf(f_, buffer_.get(), _IOFBF, bytes);
}

SegyStream::~SegyStream() { close(); }

std::unique_ptr<SegyStream> SegyStream::open_read(const std::string& path) {
  if (path.empty()) return nullptr;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  struct stat sb {};
  if (::fstat(fileno(f), &sb) != 0 || S_ISDIR(sb.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return std::unique_ptr<SegyStream>(new SegyStream(f, false));
}

std::unique_ptr<SegyStream> SegyStream::create(const std::string& path) {
  if (path.empty()) return nullptr;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  return std::unique_ptr<SegyStream>(new SegyStream(f, true));
}

std::size_t SegyStream::read(void* buf, std::size_t n) {
  if (!f_ || writing_ || n == 0) return 0;
  const std::size_t got = std::fread(buf, 1, n, f_);
  pos_ += static_cast<long long>(got);
  return got;
}

std::size_t SegyStream::write(const void* buf, std::size_t n) {
  if (!f_ || !writing_ || n == 0) return 0;
  const std::size_t put = std::fwrite(buf, 1, n, f_);
  if (put < n) write_failed_ = true;
  pos_ += static_cast<long long>(put);
  if (pos_ > size_) size_ = pos_;
  return put;
}

std::size_t SegyStream::read_at(long long offset, void* buf, std::size_t n) const {
  if (fd_ < 0 || offset < 0) return 0;
  std::size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + static_cast<long long>(done)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

bool SegyStream::seek(long long pos) {
  if (!f_ || pos < 0) return false;
  if (::fseeko(f_, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
  pos_ = pos;
  return true;
}

bool SegyStream::close() {
  if (!f_) return !write_failed_;
  const bool ok = std::fclose(f_) == 0 && !write_failed_;
  f_ = nullptr;
  fd_ = -1;
  return ok;
}

}  // namespace tarvolin
