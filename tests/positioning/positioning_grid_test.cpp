// The positioning grid model and the fix recorder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "positioning/positioning_grid.h"

using namespace tarvolin;

namespace {

// The state of a SEG-Y run at shot `shot`, as the reader and the run loop leave it.
void segy_shot(TraceState& st, int shot) {
  // These fields appear in this same order in the position text, separated by blanks.
  st.PINGSTR = std::to_string(shot);
  st.YEARSTR = "2024";
  st.DAYSTR = "100";
  st.HSTR = "12";
  st.MSTR = "0";
  st.SSTR = std::to_string(shot % 60);
  st.LATSTR = "43.50000000";
  st.LONSTR = "10.25000000";
}

// Returns the shots at which a fix was recorded, seen from NAVCELL moving on. The loop stops
// before `to`, as EndShot is one past the last shot that is run.
std::vector<int> fixes(int every, int from, int to, const std::string& input = "/d/line.sgy") {
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = input;
  st->shots.StartShot = from;
  st->shots.EndShot = to;
  PositioningState pos;
  pos.set_fix_every(every);
  std::vector<int> out;
  for (int s = from; s < to; ++s) {
    segy_shot(*st, s);
    const int before = pos.NAVCELL;
    WRITE_FIX(pos, *st, s);
    if (pos.NAVCELL != before) out.push_back(s);
  }
  return out;
}

}  // namespace

