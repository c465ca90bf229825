// The processing state: out-of-line members (TSEGYFile is complete here).
#include "processing/processing_state.h"

namespace tarvolin {

ProcessingState::ProcessingState() = default;
ProcessingState::~ProcessingState() = default;

}  // namespace tarvolin
