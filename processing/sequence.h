// The processing sequence: the module codes (MODTYPE) with their keywords, the sequence grid
// ProcGrid (8 columns of text cells by 50 rows, row 0 the header) and the parsers of its
// cells (strict integers, lenient reals, exact flag words).
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "formats/limits.h"

namespace tarvolin {

// The module codes; the enumerator names are the keywords written into the grid.
enum class MODTYPE : int {
  RESM = 0, LING, AGCM, TVGM, FLTM, DECM, NORM, DBAS, DERV, GRAD, TMXM, BTRM, RNFM, FFTM, MUTM,
  SNIM, ATTM, STAM, STTM, HBFM, WSYM, ASTM, ACFM, SPFM, SWELL, RCCM, WSEG, RSEG, SCAN, FFTF,
  POSM, ABSM, WASCII, WVSK2, DECHIRPM
};
constexpr int MODTYPE_COUNT = 35;

// Whether a row holding a keyword does anything when the sequence runs.
enum class ModuleRuns { Yes, No, ParsesOnly };

// The keyword of a code ("RESM"), empty for a value outside 0..34.
std::string_view modtype_keyword(MODTYPE m);
// The code of a keyword, compared exactly (upper case); nullopt for any other text.
std::optional<MODTYPE> modtype_from_keyword(std::string_view keyword);
ModuleRuns modtype_runs(MODTYPE m);

// The sequence grid: 8 columns (item number, module keyword, p1..p6) by 50 rows, row 0 the
// header. The sequence is the run of rows 1, 2, ... down to the first empty keyword cell.
class ProcGrid {
 public:
  static constexpr int COLS = 8;
  static constexpr int ROWS = 50;
  static constexpr int COL_ITEM = 0;
  static constexpr int COL_MODULE = 1;

  // The grid of a new editor window: the header row written, item rows empty.
  ProcGrid();

  int ColCount() const { return COLS; }
  int RowCount() const { return ROWS; }

  // Cell text; a cell outside the grid reads as empty and writing one is ignored.
  const std::string& Cells(int col, int row) const;
  void SetCell(int col, int row, std::string text);

  // Writes the header texts "#", "Module", "p1".."p6" into row 0.
  void write_header();
  // CLR ALL: empties every cell, the header row included.
  void clear_all();
  // Fills item row `row` from its first cells on (item number, keyword, p1, ...); cells
  // after the given ones are emptied.
  void set_row(int row, std::initializer_list<std::string_view> cells);

  // LASTROW: the number of rows in the leading run of rows with a non-empty keyword cell.
  int LASTROW() const;

 private:
  std::array<std::array<std::string, COLS>, ROWS> cells_{};
};

// --- Cell parsers -----------------------------------------------------------------------------
// Integer cell, parsed strictly: anything but a decimal integer (an empty cell included) throws
// ConvertError with the standard message ("\"abc\" is an invalid integer").
int cell_integer(const ProcGrid& g, int col, int row);
// The same parse of any text (the editor's fields).
int strict_integer(std::string_view text);
// Real cell, parsed leniently: text that is not a number reads as 0.
double cell_real(const ProcGrid& g, int col, int row);
// Flag word: true only when the cell equals `word` exactly.
bool cell_flag(const ProcGrid& g, int col, int row, std::string_view word);

// The standard message of a failed strict integer conversion.
std::string invalid_integer_message(std::string_view text);

}  // namespace tarvolin
