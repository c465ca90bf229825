// SEG-2 shot records: the file descriptor, the trace pointers, each trace's descriptor with
// its free-format strings and its data block, read one channel at a time into SIGNAL.
//
// OPEN_SEG2_IN checks the whole file before anything of the state changes: a refusal throws
// TarvolinError naming the file (and the trace) and leaves the old record, its channel values
// and the open file as they were. After a successful open READ_SEG2_TRACE cannot fail.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/limits.h"
#include "formats/trace_state.h"

namespace tarvolin {

constexpr int SEG2_MAX_SAMPLES = 32766;

// The SEG-2 reader's state; lives in TraceState::seg2.
struct Seg2State {
  FileHandle SEG2INFILEHANDLE;
  bool BE = false;  // true: the file is little-endian (its second byte is ':')
  std::uint16_t REVNUM = 0;
  std::uint16_t M = 0;  // bytes of the trace pointer sub-block
  int TOTAL_TRACES = 0;
  std::string TERMINATORE_DI_STRINGA;
  std::array<std::uint8_t, 33> FDB_BUFFER{};
  std::array<std::uint32_t, MAXTRACE + 1> PUNTA_A_TRACCIA{};  // 1..TOTAL_TRACES
  // The current trace's descriptor block followed by the part of its data block its samples
  // use; sized from the checked sizes of that trace.
  std::vector<std::uint8_t> BUFFER_TRACCIA;
  int TRACE_DESCRIPTOR_SIZE = 0;
  std::uint32_t DATA_BLOCK_SIZE = 0;
  int SAMPLES_PER_TRACE = 0;
  int CHANNEL_NUMBER = 1;
  double DELAY = 0.0;
  double SAMPLE_INTERVAL = 0.000125;
  double SWEEP_LENGTH = 0.0;
  std::array<int, MAXTRACE + 1> TABLABEL{};
  // Per channel, as read: samples, sweep length (s) and delay (s).
  std::array<int, MAXTRACE + 1> TRACE_SAMPLES{};
  std::array<double, MAXTRACE + 1> TRACE_SWEEP{};
  std::array<double, MAXTRACE + 1> TRACE_DELAY{};

  // The checked blocks of the open file, one per trace (descriptor + used data bytes), and
  // each trace's data format code.
  std::vector<std::vector<std::uint8_t>> blocks;
  std::array<int, MAXTRACE + 1> codes{};
};

// Bytes of the data block that `samples` samples of format `code` (1..5) need.
std::uint64_t seg2_data_bytes(int code, std::uint64_t samples);

// Opens FILENAME: checks the file descriptor (block id 3A55 in the declared order, 1..72
// traces, a pointer sub-block of at least 4 bytes per trace) and every trace (pointer,
// id 4422, descriptor of at least 32 bytes, data block inside the file and large enough,
// at most 32,766 samples, format code 1..5), and reads their blocks. Then sets BE, REVNUM,
// M, TOTAL_TRACES, the terminator, FDB_BUFFER, the pointers, and resets CHANNEL_NUMBER 1,
// DELAY 0 and SAMPLE_INTERVAL 0.000125. Throws TarvolinError, changing nothing, on a refusal.
void OPEN_SEG2_IN(TraceState& st, const std::string& FILENAME);

// Converts trace TRACENUMBER (1..TOTAL_TRACES) into column TRACENUMBER of SIGNAL (samples
// from index 1; the column is zeroed past the trace and at index 0) and sets the descriptor
// sizes, SAMPLES_PER_TRACE, TABLABEL (the channel number, else TRACENUMBER), CHANNEL_NUMBER,
// DELAY, SAMPLE_INTERVAL and SWEEP_LENGTH. A number outside the open traces reads nothing.
void READ_SEG2_TRACE(TraceState& st, int TRACENUMBER);

void CLOSE_SEG2_IN(TraceState& st);

}  // namespace tarvolin
