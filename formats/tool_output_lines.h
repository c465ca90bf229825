// The lines a child tool writes, fed in pieces as its pipes deliver them.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace tarvolin {

// The lines a tool wrote, fed in pieces as they come: the last `keep` lines, and how many lines
// were a bare number (the byte count both tools print for each trace they write).
class ToolOutputLines {
 public:
  explicit ToolOutputLines(std::size_t keep = 200) : keep_(keep) {}
  void feed(const char* data, std::size_t n);
  // Ends a last line that has no line end.
  void finish();
  const std::deque<std::string>& last_lines() const { return lines_; }
  long long bare_count_lines() const { return counts_; }

 private:
  void end_line();
  std::size_t keep_;
  std::string partial_;
  std::deque<std::string> lines_;
  long long counts_ = 0;
};

}  // namespace tarvolin
