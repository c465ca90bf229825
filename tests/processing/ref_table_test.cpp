// The .REF line reader: good, empty and malformed lines, line ends, files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "processing/ref_table.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;

// A folder of its own for the running test, removed afterwards.
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the folder name, so different tests of this file do not share
    // files.
    path = fs::temp_directory_path() / (std::string("tarvolin_reftable_") + info->name());
    // A run that was aborted may have left its folder behind; stale files must not reach the new
    // test.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() {
    // The overload with an error code does not throw on a file system error. An exception leaving
    // a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

TEST(RefTable, GoodLinesOfBothWritersAndAnyBlanks) {
  struct Case {
    const char* line;
    std::array<std::int32_t, 6> ints;
    std::array<double, 4> reals;
  };
  // A good line has at least ten fields: six 32-bit integers, then four finite reals. The cases
  // vary the blanks, signs and number forms around that rule.
  const Case cases[] = {
      // the reflectivity module on SEG-Y input: two blanks before the coefficient
      {"5 2005 100 7 30 15 44.5000000000 12.2500000000  0.0123456789 7.50",
       {5, 2005, 100, 7, 30, 15}, {44.5, 12.25, 0.0123456789, 7.5}},
      // the bottom detection: shot, five zeros, position, time, mean amplitude
      {"101 0 0 0 0 0 44.12345678 -12.00000000 123.456 0.001",
       {101, 0, 0, 0, 0, 0}, {44.12345678, -12.0, 123.456, 0.001}},
      // tabs, leading and trailing blanks, a trailing CR, extra fields ignored
      {" \t7\t0 0  0 0 0\t1 2 3 4 junk 99 \r", {7, 0, 0, 0, 0, 0}, {1, 2, 3, 4}},
      // signs, exponents, the 32-bit extremes
      {"-2147483648 2147483647 +3 -0 0 0 -1e-3 +2.5E2 .5 5.", {INT32_MIN, INT32_MAX, 3, 0, 0, 0},
       {-0.001, 250.0, 0.5, 5.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RefRecord r;
    // The line number is set beforehand because the parser sees only one line and cannot know its
    // position. It must leave this field to its caller.
    r.line = 42;
    ASSERT_EQ(parse_ref_line(c.line, r), RefLineKind::good);
    EXPECT_EQ(r.ints, c.ints);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(r.reals[k], c.reals[k]) << k;
    EXPECT_EQ(r.line, 42u);
  }
  // The named accessors are checked separately: shot reads the first integer, and the other four
  // read the reals in order.
  RefRecord r;
  ASSERT_EQ(parse_ref_line(cases[0].line, r), RefLineKind::good);
  EXPECT_EQ(r.shot(), 5);
  EXPECT_DOUBLE_EQ(r.latitude(), 44.5);
  EXPECT_DOUBLE_EQ(r.longitude(), 12.25);
  EXPECT_DOUBLE_EQ(r.third(), 0.0123456789);
  EXPECT_DOUBLE_EQ(r.fourth(), 7.5);
}

TEST(RefTable, MalformedAndEmptyLines) {
  struct Case {
    // A std::string is needed here because some cases contain NUL bytes, at which a plain C string
    // would end.
    std::string line;
    RefLineKind kind;
  };
  // A malformed line is told apart from an empty one, since only the former is reported. Each
  // malformed case breaks a single rule where possible, such as 2^31 being one more than the
  // largest 32-bit integer.
  const Case cases[] = {
      {"", RefLineKind::empty},
      {" \t \r", RefLineKind::empty},
      {"1 2 3 4 5 6 1.0 2.0 3.0", RefLineKind::malformed},           // nine fields
      {"1 2 3 4 5 6 1.0 2.0 3.0 abc", RefLineKind::malformed},       // letters
      {"Shot Year Day Hour Min Sec Lat Lon RC Depth", RefLineKind::malformed},  // a title line
      {"1 2 3 4 5 6 1.0 2.0 nan 4.0", RefLineKind::malformed},
      {"1 2 3 4 5 6 1.0 2.0 3.0 inf", RefLineKind::malformed},
      {"1 2 3 4 5 6 1.0 2.0 3.0 1e999", RefLineKind::malformed},     // overflows a double
      {"12.5 2 3 4 5 6 1.0 2.0 3.0 4.0", RefLineKind::malformed},    // real where an integer goes
      {"1099511627776 2 3 4 5 6 1.0 2.0 3.0 4.0", RefLineKind::malformed},  // 2^40
      {"1 2147483648 3 4 5 6 1.0 2.0 3.0 4.0", RefLineKind::malformed},     // 2^31
      {"1 2 3 4 5 6 1,5 2.0 3.0 4.0", RefLineKind::malformed},       // decimal comma
      {"1 2 3 4 5 6 0x10 2.0 3.0 4.0", RefLineKind::malformed},
      {"+-1 2 3 4 5 6 1.0 2.0 3.0 4.0", RefLineKind::malformed},
      {"1 2 3 4 5 6 ++1.0 2.0 3.0 4.0", RefLineKind::malformed},
      {std::string("1 2 3 4 5 6 1.0 2.0 3.0 4.0\0", 28), RefLineKind::malformed},  // NUL in a field
      {std::string("\0\0\0", 3), RefLineKind::malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RefRecord r;
    // Most malformed lines begin with a valid integer. The marker 77 shows that the parser fills
    // the record only once the whole line has passed, so a caller never gets a half-written one.
    r.ints[0] = 77;
    EXPECT_EQ(parse_ref_line(c.line, r), c.kind);
    EXPECT_EQ(r.ints[0], 77);  // untouched
  }
}

TEST(RefTable, LineEndsAndLineNumbers) {
  struct Case {
    std::string text;
    std::size_t lines;
  };
  const std::string g = "1 0 0 0 0 0 1 2 3 4";
  // CR LF counts as one line end, and a line end at the very end of the text opens no further
  // line. The last case therefore has four lines: a record, an empty line, a record and an empty
  // line.
  const Case cases[] = {
      {"", 0},
      {g, 1},
      {g + "\r\n", 1},
      {g + "\n" + g, 2},
      {g + "\r\n" + g + "\r\n", 2},
      {g + "\r" + g + "\r", 2},            // lone CR line ends
      {"\r\n\r\n", 2},                      // only empty lines
      {g + "\r\n\r\n" + g + "\n\n", 4},
  };
  for (const Case& c : cases) {
    // PrintToString shows the CR and LF characters as escapes, which keeps a failure message
    // readable.
    SCOPED_TRACE(::testing::PrintToString(c.text));
    const RefTable t = parse_ref_text(c.text);
    EXPECT_EQ(t.lines.size(), c.lines);
    for (const std::string& l : t.lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos);
    // Empty lines are counted as lines but are not malformed.
    EXPECT_TRUE(t.malformed.empty());
  }

  // The six lines are empty, good, malformed, blank, good and malformed. The last has nine fields
  // and no line end, so it also shows that unterminated text is still parsed.
  const RefTable t = parse_ref_text("\r\n10 0 0 0 0 0 1 2 3 4\r\nbad\r\n  \r\n11 0 0 0 0 0 1 2 3 5\r\n9 fields 0 0 0 0 1 2 3");
  ASSERT_EQ(t.lines.size(), 6u);
  EXPECT_EQ(t.lines[2], "bad");
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_EQ(t.records[0].shot(), 10);
  EXPECT_EQ(t.records[0].line, 2u);
  EXPECT_EQ(t.records[1].shot(), 11);
  EXPECT_EQ(t.records[1].line, 5u);
  EXPECT_EQ(t.malformed, (std::vector<std::size_t>{3, 6}));
}

TEST(RefTable, FilesAndTheirFailures) {
  ScratchDir dir;
  const fs::path good = dir.path / "LINE.REF";
  {
    // Binary mode keeps the CR LF bytes as written on every platform. The enclosing block closes
    // the stream, so the data is on file before it is read.
    std::ofstream out(good, std::ios::binary);
    out << "1 2005 100 7 30 15 44.5 12.25  0.5000000000 7.50\r\n";
    // The explicit length is 19 characters of text, the NUL byte and CR LF, 22 in all. Without it
    // the string would stop at the NUL, which is what makes this line malformed.
    out << std::string("2 0 0 0 0 0 1 2 3 4\0\r\n", 22);
    out << "3 2005 100 7 30 17 44.6 12.26  0.2500000000 8.00\r\n";
  }
  RefTable t;
  std::string error;
  ASSERT_TRUE(read_ref_file(good.string(), t, error)) << error;
  EXPECT_EQ(t.lines.size(), 3u);
  EXPECT_EQ(t.lines[1].size(), 20u);  // the NUL byte is kept in the text
  // One malformed line does not make the read fail; the good lines around it still become records.
  ASSERT_EQ(t.records.size(), 2u);
  EXPECT_DOUBLE_EQ(t.records[1].fourth(), 8.0);
  EXPECT_EQ(t.malformed, (std::vector<std::size_t>{2}));

  // The second path is the folder itself, which some systems let a program open but not read, so a
  // successful open alone is not enough.
  for (const fs::path& bad : {dir.path / "missing.REF", dir.path}) {
    SCOPED_TRACE(bad);
    // The table holds stale lines here, and on the first pass also the records of the good file. A
    // failed read must clear both, or the caller could take old data for the new file's.
    t.lines.assign(3, "x");
    error.clear();
    EXPECT_FALSE(read_ref_file(bad.string(), t, error));
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
    EXPECT_GT(error.size(), bad.string().size() + 4) << "a reason follows the name";
    EXPECT_TRUE(t.lines.empty());
    EXPECT_TRUE(t.records.empty());
  }
}

TEST(RefTable, OneMessageListsTheMalformedLines) {
  // No malformed lines means no message at all, so an empty string can serve as the test for
  // success.
  EXPECT_EQ(ref_malformed_message("A.REF", {}), "");
  const std::string one = ref_malformed_message("A.REF", {7});
  // Looking for the text backwards from position 0 succeeds only if the message starts with it.
  EXPECT_EQ(one.rfind("A.REF: line 7 ", 0), 0u) << one;
  std::vector<std::size_t> many;
  // The numbers are 2, 4, up to 50. The message lists the first twenty, ending at 20 * 2 = 40, and
  // then gives the total of 25; the twenty-first, 42, must not appear.
  for (std::size_t k = 1; k <= 25; ++k) many.push_back(k * 2);
  const std::string m = ref_malformed_message("B.REF", many);
  EXPECT_EQ(m.rfind("B.REF: lines 2, 4, ", 0), 0u) << m;
  EXPECT_NE(m.find(", 40, ... (25 in all)"), std::string::npos) << m;
  EXPECT_EQ(m.find(", 42"), std::string::npos) << m;
}

}  // namespace
}  // namespace tarvolin
