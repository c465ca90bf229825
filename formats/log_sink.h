// Where Log(level, message) goes: the log pane in the program, a recorder in the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarvolin {

class LogSink {
 public:
  virtual ~LogSink();
  // Appends MSG when the sink's level is at least LEVEL; never fails.
  virtual void Log(int level, const std::string& msg) = 0;
};

// A sink that behaves like the log pane (keeps the lines whose level is at most `level`) and
// remembers them in memory. Used by tests and by code that runs without a window.
class MemoryLog : public LogSink {
 public:
  explicit MemoryLog(int level = 5) : level(level) {}
  void Log(int lvl, const std::string& msg) override;
  // Appended whatever the level (the end-of-run summary).
  void append(const std::string& msg) { lines.push_back(msg); }
  bool contains(const std::string& needle) const;

  int level;
  std::vector<std::string> lines;
};

}  // namespace tarvolin
