// The positioning grid model and the fix recorder.
#include "positioning/positioning_grid.h"

#include <algorithm>
#include <cstring>

#include "formats/input_files.h"
#include "formats/trace_state.h"

namespace tarvolin {

namespace {
// Cells returns a reference, so the empty answer needs an object that outlives the call.
const std::string kEmpty;
}

const std::string& NavigationGrid::Cells(int row) const {
  if (row < 0 || row >= RowCount()) return kEmpty;
  return cells_[std::size_t(row)];
}

bool NavigationGrid::SetCell(int row, std::string_view text) {
  if (row < 0 || row >= RowCount()) return false;
  cells_[std::size_t(row)].assign(text);
  // A single cell raises only this notice, not changed, so a listener that needs both kinds of
  // change must set both.
  if (cell_changed) cell_changed(row);
  return true;
}

void NavigationGrid::SetRowCount(int rows) {
  // At least one row always remains, which size_for_shots relies on when it writes row 0. Rows
  // that survive the resize keep their texts.
  cells_.resize(std::size_t(std::max(1, rows)));
  notify();
}

void NavigationGrid::CLEAN_FIX_CELLS() {
  for (auto& c : cells_) c.clear();
  notify();
}

void NavigationGrid::clear_rows(int rows) {
  // resize alone would keep the old texts, so the rows are dropped first.
  cells_.clear();
  cells_.resize(std::size_t(std::max(1, rows)));
  notify();
}

void NavigationGrid::size_for_shots(int rows) {
  cells_.resize(std::size_t(std::max(1, rows)));
  cells_[0] = HEADER;
  notify();
}

void NavigationGrid::replace_rows(std::vector<std::string> rows) {
  if (rows.empty()) rows.resize(1);
  cells_ = std::move(rows);
  notify();
}

void put_segy_position_text(const TraceState& st, std::string& out) {
  const std::string* const parts[] = {&st.PINGSTR, &st.YEARSTR, &st.DAYSTR, &st.HSTR,
                                      &st.MSTR,    &st.SSTR,    &st.LATSTR, &st.LONSTR};
  // The seven blanks between the eight parts; n must match exactly what the loop below writes.
  std::size_t n = 7;
  for (const std::string* t : parts) n += t->size();
  // Sized once, then filled in place: a run stores one such text per shot.
  out.resize(n);
  char* p = out.data();
  for (const std::string* t : parts) {
    if (t != parts[0]) *p++ = ' ';
    std::memcpy(p, t->data(), t->size());
    p += t->size();
  }
}

void WRITE_FIX(PositioningState& pos, const TraceState& st, int SCOPPIO) {
  const int every = std::max(1, pos.HdrSelect);
  // With an interval of 5, StartShot 3 and EndShot 13, the fixes fall on shots 3, 5, 10 and 12.
  const bool due = SCOPPIO % every == 0 || SCOPPIO == st.shots.StartShot || SCOPPIO == st.shots.EndShot - 1;
  if (!due) return;
  ++pos.NAVCELL;
  const InputKind kind = current_input_kind(st);
  // Only a view into st or pos.fix_text; SetCell makes the copy that the grid keeps.
  std::string_view text;
  switch (kind) {
    case InputKind::Vesko20:
      text = st.SSIG.POSITION.view();
      break;
    case InputKind::Vesko05:
      text = st.S05SIG.POSITION.view();
      break;
    case InputKind::Segy:
      if (!pos.Keep_NAV_BOX) return;
      put_segy_position_text(st, pos.fix_text);
      text = pos.fix_text;
      break;
    default:
      return;
  }
  // Rows 1..NAVCELL stay the recorded fixes: the grid grows when a fix has no row.
  if (pos.NAVCELL >= pos.grid.RowCount()) pos.grid.SetRowCount(pos.NAVCELL + 1);
  pos.grid.SetCell(pos.NAVCELL, text);
}

}  // namespace tarvolin