// A fix is due at the first shot, at each multiple of the interval and at the last shot, EndShot -
// 1. With 5 over 1..23 that gives 1, 5, 10, 15, 20 and 23. A shot that meets several of these
// conditions still makes one fix, as shot 2 does when it is both first and last.
TEST(WriteFix, DueShots) {
  struct Case {
    int every, from, to;
    std::vector<int> shots;
  };
  const Case cases[] = {
      {5, 1, 24, {1, 5, 10, 15, 20, 23}},
      {1, 3, 7, {3, 4, 5, 6}},
      {5, 10, 31, {10, 15, 20, 25, 30}},  // 10 is first and a multiple: one fix
      {7, 2, 3, {2}},
      {100, 5, 12, {5, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.every);
    EXPECT_EQ(fixes(c.every, c.from, c.to), c.shots);
  }
}

TEST(WriteFix, RowsHoldThePositionTexts) {
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = "/d/line.SGY";
  st->shots.StartShot = 1;
  st->shots.EndShot = 24;
  PositioningState pos;
  // Sizing the grid puts the heading in row 0, so the fixes fill the rows from 1 on.
  pos.grid.size_for_shots(25);
  for (int s = 1; s < 24; ++s) {
    segy_shot(*st, s);
    WRITE_FIX(pos, *st, s);
  }
  // No interval was set, so this also fixes the default: six fixes over shots 1..23 come from an
  // interval of 5.
  EXPECT_EQ(pos.NAVCELL, 6);
  EXPECT_EQ(pos.grid.Cells(0), "Navigation String");
  EXPECT_EQ(pos.grid.Cells(1), "1 2024 100 12 0 1 43.50000000 10.25000000");
  EXPECT_EQ(pos.grid.Cells(6), "23 2024 100 12 0 23 43.50000000 10.25000000");
  EXPECT_EQ(pos.grid.Cells(7), "");
}

TEST(WriteFix, PositionTextReplacesWhatTheStoreHeld) {
  // The run writes each shot's text over the one the store held: longer, shorter, or none.
  auto st = std::make_unique<TraceState>();
  segy_shot(*st, 7);
  for (const std::string& before : {std::string(300, 'x'), std::string(), std::string("1 2")}) {
    std::string out = before;
    put_segy_position_text(*st, out);
    EXPECT_EQ(out, "7 2024 100 12 0 7 43.50000000 10.25000000");
  }
  st->YEARSTR.clear();
  st->LONSTR.clear();
  std::string out(80, 'y');
  put_segy_position_text(*st, out);
  // An empty field keeps its separator: the missing year leaves two blanks after the 7, and the
  // missing longitude leaves a blank at the end.
  EXPECT_EQ(out, "7  100 12 0 7 43.50000000 ");

  // A fix over a row holding a longer text (a previous run's or an imported one).
  st->INFILENAME = "/d/line.sgy";
  st->shots.StartShot = 7;
  st->shots.EndShot = 8;
  segy_shot(*st, 7);
  PositioningState pos;
  pos.grid.SetCell(1, std::string(120, 'z'));
  // Shot 7 is the first and the last of the run, so a fix is due although 7 is no multiple of the
  // default interval. NAVCELL starts at 0 and moves to 1 before the row is written.
  WRITE_FIX(pos, *st, 7);
  EXPECT_EQ(pos.grid.Cells(1), "7 2024 100 12 0 7 43.50000000 10.25000000");
}

// NAVCELL counts the fix for each of these inputs, whether or not a text goes into the row. The
// .D02 and .d05 inputs write their text even when Keep_NAV_BOX is set; the others leave the
// imported rows as they were.
TEST(WriteFix, InputsThatRecordNoText) {
  struct Case {
    const char* input;
    bool keep;
    bool writes;
  };
  const Case cases[] = {{"/d/a.seg", false, false}, {"/d/a.txt", true, false}, {"/d/a.bin", true, false},
                        {"/d/a.dat", true, false},  {"/d/a.D02", true, true},  {"/d/a.d05", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto st = std::make_unique<TraceState>();
    st->INFILENAME = c.input;
    st->shots.StartShot = 1;
    st->shots.EndShot = 3;
    // Both records hold the word "fix", which neither the imported rows nor the fields of
    // segy_shot contain. Finding it in a row proves that the text came from one of these records.
    st->SSIG.POSITION.set("vesko 2.0 fix");
    st->S05SIG.POSITION.set("vesko 0.5 fix");
    PositioningState pos;
    pos.Keep_NAV_BOX = c.keep;
    pos.grid.SetCell(1, "imported 1");
    pos.grid.SetCell(2, "imported 2");
    segy_shot(*st, 1);
    WRITE_FIX(pos, *st, 1);
    WRITE_FIX(pos, *st, 2);
    EXPECT_EQ(pos.NAVCELL, 2);
    if (c.writes)
      EXPECT_NE(pos.grid.Cells(1).find("fix"), std::string::npos);
    else
      EXPECT_EQ(pos.grid.Cells(2), "imported 2");
  }
}

TEST(WriteFix, GridGrowsForAFixBeyondItsLastRow) {
  auto st = std::make_unique<TraceState>();
  st->INFILENAME = "/d/a.sgy";
  st->shots.StartShot = 1;
  st->shots.EndShot = 10;
  PositioningState pos;
  pos.set_fix_every(1);
  // Nine fixes need rows 1..9 below the heading row, but only rows 1 and 2 exist. SetCell refuses
  // a row outside the grid, so WRITE_FIX has to enlarge it first or the later texts would be lost.
  pos.grid.clear_rows(3);  // rows 0..2
  for (int s = 1; s < 10; ++s) {
    segy_shot(*st, s);
    WRITE_FIX(pos, *st, s);
  }
  EXPECT_EQ(pos.NAVCELL, 9);
  // The grid may grow by more than the one row needed, so only the minimum is checked.
  EXPECT_GE(pos.grid.RowCount(), 10);
  EXPECT_EQ(pos.grid.Cells(9).substr(0, 2), "9 ");
}

TEST(NavigationGrid, CleanClearAndMissingRows) {
  NavigationGrid g;
  EXPECT_EQ(g.RowCount(), 10000);
  g.size_for_shots(12);
  EXPECT_EQ(g.RowCount(), 12);
  EXPECT_EQ(g.Cells(0), "Navigation String");
  g.SetCell(3, "x");
  int notified = 0;
  // Attached after the first cell was set, so the count covers what follows. Two calls fit one
  // from CLEAN_FIX_CELLS and one from clear_rows, with none from the SetCell between them.
  g.changed = [&] { ++notified; };
  g.CLEAN_FIX_CELLS();
  // CLEAN_FIX_CELLS empties the cells, the heading included, but keeps the number of rows;
  // clear_rows sets a new number as well.
  EXPECT_EQ(g.RowCount(), 12);
  EXPECT_EQ(g.Cells(0), "");
  EXPECT_EQ(g.Cells(3), "");
  g.SetCell(3, "y");
  g.clear_rows(20);
  EXPECT_EQ(g.RowCount(), 20);
  EXPECT_EQ(g.Cells(3), "");
  EXPECT_EQ(notified, 2);
  // Reading a row outside the grid gives an empty text and writing one returns false, so callers
  // need no range check of their own.
  EXPECT_EQ(g.Cells(-1), "");
  EXPECT_EQ(g.Cells(20), "");
  EXPECT_FALSE(g.SetCell(20, "z"));
  PositioningState pos;
  // The interval is held within 1..100000. Zero must not get through, as it has no multiples to
  // test a shot against.
  pos.set_fix_every(0);
  EXPECT_EQ(pos.HdrSelect, 1);
  pos.set_fix_every(200000);
  EXPECT_EQ(pos.HdrSelect, 100000);
}
