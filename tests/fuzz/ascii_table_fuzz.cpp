// libFuzzer target of the ASCII trace table: the input is the text; an accepted table is read
// column by column, including columns outside it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/ascii_table.h"
#include "formats/errors.h"
#include "formats/trace_state.h"

using namespace tarvolin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto st = std::make_unique<TraceState>();
  AsciiTable t;
  try {
    t = parse_ascii_table(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const TarvolinError&) {
    return 0;
  }
  if (t.values.size() != std::size_t(t.rows) * std::size_t(t.cols)) __builtin_trap();
  st->ASCII_TABLE = std::move(t.values);
  st->NUMROWASCII = t.rows;
  st->NUMCOLASCII = t.cols;
  for (int c = 0; c <= t.cols + 1 && c < 64; ++c) READ_ASCII(*st, c, 0, 0, st->TRACE);
  return 0;
}
