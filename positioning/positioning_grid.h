// The positioning grid as a model: one column of position texts with a header row, the fix
// counter NAVCELL, the "Fix every (shots)" interval and "Position from SEGY"; the fix recorder
// WRITE_FIX and the grid commands CLEAN_FIX_CELLS and CLEAR. The window shows it through a
// view; the run, the navigation files and the open flow change it only here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

class TraceState;

class NavigationGrid {
 public:
  static constexpr int INITIAL_ROWS = 10000;
  static constexpr const char* HEADER = "Navigation String";

  NavigationGrid() { cells_.resize(INITIAL_ROWS); }

  int RowCount() const { return int(cells_.size()); }
  int ColCount() const { return 1; }
  // Row 0 is the header. A row that does not exist reads as an empty text.
  const std::string& Cells(int row) const;
  // Writes a cell, in the room its old text had; false (nothing written) for a row that does
  // not exist.
  bool SetCell(int row, std::string_view text);
  void SetRowCount(int rows);

  // Empties every cell, the header included; the row count stays.
  void CLEAN_FIX_CELLS();
  // CLEAR: removes every row and then sizes the grid for `rows` rows, all empty.
  void clear_rows(int rows);
  // The shot dialog's sizing: `rows` rows and the header "Navigation String".
  void size_for_shots(int rows);
  // Replaces every row at once (row 0 included) with one change notice: the import fills
  // tens of thousands of rows.
  void replace_rows(std::vector<std::string> rows);

  // Called after every change of cells or rows: the view refreshes.
  std::function<void()> changed;
  // Called after a single cell changed.
  std::function<void(int row)> cell_changed;

 private:
  void notify() const {
    if (changed) changed();
  }
  std::vector<std::string> cells_;
};

struct PositioningState {
  NavigationGrid grid;
  int NAVCELL = 0;           // last row filled by the fix recorder
  int HdrSelect = 5;         // "Fix every (shots)", 1..100000
  bool Keep_NAV_BOX = true;  // "Position from SEGY"
  bool NAVFilecheck = false; // "NAV file OK": the grid holds an imported navigation file
  std::string fix_text;      // the fix recorder's SEG-Y text, kept for its room
  void set_fix_every(int v) { HdrSelect = v < 1 ? 1 : (v > 100000 ? 100000 : v); }
};

// Records a fix for shot SCOPPIO when it is due: a multiple of HdrSelect, the first shot of
// the range (st.shots.StartShot) or the last shot the run processes (EndShot - 1). NAVCELL
// advances for every due shot; the row gets the position text of the last Vesko record
// (.D02, .D05) or of the SEG-Y shot (.SEG, .SGY with "Position from SEGY"); other inputs leave
// the row as it was. A fix beyond the grid's last row grows the grid.
void WRITE_FIX(PositioningState& pos, const TraceState& st, int SCOPPIO);

// The position text of a SEG-Y shot, PINGSTR, YEARSTR, DAYSTR, HSTR, MSTR, SSTR, LATSTR and
// LONSTR joined by single blanks, written over `out` in the room it already has.
void put_segy_position_text(const TraceState& st, std::string& out);

}  // namespace tarvolin
