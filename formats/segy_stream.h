// The byte stream under a SEG-Y file object: a buffered file opened for reading or created
// for writing, with sequential reads and writes, forward skips and absolute positioning.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace tarvolin {

class SegyStream {
 public:
  ~SegyStream();
  SegyStream(const SegyStream&) = delete;
  SegyStream& operator=(const SegyStream&) = delete;

  // nullptr when the file cannot be opened / created (an existing file is truncated).
  static std::unique_ptr<SegyStream> open_read(const std::string& path);
  static std::unique_ptr<SegyStream> create(const std::string& path);

  // Bytes actually transferred (fewer at the end of the file or on an error). A write that
  // fails leaves the stream failed: later writes write nothing.
  std::size_t read(void* buf, std::size_t n);
  std::size_t write(const void* buf, std::size_t n);
  // Writing: bytes the system has taken so far (after a failure, the file's length).
  long long stored() const { return stored_; }
  bool writing() const { return writing_; }
  // Reads N bytes at absolute OFFSET without moving the stream position.
  std::size_t read_at(long long offset, void* buf, std::size_t n) const;
  bool seek(long long pos);
  long long position() const { return pos_; }
  long long size() const { return size_; }
  int fd() const { return fd_; }
  // Flushes and closes; false when buffered data could not be written.
  bool close();

 private:
  SegyStream() = default;
  std::size_t fill_and_copy(char* dst, std::size_t n);
  bool flush();

  int fd_ = -1;
  bool writing_ = false;
  bool write_failed_ = false;
  long long stored_ = 0;
  long long pos_ = 0;
  long long size_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t buf_pos_ = 0, buf_len_ = 0;
};

}  // namespace tarvolin
