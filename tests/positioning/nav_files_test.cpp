// Navigation files: import into the grid and the per-shot stores, refusals, save.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "formats/trace_state.h"
#include "positioning/nav_files.h"
#include "positioning/positioning_grid.h"
#include "positioning/save_text.h"
#include "support/whole_file.h"

using namespace tarvolin;

namespace {

class TempDir {
 public:
  TempDir() {
    // The process id separates test programs running side by side, and the counter separates
    // several folders within one, as when a test holds two Nav objects.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tarvolin_nav_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal; an exception leaving a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name, const std::string& text) const {
    const std::string p = (path_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is returned. Binary mode keeps \r\n and \n as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }
  std::filesystem::path dir() const { return path_; }

 private:
  std::filesystem::path path_;
};

using tarvolin_test::whole_file;
std::string slurp(const std::string& p) { return whole_file(p); }

struct Nav {
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  PositioningState pos;
  TempDir tmp;
  // Every import of one Nav goes through the same file name, which the refusal messages are
  // expected to contain.
  NavImport import(const std::string& text) { return IMPORT_NAV(*st, pos, tmp.file("line.NAV", text)); }
};

}  // namespace

TEST(NavImport, TwoFixesInterpolateAndSaveWritesTheEmptyRowsFirst) {
  Nav n;
  // Any value but 1 will do: it makes the reset to 1 after the import visible.
  n.pos.HdrSelect = 5;
  const NavImport r = n.import("10 2009 171 13 5 42 42.0 12.0\r\n20 2009 171 13 5 52 43.0 12.5\r\n");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.FIRST_SHOT, 10);
  EXPECT_EQ(r.LAST_SHOT, 20);
  EXPECT_EQ(n.pos.NAVCELL, 20);
  EXPECT_EQ(n.pos.HdrSelect, 1);
  EXPECT_EQ(n.pos.grid.RowCount(), 30);
  // Five of the ten steps from ping 10 to ping 20: 42 + 5 * 0.1 = 42.5, and for the longitude 12 +
  // 5 * 0.05 = 12.25.
  EXPECT_DOUBLE_EQ(n.st->NAVARRAY[15].LAT, 42.5);
  EXPECT_EQ(n.st->NAVARRAY[15].PING_NUM, -9999);  // not a fix
  EXPECT_EQ(n.st->NAVARRAY[10].SEC, 42);          // the fixes keep their times here
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(n.pos.grid.Cells(row), "") << row;
  // With more than one fix the grid shows zeros for the time fields even in the rows of the fixes,
  // although NAVARRAY still has their times. A single fix is shown with its times, as the next
  // test checks.
  EXPECT_EQ(n.pos.grid.Cells(10), "10 0 0 0 0 0 42.00000000 12.00000000");
  EXPECT_EQ(n.pos.grid.Cells(15), "15 0 0 0 0 0 42.50000000 12.25000000");
  EXPECT_EQ(n.pos.grid.Cells(20), "20 0 0 0 0 0 43.00000000 12.50000000");
  EXPECT_EQ(n.st->POSITION_BUFFER[15], n.pos.grid.Cells(15));
  EXPECT_DOUBLE_EQ(n.st->LONLATBUFFER[15].lon, 12.25);
  EXPECT_DOUBLE_EQ(n.st->LONLATBUFFER[15].lat, 42.5);
  // The per-shot stores are indexed by ping, and outside the range of the fixes the text is empty.
  EXPECT_EQ(n.st->POSITION_BUFFER[9], "");
  EXPECT_EQ(n.st->POSITION_BUFFER[21], "");

  const std::string out = n.tmp.path("saved.NAV");
  ASSERT_EQ(SAVE_NAV(n.pos, out), "");
  std::string expected(9 * 2, ' ');
  // Rows 1 to 9 are empty but still written as bare line ends, so the row of a ping keeps its
  // place in the file. The last row, NAVCELL, has no line end, and the spare grid rows after it
  // are left out.
  for (int i = 0; i < 9; ++i) expected.replace(std::size_t(2 * i), 2, "\r\n");
  for (int k = 10; k <= 20; ++k) expected += n.pos.grid.Cells(k) + (k < 20 ? "\r\n" : "");
  EXPECT_EQ(slurp(out), expected);
}

