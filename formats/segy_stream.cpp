// File stream of the SEG-Y file objects, on the descriptor itself. Reading: large blocks (trace
// samples) go straight into the caller's buffer and small ones (headers) through a small
// buffer. Writing: through a large buffer of our own, so that the stream knows exactly how many
// bytes the system took when a write fails (a full disk, a file size limit).
#include "formats/segy_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tarvolin {

namespace {
constexpr std::size_t kWriteBuffer = 1 << 20;
constexpr std::size_t kReadBuffer = 4096;  // small reads are topped up to this much

// Reads up to N bytes, retrying after interruptions; the bytes actually read.
std::size_t read_fully(int fd, char* dst, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t r = ::read(fd, dst + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += std::size_t(r);
  }
  return done;
}

// Writes N bytes, retrying after interruptions and short writes; the bytes actually written.
std::size_t write_fully(int fd, const char* src, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, src + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += std::size_t(w);
  }
  return done;
}
}  // namespace

SegyStream::~SegyStream() { close(); }

std::unique_ptr<SegyStream> SegyStream::open_read(const std::string& path) {
  if (path.empty()) return nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || S_ISDIR(sb.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<SegyStream> s(new SegyStream());
  s->fd_ = fd;
  s->size_ = static_cast<long long>(sb.st_size);
  s->buffer_ = std::make_unique_for_overwrite<char[]>(kReadBuffer);
  return s;
}

std::unique_ptr<SegyStream> SegyStream::create(const std::string& path) {
  if (path.empty()) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::unique_ptr<SegyStream> s(new SegyStream());
  s->fd_ = fd;
  s->writing_ = true;
  s->buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
  return s;
}

bool SegyStream::flush() {
  if (!writing_ || fd_ < 0 || buf_len_ == 0) return !write_failed_;
  if (!write_failed_) {
    const std::size_t put = write_fully(fd_, buffer_.get(), buf_len_);
    stored_ += static_cast<long long>(put);
    // After the first failure nothing more is written: the file is a clean prefix of what the
    // caller wrote, and `stored` tells how much of it.
    if (put < buf_len_) write_failed_ = true;
  }
  buf_len_ = 0;
  return !write_failed_;
}

std::size_t SegyStream::fill_and_copy(char* dst, std::size_t n) {
  buf_pos_ = 0;
  buf_len_ = read_fully(fd_, buffer_.get(), kReadBuffer);
  const std::size_t k = std::min(n, buf_len_);
  std::memcpy(dst, buffer_.get(), k);
  buf_pos_ = k;
  return k;
}

std::size_t SegyStream::read(void* buf, std::size_t n) {
  if (writing_ || fd_ < 0 || n == 0) return 0;
  auto* dst = static_cast<char*>(buf);
  std::size_t done = std::min(n, buf_len_ - buf_pos_);
  std::memcpy(dst, buffer_.get() + buf_pos_, done);
  buf_pos_ += done;
  if (done < n) {
    const std::size_t rest = n - done;
    done += rest >= kReadBuffer ? read_fully(fd_, dst + done, rest) : fill_and_copy(dst + done, rest);
  }
  pos_ += static_cast<long long>(done);
  return done;
}

std::size_t SegyStream::write(const void* buf, std::size_t n) {
  if (!writing_ || fd_ < 0 || n == 0 || write_failed_) return 0;
  const auto* src = static_cast<const char*>(buf);
  if (buf_len_ + n > kWriteBuffer && !flush()) return 0;
  if (n >= kWriteBuffer) {
    const std::size_t put = write_fully(fd_, src, n);
    stored_ += static_cast<long long>(put);
    if (put < n) {
      write_failed_ = true;
      return 0;
    }
  } else {
    std::memcpy(buffer_.get() + buf_len_, src, n);
    buf_len_ += n;
  }
  pos_ += static_cast<long long>(n);
  if (pos_ > size_) size_ = pos_;
  return n;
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
  if (pos < 0) return false;
  if (writing_) {
    if (fd_ < 0 || !flush() || ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return false;
  } else {
    if (fd_ < 0) return false;
    // Within the buffer: just move in it.
    const long long buf_start = pos_ - static_cast<long long>(buf_pos_);
    if (pos >= buf_start && pos <= buf_start + static_cast<long long>(buf_len_)) {
      buf_pos_ = std::size_t(pos - buf_start);
    } else {
      if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return false;
      buf_pos_ = buf_len_ = 0;
    }
  }
  pos_ = pos;
  return true;
}

bool SegyStream::close() {
  bool ok = true;
  if (fd_ >= 0) {
    if (writing_) ok = flush();
    ok = ::close(fd_) == 0 && ok;
  }
  ok = ok && !write_failed_;
  fd_ = -1;
  buf_pos_ = buf_len_ = 0;
  return ok;
}

}  // namespace tarvolin
