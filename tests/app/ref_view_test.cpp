// The reflectivity view without a window: a run's table opened, its curves, the filter into the
// scratch table, the save, hand-made and malformed tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/ref_view.h"
#include "app/run_loop.h"
#include "app/run_test_util.h"
#include "app/ref_test_util.h"
#include "formats/trace_state.h"
#include "positioning/positioning_grid.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"

using namespace tarvolin;
namespace fs = std::filesystem;
using ref_test::bottom_table;

namespace {

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void put_file(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A working directory with its REF folder.
struct WorkDir {
  run_test::TempDir dir;
  std::string root = dir.file("work");
  std::string ref = root + "/REF";
  WorkDir() { fs::create_directories(ref); }
};

// Where the curve's title is written, at (10, 10).
bool in_title(int x, int y) { return x >= 10 && x < 110 && y >= 10 && y < 34; }

bool pen_at(const QImage& img, int x, int y, QRgb pen) { return (img.pixel(x, y) & 0xffffff) == (pen & 0xffffff); }

}  // namespace

TEST(RefView, RangeEditsRoundOutward) {
  struct Case {
    double v;
    const char* down;
    const char* up;
  };
  const Case cases[] = {{7.5, "7.50", "7.50"},   {7.504, "7.50", "7.51"}, {7.509, "7.50", "7.51"},
                        {0.29, "0.29", "0.29"},  {-0.001, "-0.01", "0.00"}, {0.0, "0.00", "0.00"},
                        {1e-12, "0.00", "0.01"}, {-12.345, "-12.35", "-12.34"}};
  for (const Case& c : cases) {
    EXPECT_EQ(fixed2_down(c.v), c.down) << c.v;
    EXPECT_EQ(fixed2_up(c.v), c.up) << c.v;
  }
}

TEST(RefView, RunTableOpenedPlottedFilteredAndSaved) {
  WorkDir w;
  // A run over f3.sgy with an RCCM row writes the table.
  auto st = std::make_unique<TraceState>();
  auto ps = std::make_unique<ProcessingState>();
  MemoryLog log{0};
  st->log_sink = &log;
  run_test::open_segy(*st, std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy", 1, 101);
  const std::string curve = w.root + "/bottom.MUT", table = w.ref + "/f3.REF";
  put_file(curve, "1 100\n50 180\n100 120\n414 150\n");
  ProcGrid grid;
  // A 100 ms window: the source sum reaches the first arrivals of f3's traces.
  grid.set_row(1, {"2", "RCCM", curve, table, "100", "FALSE", "0.0000072", "0.01"});
  PositioningState pos;
  pos.Keep_NAV_BOX = true;
  ProfileState profile;
  RunContext rc{*st, *ps, grid, pos, profile};
  RunSettings set;
  set.StartSweep = 0;
  set.EndSweep = 300;
  set.display.NVP = 101;
  ASSERT_EQ(run_shots(rc, set, RunReaders{}, RunHooks{}).error, "");
  finish_run_files(rc);

  RefViewState v;
  ASSERT_EQ(open_ref_table(v, table), "");
  ASSERT_TRUE(v.opened);
  ASSERT_EQ(v.table.lines.size(), 100u);
  ASSERT_EQ(v.table.records.size(), 100u) << v.table.lines[0];
  EXPECT_TRUE(v.table.malformed.empty());
  // True ranges: the depth of the view is the third real, the reflectivity the fourth.
  double lo3 = 1e9, hi3 = -1e9, lo4 = 1e9, hi4 = -1e9;
  for (const RefRecord& r : v.table.records) {
    lo3 = std::min(lo3, r.third());
    hi3 = std::max(hi3, r.third());
    lo4 = std::min(lo4, r.fourth());
    hi4 = std::max(hi4, r.fourth());
  }
  EXPECT_EQ(v.ranges.MINBAT, lo3);
  EXPECT_EQ(v.ranges.MAXBAT, hi3);
  EXPECT_EQ(v.ranges.MINREF, lo4);
  EXPECT_EQ(v.ranges.MAXREF, hi4);
  ASSERT_LT(lo3, hi3);
  ASSERT_LT(lo4, hi4);

  // Curves: line k in column k - 1, row from its value, black elsewhere.
  const RefCurves c = PLOT_REF_CURVES(v, 106, 112);
  ASSERT_EQ(c.bathymetry.width(), 100);
  ASSERT_EQ(c.bathymetry.height(), 106);
  ASSERT_EQ(c.reflectivity.height(), 112);
  for (int k = 0; k < 100; ++k) {
    const RefRecord& r = v.table.records[std::size_t(k)];
    const int y3 = std::min(105, int((r.third() - lo3) / ((hi3 - lo3) / 106)));
    const int y4 = std::min(111, int((r.fourth() - lo4) / ((hi4 - lo4) / 112)));
    if (!in_title(k, y3)) {
      EXPECT_TRUE(pen_at(c.bathymetry, k, y3, qRgb(255, 0, 0))) << k;
    }
    if (!in_title(k, y4)) {
      EXPECT_TRUE(pen_at(c.reflectivity, k, y4, qRgb(255, 255, 0))) << k;
    }
  }
  EXPECT_EQ(c.reflectivity.pixel(60, 0) & 0xffffff, 0u);  // no segment from (0, 0)

  // Filter with unchanged edits: every line strictly inside, copied as it stands.
  const RefRangeTexts edits = ref_range_texts(v.ranges);
  int written = 0;
  ASSERT_EQ(FLT_BUTT_filter(v, w.root, edits, &written), "");
  std::string want;
  int inner = 0;
  const double e[4] = {std::stod(edits.MinBat), std::stod(edits.MaxBat), std::stod(edits.MinRef),
                       std::stod(edits.MaxRef)};
  for (const RefRecord& r : v.table.records)
    if (e[0] < r.third() && r.third() < e[1] && e[2] < r.fourth() && r.fourth() < e[3]) {
      want += v.table.lines[r.line - 1] + "\r\n";
      ++inner;
    }
  EXPECT_EQ(slurp(w.ref + "/tmp.ref"), want);
  EXPECT_EQ(written, inner);
  EXPECT_GT(inner, 0);
  EXPECT_DOUBLE_EQ(v.ranges.MINBAT, e[0]);

  // The scratch table is never filtered onto itself, however it is named.
  RefViewState t;
  ASSERT_EQ(open_ref_table(t, w.ref + "/./tmp.ref"), "");
  EXPECT_EQ(FLT_BUTT_filter(t, w.root, edits), "Save TMP.ref with a different name");
  fs::create_symlink(w.ref + "/tmp.ref", w.ref + "/link.ref");
  ASSERT_EQ(open_ref_table(t, w.ref + "/link.ref"), "");
  EXPECT_EQ(FLT_BUTT_filter(t, w.root, edits), "Save TMP.ref with a different name");
  EXPECT_EQ(slurp(w.ref + "/tmp.ref"), want);

  // An edit that is not a number is refused by name; nothing is written.
  RefRangeTexts bad = edits;
  bad.MaxRef = "1,5";
  EXPECT_EQ(FLT_BUTT_filter(v, w.root, bad), "MAX Ref. is not a number: \"1,5\"");
  EXPECT_EQ(slurp(w.ref + "/tmp.ref"), want);
  // No filter before a table was opened.
  RefViewState none;
  EXPECT_NE(FLT_BUTT_filter(none, w.root, edits), "");

  // SAVE: the grid's non-empty lines with CR LF, through a temporary file.
  std::vector<std::string> rows = v.table.lines;
  rows.insert(rows.begin() + 3, "");
  rows.resize(rows.size() + 10);
  const std::string saved = w.ref + "/saved.ref";
  ASSERT_EQ(write_ref_lines(saved, rows, &written), "");
  EXPECT_EQ(written, 100);
  EXPECT_EQ(slurp(saved), slurp(table));
  EXPECT_FALSE(fs::exists(saved + ".part"));
  const std::string nowhere = w.root + "/missing/x.ref";
  const std::string err = write_ref_lines(nowhere, rows, &written);
  EXPECT_NE(err.find(nowhere), std::string::npos) << err;
  EXPECT_EQ(written, 0);
}

TEST(RefView, HandMadeBottomDetectionTableClickAndShot) {
  WorkDir w;
  const std::string path = w.ref + "/bd.REF";
  // An empty line and a title line before the data: the click still finds each line's grid row.
  put_file(path, "\r\nShot Y D H M S Lat Lon Time Amp\r\n" + bottom_table(101, 30));
  RefViewState v;
  ASSERT_EQ(open_ref_table(v, path), "");
  EXPECT_EQ(v.table.lines.size(), 32u);
  EXPECT_EQ(v.table.malformed, (std::vector<std::size_t>{2}));
  EXPECT_EQ(ref_shot_text(v.table, 0), "Shot (101)");
  EXPECT_EQ(ref_shot_text(v.table, 29), "Shot (130)");
  EXPECT_EQ(ref_shot_text(v.table, 30), "");
  EXPECT_EQ(ref_grid_row_at(v.table, 0), 2);
  EXPECT_EQ(ref_grid_row_at(v.table, 29), 31);
  EXPECT_EQ(ref_grid_row_at(v.table, -1), -1);
  EXPECT_EQ(ref_grid_row_at(v.table, 30), -1);
  RefCurves c = PLOT_REF_CURVES(v, 106, 112);
  ASSERT_EQ(c.bathymetry.width(), 30);
  mark_ref_column(c.bathymetry, 5);
  for (int y = 0; y < 106; ++y) EXPECT_EQ(c.bathymetry.pixel(5, y) & 0xffffff, 0xffffffu) << y;
  mark_ref_column(c.bathymetry, 30);  // outside: nothing, no fault
  // Amplitudes fall along the line: the reflectivity curve runs from the bottom row to row 0.
  EXPECT_TRUE(pen_at(c.reflectivity, 0, 111, qRgb(255, 255, 0)));
  EXPECT_TRUE(pen_at(c.reflectivity, 29, 0, qRgb(255, 255, 0)));
  EXPECT_EQ(ref_range_texts(v.ranges).MaxRef, "1000.50");
  EXPECT_EQ(ref_range_texts(v.ranges).MinRef, "971.50");
}

TEST(RefView, MalformedAndUnreadableTables) {
  WorkDir w;
  const std::string good = "1 0 0 0 0 0 44.1 12.2 3.5 7.25\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t lines, records;
    std::vector<std::size_t> malformed;
  };
  const Case cases[] = {
      {"nine fields", good + "2 0 0 0 0 0 44.1 12.2 3.5\r\n" + good, 3, 2, {2}},
      {"letters", "a b c\r\n" + good, 2, 1, {1}},
      {"nan", good + "2 0 0 0 0 0 44.1 12.2 nan 7\r\n", 2, 1, {2}},
      {"1e999", good + "2 0 0 0 0 0 44.1 12.2 1e999 7\r\n", 2, 1, {2}},
      {"12.5 as integer", "12.5 0 0 0 0 0 44.1 12.2 3 7\r\n" + good, 2, 1, {1}},
      {"2^40", "1099511627776 0 0 0 0 0 1 2 3 4\r\n" + good, 2, 1, {1}},
      {"empty", "", 0, 0, {}},
      {"only empty lines", "\r\n\r\n  \r\n", 3, 0, {}},
      {"NUL bytes", std::string("1 0 0 0 0 0 1 2 3 4\0\r\n", 22) + std::string(5, '\0') + "\r\n" + good, 3, 1, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = w.ref + "/case.REF";
    put_file(path, c.text);
    RefViewState v;
    ASSERT_EQ(open_ref_table(v, path), "");
    EXPECT_EQ(v.table.lines.size(), c.lines);
    EXPECT_EQ(v.table.records.size(), c.records);
    EXPECT_EQ(v.table.malformed, c.malformed);
    // Malformed lines take no part in the ranges or the curves.
    if (c.records == 1) {
      EXPECT_EQ(v.ranges.MINBAT, 3.5);
      EXPECT_EQ(v.ranges.MAXREF, 7.25);
    }
    const RefCurves curves = PLOT_REF_CURVES(v, 106, 112);
    EXPECT_EQ(curves.bathymetry.width(), int(c.records));
    EXPECT_EQ(ref_malformed_message("case.REF", v.table.malformed).empty(), c.malformed.empty());
  }
  // A zero range puts the curve on row 0.
  put_file(w.ref + "/flat.REF", good + good + good);
  RefViewState flat;
  ASSERT_EQ(open_ref_table(flat, w.ref + "/flat.REF"), "");
  const RefCurves fc = PLOT_REF_CURVES(flat, 106, 112);
  for (int x = 0; x < 3; ++x) EXPECT_TRUE(pen_at(fc.bathymetry, x, 0, qRgb(255, 0, 0))) << x;
  // A folder and a missing file are messages naming them; the view stays closed.
  for (const std::string& p : {w.ref, w.ref + "/missing.REF"}) {
    RefViewState v;
    const std::string e = open_ref_table(v, p);
    EXPECT_NE(e.find(p), std::string::npos) << e;
    EXPECT_FALSE(v.opened);
  }
}
