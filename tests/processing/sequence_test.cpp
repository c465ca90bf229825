// The module codes, the sequence grid and its cell parsers.
#include <gtest/gtest.h>

#include "formats/errors.h"
#include "processing/sequence.h"

namespace tarvolin {
namespace {

// Checks the module code table, the fixed-size grid that holds a sequence, and the functions that
// turn a cell's text into a number or a flag. The grid stores plain text, so the parsers decide
// what a cell means: integers throw on bad text, reals fall back to 0, and flags need an exact
// match. The length of a sequence is not set anywhere; it follows from the keyword column.
TEST(ModuleCodes, KeywordsValuesAndExecutionMatchTheTable) {
  struct Row {
    int value;
    const char* keyword;
    ModuleRuns runs;
  };
  const Row rows[] = {
      {0, "RESM", ModuleRuns::Yes},   {1, "LING", ModuleRuns::Yes},      {2, "AGCM", ModuleRuns::Yes},
      {3, "TVGM", ModuleRuns::Yes},   {4, "FLTM", ModuleRuns::Yes},      {5, "DECM", ModuleRuns::Yes},
      {6, "NORM", ModuleRuns::Yes},   {7, "DBAS", ModuleRuns::Yes},      {8, "DERV", ModuleRuns::Yes},
      {9, "GRAD", ModuleRuns::Yes},   {10, "TMXM", ModuleRuns::Yes},     {11, "BTRM", ModuleRuns::No},
      {12, "RNFM", ModuleRuns::Yes},  {13, "FFTM", ModuleRuns::Yes},     {14, "MUTM", ModuleRuns::Yes},
      {15, "SNIM", ModuleRuns::ParsesOnly}, {16, "ATTM", ModuleRuns::No}, {17, "STAM", ModuleRuns::Yes},
      {18, "STTM", ModuleRuns::Yes},  {19, "HBFM", ModuleRuns::Yes},     {20, "WSYM", ModuleRuns::No},
      {21, "ASTM", ModuleRuns::Yes},  {22, "ACFM", ModuleRuns::Yes},     {23, "SPFM", ModuleRuns::Yes},
      {24, "SWELL", ModuleRuns::Yes}, {25, "RCCM", ModuleRuns::Yes},     {26, "WSEG", ModuleRuns::Yes},
      {27, "RSEG", ModuleRuns::Yes},  {28, "SCAN", ModuleRuns::No},      {29, "FFTF", ModuleRuns::Yes},
      {30, "POSM", ModuleRuns::No},   {31, "ABSM", ModuleRuns::Yes},     {32, "WASCII", ModuleRuns::Yes},
      {33, "WVSK2", ModuleRuns::Yes}, {34, "DECHIRPM", ModuleRuns::Yes},
  };
  // Ties the table to the enumeration: a module code added without a row here stops the test
  // before the loop.
  ASSERT_EQ(std::size(rows), static_cast<std::size_t>(MODTYPE_COUNT));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.keyword);
    // The cast from the plain number fixes each code's numeric value, so reordering the
    // enumeration fails even if the keywords stay right.
    const auto m = static_cast<MODTYPE>(r.value);
    EXPECT_EQ(modtype_keyword(m), r.keyword);
    EXPECT_EQ(modtype_from_keyword(r.keyword), m);
    EXPECT_EQ(modtype_runs(m), r.runs);
  }
}

