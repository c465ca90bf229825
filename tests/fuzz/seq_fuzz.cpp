// Fuzz target of the sequence-file loader: any bytes as a .SEQ document must load or fail with
// a message, never crash, hang on a count, or write outside the grid.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "processing/seq_file.h"
#include "processing/sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarvolin::ProcGrid grid;
  const std::string_view doc(reinterpret_cast<const char*>(data), size);
  if (tarvolin::load_seq_document(grid, doc).empty()) {
    // What loaded saves and loads back to the same cells.
    tarvolin::ProcGrid again;
    if (!tarvolin::load_seq_document(again, tarvolin::seq_document(grid)).empty()) __builtin_trap();
    for (int c = 0; c < tarvolin::ProcGrid::COLS; ++c)
      for (int r = 0; r < tarvolin::ProcGrid::ROWS; ++r)
        if (again.Cells(c, r) != grid.Cells(c, r)) __builtin_trap();
  }
  return 0;
}
