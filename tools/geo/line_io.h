// Whole-line input and buffered output of the coordinate programs. A line keeps its line end
// ('\n', and a '\r' before it) when the input has one, so that echoing it reproduces the input.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace geo {

class OutputBuffer;

// Reads only what the input has at hand and waits for more only when nothing is left, so a
// line typed at a terminal is answered before the next one is typed.
class LineReader {
 public:
  explicit LineReader(std::istream& in) : in_(in), buf_(1 << 16) {}
  // Output written out before the reader waits for more input.
  void flush_before_waiting(OutputBuffer& out) { out_ = &out; }
  // The next line, however long, with its line end; false at the end of input.
  bool next(std::string& line);
  // Number of the line last returned (1 for the first).
  std::size_t line_number() const { return count_; }

 private:
  bool fill();
  std::istream& in_;
  OutputBuffer* out_ = nullptr;
  std::vector<char> buf_;
  std::size_t begin_ = 0, end_ = 0;
  std::size_t count_ = 0;
  bool eof_ = false;
};

// Collects output and writes it in large blocks (never per line); finish() at the end. Once a
// write fails (a full disk, a closed pipe, a file size limit) nothing more is written, and
// failed() tells the program to stop: what went out before stays.
class OutputBuffer {
 public:
  explicit OutputBuffer(std::ostream& out) : out_(out) { text_.reserve(1 << 17); }
  ~OutputBuffer() { flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  std::string& text() { return text_; }
  // Writes out what is collected once it is large.
  void maybe_flush() {
    if (text_.size() >= (1 << 16)) flush();
  }
  void flush();
  bool failed() const { return failed_; }
  // Writes out the rest and returns the program's status: `status`, or 2 with one message on
  // `err` when any write failed.
  int finish(std::ostream& err, int status);

 private:
  std::ostream& out_;
  std::string text_;
  bool failed_ = false;
};

// Names on `err` a line that does not read (after what `ob` holds, so the order stays).
void report_unreadable(OutputBuffer& ob, std::ostream& err, std::size_t line_number);

// The message of a program whose output could not be written.
inline constexpr const char* kCannotWriteOutput = " Cannot write the output\n";

}  // namespace geo
