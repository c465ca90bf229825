// The cells of the main window's file-header grid for the first record of the open Vesko
// input: 14 rows ("Field", "Value", "Comment" and one row per header field) by 3 columns.
#pragma once

#include <array>
#include <string>

namespace tarvolin {

class TraceState;

constexpr int FILE_HEADER_ROWS = 14;
constexpr int FILE_HEADER_COLS = 3;
using FileHeaderCells = std::array<std::array<std::string, FILE_HEADER_COLS>, FILE_HEADER_ROWS>;

// Writes the captions, field names and comments, and the values of rows 2-13 from FIRSTRECORD
// (extension ".d02"/".D02") or FIRST05RECORD (".D05" after upper-casing) of INFILENAME; with
// another extension the value column keeps what it had. Row 1's value is never written.
// Row 9 reads the code, " - ", S_R with 4 decimals and " Khz".
void fill_file_header_cells(const TraceState& st, FileHeaderCells& cells);

}  // namespace tarvolin