TEST(ModuleCodes, KeywordsCompareExactly) {
  // Case and outer blanks both matter, and near misses such as "FFT" must not match "FFTM" or
  // "FFTF".
  for (const char* text : {"agcm", "Agcm", " AGCM", "AGCM ", "", "STRM", "SPKM", "FFT"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(modtype_from_keyword(text).has_value());
  }
  // 35 is one past the last code, 34, and gives an empty keyword rather than an error.
  EXPECT_EQ(modtype_keyword(static_cast<MODTYPE>(35)), "");
}

TEST(ProcGrid, NewGridHasHeaderAndEmptySequence) {
  ProcGrid g;
  EXPECT_EQ(g.ColCount(), 8);
  EXPECT_EQ(g.RowCount(), 50);
  const char* header[] = {"#", "Module", "p1", "p2", "p3", "p4", "p5", "p6"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g.Cells(c, 0), header[c]);
  EXPECT_EQ(g.LASTROW(), 0);
}

TEST(ProcGrid, SequenceEndsAtFirstEmptyKeyword) {
  ProcGrid g;
  g.set_row(2, {"2", "AGCM", "128"});  // row 1 empty: nothing counts
  EXPECT_EQ(g.LASTROW(), 0);
  g.set_row(1, {"1", "LING", "2.0"});
  // Row 3 has no keyword, so the count stops at 2 although row 4 is a complete entry.
  g.set_row(3, {"3"});                 // item number only (as after ADD for POSM)
  g.set_row(4, {"4", "DBAS"});
  EXPECT_EQ(g.LASTROW(), 2);
}

TEST(ProcGrid, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
  ProcGrid g;
  // Columns run from 0 to 7 and rows from 0 to 49, so 8 and 50 are the first indices outside.
  g.SetCell(8, 1, "x");
  g.SetCell(0, 50, "x");
  g.SetCell(-1, 1, "x");
  EXPECT_EQ(g.Cells(8, 1), "");
  EXPECT_EQ(g.Cells(0, 50), "");
  EXPECT_EQ(g.Cells(-1, -1), "");
}

TEST(ProcGrid, ClearAllEmptiesTheHeaderToo) {
  ProcGrid g;
  g.set_row(1, {"1", "AGCM", "128"});
  g.clear_all();
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(g.Cells(c, 0), "");
    EXPECT_EQ(g.Cells(c, 1), "");
  }
}

TEST(CellParsers, IntegersAreStrict) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Leading blanks and one sign are accepted, trailing blanks are not. 2147483647 is the largest
  // 32-bit integer, and one more must be an error instead of wrapping round.
  const Case cases[] = {
      {"128", true, 128},   {"-5", true, -5},       {"+7", true, 7},        {"  42", true, 42},
      {"0", true, 0},       {"2147483647", true, 2147483647},                {"", false, 0},
      {"12.5", false, 0},   {"12 ", false, 0},      {"1e3", false, 0},      {"abc", false, 0},
      {"--3", false, 0},    {"+-3", false, 0},      {"-", false, 0},        {"2147483648", false, 0},
      {"0x10", false, 0},
  };
  ProcGrid g;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g.SetCell(2, 1, c.text);
    if (c.ok) {
      EXPECT_EQ(cell_integer(g, 2, 1), c.value);
    } else {
      try {
        (void)cell_integer(g, 2, 1);
        // Reached only when the bad text was parsed without an exception, which would otherwise
        // let the case pass unnoticed.
        ADD_FAILURE() << "no error";
      } catch (const ConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "\"" + std::string(c.text) + "\" is an invalid integer");
      }
    }
  }
}

TEST(CellParsers, RealsAreLenientAndFlagsExact) {
  struct Case {
    const char* text;
    double value;
  };
  // Text that is not wholly a number gives 0 and not its leading part: "1,5" is 0, not 1. The
  // words "nan" and "inf" also give 0, so no non-finite value comes out of a cell.
  const Case reals[] = {{"1.5", 1.5}, {"  -2.25", -2.25}, {"0.0000072", 0.0000072}, {"+3", 3.0},
                        {"", 0.0},    {"abc", 0.0},       {"1,5", 0.0},             {"nan", 0.0},
                        {"inf", 0.0}, {"1e2", 100.0}};
  ProcGrid g;
  for (const Case& c : reals) {
    SCOPED_TRACE(c.text);
    g.SetCell(3, 1, c.text);
    EXPECT_EQ(cell_real(g, 3, 1), c.value);
  }
  g.SetCell(5, 1, "TRUE");
  EXPECT_TRUE(cell_flag(g, 5, 1, "TRUE"));
  // Any text other than the exact word counts as false, including "TRUE " with a trailing blank.
  for (const char* t : {"true", "True", "TRUE ", "", "FALSE"}) {
    g.SetCell(5, 1, t);
    EXPECT_FALSE(cell_flag(g, 5, 1, "TRUE")) << t;
  }
}

}  // namespace
}  // namespace tarvolin
