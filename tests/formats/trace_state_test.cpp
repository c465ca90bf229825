// The shared state's initial values and the position-text helpers.
#include <gtest/gtest.h>

#include "formats/position_text.h"
#include "formats/trace_state.h"

using namespace tarvolin;

// Checks a default-built TraceState against literal values, cuts fields out of texts with
// GETTOKEN, and lets UpDate_PosString pick a position text from one state by the extension of
// INFILENAME. The two position records and SEGY_POSITION hold different texts, so a wrong choice
// shows.
TEST(TraceState, FreshStateHasTheInitialValues) {
  auto st = std::make_unique<TraceState>();
  EXPECT_EQ(st->FULLRANGE, 32768);
  EXPECT_EQ(st->RESAMFACTOR, 1);
  EXPECT_TRUE(st->MEASURING);
  EXPECT_FALSE(st->INFILEOPEN);
  EXPECT_FALSE(st->OUTFILEOPEN);
  EXPECT_FALSE(st->RCFILEOPEN);
  EXPECT_FALSE(st->ASCIIFILEOPEN);
  EXPECT_FALSE(st->SERIAL_OPEN);
  EXPECT_FALSE(st->STOPFLAG);
  EXPECT_EQ(st->NCAMP, 0);
  EXPECT_EQ(st->TRACE.SWEEP.size(), 65533u);
  EXPECT_EQ(st->POSITION_BUFFER.size(), std::size_t(MAXSHOT + 1));
  EXPECT_EQ(st->MUTEARRAY(MAXSHOT, MAXPROCITEM), 0.0);
}

TEST(GetToken, FieldsOfAPositionText) {
  const std::string pos = "12 2005 100 7 30 15 44.5 12.25 ";
  struct Case { std::string s; int n; std::string want; };
  // Fields count from 1 and each single space ends one, so the two spaces in "a  b" enclose an
  // empty field 2 and b is field 3. A number below 1 or past the last field gives an empty text.
  const Case cases[] = {
      {pos, 1, "12"}, {pos, 2, "2005"}, {pos, 7, "44.5"}, {pos, 8, "12.25"}, {pos, 9, ""},
      {"a b", 1, "a"}, {"a b", 2, "b"}, {"a b", 3, ""},
      {"a  b", 2, ""}, {"a  b", 3, "b"},
      {"", 1, ""}, {"", 2, ""}, {"abc", 0, ""}, {"abc", -1, ""}, {"abc", 1, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(GETTOKEN(c.s, " ", c.n), c.want) << '"' << c.s << "\" field " << c.n;
}

TEST(UpDatePosString, ChoosesByTheUpperCasedExtension) {
  auto st = std::make_unique<TraceState>();
  st->SEGY_POSITION = "1 2000 1 0 0 0 44.0000000000 12.0000000000";
  st->SSIG.POSITION.set("vesko20");
  st->S05SIG.POSITION.set("vesko05");
  std::string out = "kept";
  st->INFILENAME = "/data/line.sgy";
  UpDate_PosString(*st, out);
  EXPECT_EQ(out, st->SEGY_POSITION);
  st->INFILENAME = "/data/line.D02";
  UpDate_PosString(*st, out);
  EXPECT_EQ(out, "vesko20");
  st->INFILENAME = "/data/line.d05";
  UpDate_PosString(*st, out);
  EXPECT_EQ(out, "vesko05");
  // Set again so that an unknown extension can be seen to leave the caller's text alone rather
  // than clear it.
  out = "kept";
  st->INFILENAME = "/data/line.txt";
  UpDate_PosString(*st, out);
  EXPECT_EQ(out, "kept");
}
