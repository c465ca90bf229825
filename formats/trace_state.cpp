// The shared state: construction and destruction (out of line so that the SEG-Y file
// object and the SEG-2 reader's state are complete types where they are made and destroyed).
#include "formats/trace_state.h"

#include "formats/seg2.h"
#include "formats/segy_file.h"

namespace tarvolin {

TraceState::TraceState() : seg2_store_(std::make_unique<Seg2State>()), seg2(*seg2_store_) {}
TraceState::~TraceState() = default;

}  // namespace tarvolin
