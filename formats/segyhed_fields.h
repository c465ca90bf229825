// The fields of the trace-header mirror SEGYHED as one table: the member and the trace-header
// key it mirrors, in SEG-Y order. READ_SEGY fills the mirror through it and the header view
// lists it.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "formats/limits.h"

namespace tarvolin {

class TSEGYTraceHeader;

struct SegyhedField {
  std::variant<std::int32_t SEGYHED::*, std::int16_t SEGYHED::*, std::uint16_t SEGYHED::*> member;
  std::string_view key;  // the TSEGYTraceHeader field it mirrors
};

constexpr int SEGYHED_FIELD_COUNT = 71;
extern const SegyhedField SEGYHED_FIELDS[SEGYHED_FIELD_COUNT];

// The value of field k (0..70) of h.
long long segyhed_value(const SEGYHED& h, int k);

// Every field of `out` from the trace header's bytes, each as its own type; the unassigned bytes
// are left alone. The field offsets come from the header's table, looked up once.
void fill_segyhed(const TSEGYTraceHeader& th, SEGYHED& out);

}  // namespace tarvolin