TEST(NavImport, EqualEndsCopyTheValueAndASingleFixKeepsItsTimes) {
  Nav n;
  // 0.1 + k * 0 would carry rounding noise through the line's intercept; equal ends copy.
  ASSERT_TRUE(n.import("3 0 0 0 0 0 0.1 7.3\n9 0 0 0 0 0 0.1 7.9\n").ok());
  // Compared exactly and not within a tolerance, since even a last-digit difference from 0.1 would
  // mean the value was calculated.
  for (int k = 3; k <= 9; ++k) EXPECT_EQ(n.st->NAVARRAY[std::size_t(k)].LAT, 0.1) << k;

  Nav one;
  ASSERT_TRUE(one.import("20 2009 171 13 5 42 42.5 12.25\n").ok());
  EXPECT_EQ(one.pos.grid.Cells(20), "20 2009 171 13 5 42 42.50000000 12.25000000");
  EXPECT_EQ(one.pos.NAVCELL, 20);
  EXPECT_EQ(one.st->POSITION_BUFFER[20], "20 2009 171 13 5 42 42.50000000 12.25000000");
  EXPECT_EQ(one.pos.grid.Cells(19), "");
}

TEST(NavImport, CommentsBlanksTabsAndTrailingTextReadAsTheSameFile) {
  Nav plain, dressed;
  ASSERT_TRUE(plain.import("1 0 0 0 0 0 40 5\n4 0 0 0 0 0 41 6\n").ok());
  // The second file adds comments and a blank line at the top, a tab, repeated and leading blanks,
  // text after the eighth field, a \r\n ending and a plus sign. None of these may change a grid
  // row.
  ASSERT_TRUE(dressed.import("# made by hand\n#second\n\n1\t0 0 0 0 0   40 5 extra\r\n\r\n  4 0 0 0 0 0 41 +6\n").ok());
  for (int row = 0; row < plain.pos.grid.RowCount(); ++row)
    EXPECT_EQ(plain.pos.grid.Cells(row), dressed.pos.grid.Cells(row)) << row;
}

TEST(NavImport, FixesInAnyOrderAndRepeatedPingsTakeTheLastLine) {
  Nav n;
  const NavImport r = n.import("20 0 0 0 0 0 43 12\n10 0 0 0 0 0 42 12\n15 0 0 0 0 0 50 12\n15 0 0 0 0 0 42.75 12\n");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.FIRST_SHOT, 10);
  EXPECT_EQ(r.LAST_SHOT, 20);
  EXPECT_DOUBLE_EQ(n.st->NAVARRAY[15].LAT, 42.75);
  // Ping 12 lies between the fixes 10 and 15: 42 + 2 * 0.75/5 = 42.3. Had the first line for ping
  // 15 won, it would be 42 + 2 * 8/5 = 45.2.
  EXPECT_DOUBLE_EQ(n.st->NAVARRAY[12].LAT, 42.3);
  EXPECT_DOUBLE_EQ(n.st->NAVARRAY[18].LAT, 42.75 + 0.25 * 3 / 5);
}

TEST(NavImport, RefusedFilesChangeNothingAndNameFileLineAndText) {
  struct Case {
    const char* name;
    const char* text;
    const char* in_message;
  } cases[] = {
      {"letters", "1 0 0 0 0 0 40 5\n2 0 0 x 0 0 40 5\n", "line 2: \"2 0 0 x 0 0 40 5\""},
      {"real ping", "1.5 0 0 0 0 0 40 5\n", "line 1"},
      {"short", "1 0 0 0 0 0 40\n", "line 1"},
      {"comment after data", "1 0 0 0 0 0 40 5\n# late\n", "line 2: \"# late\""},
      {"not finite", "1 0 0 0 0 0 nan 5\n", "line 1"},
      {"infinite", "1 0 0 0 0 0 40 inf\n", "line 1"},
      {"ping zero", "0 0 0 0 0 0 40 5\n", "ping 0 is outside 1 to 80000"},
      {"ping too large", "5 0 0 0 0 0 40 5\n80001 0 0 0 0 0 40 5\n", "line 2: ping 80001"},
      {"negative ping", "-3 0 0 0 0 0 40 5\n", "ping -3"},
      {"no fix", "# only a comment\n\n", "holds no fix"},
      {"empty", "", "holds no fix"},
  };
  for (const Case& c : cases) {
    Nav n;
    // Grid, selection and both stores are filled beforehand. The first and eighth cases have a
    // good line before the bad one, so they would show an import that wrote as it read.
    n.pos.grid.SetRowCount(5);
    n.pos.grid.SetCell(1, "kept");
    n.pos.NAVCELL = 1;
    n.pos.HdrSelect = 7;
    n.st->NAVARRAY[1].PING_NUM = 1;
    n.st->POSITION_BUFFER[1] = "kept";
    const NavImport r = n.import(c.text);
    EXPECT_FALSE(r.ok()) << c.name;
    EXPECT_NE(r.error.find("line.NAV"), std::string::npos) << c.name << ": " << r.error;
    EXPECT_NE(r.error.find(c.in_message), std::string::npos) << c.name << ": " << r.error;
    EXPECT_EQ(n.pos.grid.RowCount(), 5) << c.name;
    EXPECT_EQ(n.pos.grid.Cells(1), "kept") << c.name;
    EXPECT_EQ(n.pos.NAVCELL, 1) << c.name;
    EXPECT_EQ(n.pos.HdrSelect, 7) << c.name;
    EXPECT_EQ(n.st->NAVARRAY[1].PING_NUM, 1) << c.name;
    EXPECT_EQ(n.st->POSITION_BUFFER[1], "kept") << c.name;
  }
  Nav missing;
  const NavImport r = IMPORT_NAV(*missing.st, missing.pos, missing.tmp.path("absent.NAV"));
  EXPECT_NE(r.error.find("absent.NAV"), std::string::npos) << r.error;
}

