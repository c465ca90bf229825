// The typed error of the GUI program's core: it carries the system's own message text,
// which the windows show as it stands.
#pragma once

#include <stdexcept>
#include <string>

namespace tarvolin {

class TarvolinError : public std::runtime_error {
 public:
  explicit TarvolinError(const std::string& msg) : std::runtime_error(msg) {}
};

// The conversion error of a strict integer parse (ends a run, like any other error).
class ConvertError : public TarvolinError {
 public:
  using TarvolinError::TarvolinError;
};

}  // namespace tarvolin
