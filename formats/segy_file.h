// The SEG-Y file object of the GUI program (stand-in until the SEG-Y model lands).
#pragma once

namespace tarvolin {

class TSEGYFile {
 public:
  virtual ~TSEGYFile() = default;
};

}  // namespace tarvolin