TEST(NavImport, TheGridModelIsResetOnceNotPerRow) {
  Nav n;
  int resets = 0, cells = 0;
  n.pos.grid.changed = [&] { ++resets; };
  n.pos.grid.cell_changed = [&](int) { ++cells; };
  std::string text;
  // The pings are 1, 4, ... 1999, that is 667 fixes for 1999 filled rows. A notice per fix or per
  // row would therefore stand out clearly against the one reset expected.
  for (int p = 1; p <= 2000; p += 3) text += std::to_string(p) + " 0 0 0 0 0 40." + std::to_string(p) + " 5\n";
  ASSERT_TRUE(n.import(text).ok());
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(cells, 0);
}

TEST(NavSave, EmptyGridWritesAnEmptyFileAndAFailureKeepsTheOldFile) {
  Nav n;
  const std::string out = n.tmp.file("old.NAV", "old contents");
  // NAVCELL decides how many rows are saved; at 0 the old contents are replaced by an empty file.
  n.pos.NAVCELL = 0;
  ASSERT_EQ(SAVE_NAV(n.pos, out), "");
  EXPECT_EQ(slurp(out), "");

  n.pos.NAVCELL = 2;
  n.pos.grid.SetCell(1, "a");
  n.pos.grid.SetCell(2, "b");
  // The line end stands between rows and not after the last one.
  EXPECT_EQ(nav_save_text(n.pos), "a\r\nb");
  const std::string bad = n.tmp.path("no such folder/x.NAV");
  const std::string err = SAVE_NAV(n.pos, bad);
  EXPECT_NE(err.find("no such folder/x.NAV"), std::string::npos) << err;
  // No temporary file is left beside the target.
  int files = 0;
  // is_regular_file adds 1 for each file, and old.NAV is the one that should be found, since this
  // test imports nothing.
  for (const auto& e : std::filesystem::directory_iterator(n.tmp.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(NavSave, NumbersUseThePointUnderAGermanLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because the next setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  Nav n;
  const NavImport r = n.import("1 0 0 0 0 0 42.5 12.25\n3 0 0 0 0 0 43.5 13.25\n");
  // Restored before the first ASSERT, so a failure cannot leave later tests under the German
  // locale. Both reading and formatting happen inside the import, and with a decimal comma strtod
  // would stop at 42 in "42.5".
  std::setlocale(LC_ALL, saved.c_str());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(n.pos.grid.Cells(2), "2 0 0 0 0 0 43.00000000 12.75000000");
}

TEST(NavText, BadLinesAreCollectedWithTheirNumbersAndText) {
  const NavText t = parse_nav_text("# c\n1 0 0 0 0 0 40 5\nrubbish\n\n2 0 0 0 0 0 40 5\n3 0 0\r\n");
  ASSERT_EQ(t.fixes.size(), 2u);
  EXPECT_EQ(t.fixes[1].line, 5);
  ASSERT_EQ(t.bad.size(), 2u);
  EXPECT_EQ(t.bad[0].line, 3);
  // The text is kept without its \r, ready to be quoted in a message.
  EXPECT_EQ(t.bad[1].text, "3 0 0");
}
