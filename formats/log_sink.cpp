// Log sinks.
#include "formats/log_sink.h"

namespace tarvolin {

LogSink::~LogSink() = default;

void MemoryLog::Log(int lvl, const std::string& msg) {
  // With level 5, messages of levels 5 and below are kept and one of level 6 is dropped.
  if (level >= lvl) lines.push_back(msg);
}

bool MemoryLog::contains(const std::string& needle) const {
  for (const auto& l : lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace tarvolin
