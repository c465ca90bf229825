// The shared state: construction and destruction (out of line so that the SEG-Y file
// object is a complete type where it is destroyed).
#include "formats/trace_state.h"

#include "formats/segy_file.h"

namespace tarvolin {

TraceState::TraceState() = default;
TraceState::~TraceState() = default;

}  // namespace tarvolin
