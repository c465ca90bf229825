// The lines a child tool writes.
#include "formats/tool_output_lines.h"

#include <algorithm>

namespace tarvolin {

// Splits a byte stream into lines, holding an unfinished line in partial_ between calls, so finish
// must follow the last feed.
void ToolOutputLines::feed(const char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = data[i];
    if (c == '\n') {
      end_line();
    } else if (partial_.size() < 4096) {  // a line longer than that is kept cut
      partial_ += c;
    }
  }
}

void ToolOutputLines::finish() {
  if (!partial_.empty()) end_line();
}

void ToolOutputLines::end_line() {
  if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
  // all_of is true for an empty range; without the first test blank lines would count as numbers.
  const bool bare = !partial_.empty() && std::all_of(partial_.begin(), partial_.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
  if (bare) {
    ++counts_;
  } else {
    lines_.push_back(partial_);
    // One line is added per call, so one removal suffices.
    if (lines_.size() > keep_) lines_.pop_front();
  }
  partial_.clear();
}

}  // namespace tarvolin
