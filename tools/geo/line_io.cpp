// Line reading and output buffering.
#include "tools/geo/line_io.h"

#include <algorithm>
#include <cstring>
#include <streambuf>

namespace geo {

// Hands out input line by line from a growing buffer and collects output for block writes. next()
// searches the bytes between begin_ and end_ and calls fill() when they hold no line end; fill()
// flushes the attached output only when it may have to wait. After a failed write the output
// buffer discards its text, and finish() turns that into status 2.
bool LineReader::fill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // The move above has freed what it could; a buffer still full holds part of one long line and
  // has to grow.
  if (end_ == buf_.size()) buf_.resize(buf_.size() * 2);
  std::streambuf* sb = in_.rdbuf();
  if (sb == nullptr) {
    eof_ = true;
    return false;
  }
  std::streamsize ready = sb->in_avail();
  if (ready <= 0) {
    // Nothing at hand: what was answered so far goes out before the wait.
    if (out_ != nullptr) out_->flush();
    // sgetc waits for input without consuming it.
    if (std::char_traits<char>::eq_int_type(sb->sgetc(), std::char_traits<char>::eof())) {
      eof_ = true;
      return false;
    }
    // in_avail may still report 0 although one character is now there.
    ready = std::max<std::streamsize>(sb->in_avail(), 1);
  }
  const auto room = static_cast<std::streamsize>(buf_.size() - end_);
  // Asking for no more than is ready keeps sgetn from waiting for a full buffer.
  const std::streamsize got = sb->sgetn(buf_.data() + end_, std::min(ready, room));
  if (got <= 0) {
    eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

bool LineReader::next(std::string& line) {
  std::size_t scanned = begin_;
  for (;;) {
    const void* nl = end_ > scanned ? std::memchr(buf_.data() + scanned, '\n', end_ - scanned) : nullptr;
    if (nl != nullptr) {
      const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(nl) - buf_.data()) + 1;
      line.assign(buf_.data() + begin_, stop - begin_);
      begin_ = stop;
      ++count_;
      return true;
    }
    const std::size_t offset = end_ - begin_;
    if (!fill()) {
      // Input left without a line end still counts as a line.
      if (end_ == begin_) return false;
      line.assign(buf_.data() + begin_, end_ - begin_);
      begin_ = end_;
      ++count_;
      return true;
    }
    // fill() may have moved the data, so the position is rebuilt from begin_; bytes already
    // searched are not searched again.
    scanned = begin_ + offset;
  }
}

void OutputBuffer::flush() {
  if (failed_) {
    text_.clear();
    return;
  }
  if (!text_.empty()) {
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }
  out_.flush();
  if (!out_) failed_ = true;
}

int OutputBuffer::finish(std::ostream& err, int status) {
  flush();
  if (!failed_) return status;
  err << kCannotWriteOutput;
  err.flush();
  return 2;
}

}  // namespace geo

namespace geo {

void report_unreadable(OutputBuffer& ob, std::ostream& err, std::size_t line_number) {
  ob.flush();
  err << " Cannot read line " << line_number << "\n";
}

}  // namespace geo
