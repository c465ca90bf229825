// File stream of the SEG-Y file objects. Reading: the descriptor itself, large blocks (trace
// samples) go straight into the caller's buffer and small ones (headers) through a small
// buffer; writing: a buffered stdio stream.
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
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  std::unique_ptr<SegyStream> s(new SegyStream());
  s->f_ = f;
  s->fd_ = fileno(f);
  s->writing_ = true;
  s->buffer_ = std::make_unique_for_overwrite<char[]>(kWriteBuffer);
  std::setvbuf(f, s->buffer_.get(), _IOFBF, kWriteBuffer);
  return s;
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
  if (pos < 0) return false;
  if (writing_) {
    if (!f_ || ::fseeko(f_, static_cast<off_t>(pos), SEEK_SET) != 0) return false;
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
  bool ok = !write_failed_;
  if (f_) {
    ok = std::fclose(f_) == 0 && ok;
    f_ = nullptr;
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
  buf_pos_ = buf_len_ = 0;
  return ok;
}

}  // namespace tarvolin
