// Sequence files: round trips, the stored element layout, a literal document, bad files, and
// a refused save that keeps the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "processing/seq_file.h"
#include "processing/sequence.h"
#include "processing/seq_test_util.h"

namespace tarvolin {
namespace {

using seqtest::read_file;
using seqtest::scratch_dir;
using seqtest::write_file;

// Saves ProcGrid sequences to XML files in a scratch folder, loads them back and compares the
// grids cell by cell. Each test gets its own fixture and so its own folder. Most loads go into a
// grid that already holds rows, because a load must replace the whole grid or, when it refuses a
// file, leave it untouched. Both save and load report through the returned string, where an empty
// string means no error. The hand-written documents pin down what the reader accepts without
// relying on the writer.
struct SeqFiles : ::testing::Test {
  seqtest::ScratchDir dir = scratch_dir();
  ~SeqFiles() override { std::filesystem::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
};

// Compares the full grid, header row 0 and item column 0 included, so a load that loses or invents
// a header cell also counts as a difference.
bool same_cells(const ProcGrid& a, const ProcGrid& b) {
  for (int c = 0; c < ProcGrid::COLS; ++c)
    for (int r = 0; r < ProcGrid::ROWS; ++r)
      if (a.Cells(c, r) != b.Cells(c, r)) return false;
  return true;
}

// Builds the usual starting content: row 3, for example, holds "3", "AGCM", "103". Every row has a
// keyword, so LASTROW is 5 and leftovers after a load are easy to see.
ProcGrid five_rows() {
  ProcGrid g;
  for (int r = 1; r <= 5; ++r) g.set_row(r, {std::to_string(r), "AGCM", std::to_string(100 + r)});
  return g;
}

TEST_F(SeqFiles, RoundTripsKeepEveryCellAsTyped) {
  // Each text is something an XML attribute can damage: outer blanks, both kinds of quote, markup
  // characters, tabs and line ends, characters beyond ASCII, and a text that already looks like an
  // entity.
  const char* texts[] = {" lead and trail ",  "say \"hi\" 'there'", "<&>", "a\tb",
                         "two\nlines",         "cr\r\nlf",          "Ærø – 東京 – 𝄞", "&amp; stays text"};
  ProcGrid g;
  int i = 0;
  // The eight texts lie on a diagonal, from column 0 of row 1 to column 7 of row 8, so every
  // column carries one of them.
  for (const char* t : texts) g.SetCell(i % 8, 1 + i, t), ++i;
  // Column 7 of row 49 is the far corner of the 8 by 50 grid, so a loop that stops one short loses
  // this text.
  g.SetCell(7, 49, "last cell");
  ProcGrid full;
  // Starts at row 0, so the header cells are overwritten too and must come back from the file
  // rather than from the defaults of a new grid.
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 50; ++r) full.SetCell(c, r, std::to_string(c) + "," + std::to_string(r));
  for (const ProcGrid* src : {&g, &full}) {
    ASSERT_EQ(save_seq_file(*src, path("a.SEQ")), "");
    ProcGrid back;
    // Row 30 is empty in the first source grid, so these two cells survive unless the load clears
    // what the file does not list.
    back.set_row(30, {"30", "DBAS"});
    ASSERT_EQ(load_seq_file(back, path("a.SEQ")), "");
    EXPECT_TRUE(same_cells(*src, back));
  }
}

// The count of 14 is eight header cells plus three cells in each of two rows; empty cells are not
// written.
TEST_F(SeqFiles, FourteenCellsInColumnOrderWithTheirElementNames) {
  ProcGrid g;
  g.set_row(1, {"1", "AGCM", "128"});
  g.set_row(2, {"2", "LING", "1.0"});
  const std::string doc = seq_document(g);
  EXPECT_NE(doc.find("<grid version=\"3\">"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<saveoptions create=\"False\" position=\"False\" content=\"True\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<cells cellcount=\"14\">"), std::string::npos);
  // The list runs down each column before it moves to the next: column 0 gives "#", 1 and 2, then
  // column 1 starts as the fourth cell with "Module". Columns 3 to 7 have only their header.
  const char* cells[] = {"0 0 #", "0 1 1",  "0 2 2",  "1 0 Module", "1 1 AGCM", "1 2 LING", "2 0 p1",
                         "2 1 128", "2 2 1.0", "3 0 p2", "4 0 p3",   "5 0 p4",   "6 0 p5",   "7 0 p6"};
  std::size_t at = 0;
  for (int n = 1; n <= 14; ++n) {
    std::string col, row, text;
    // The stream splits at blanks, so a text in this list must be a single word.
    std::istringstream(cells[n - 1]) >> col >> row >> text;
    const std::string el = "<cell" + std::to_string(n) + " column=\"" + col + "\" row=\"" + row + "\" text=\"" + text + "\"/>";
    const std::size_t p = doc.find(el);
    ASSERT_NE(p, std::string::npos) << el << "\n" << doc;
    // Each element must start after the one before it, which checks the order in the file and not
    // just the presence of the elements.
    EXPECT_GT(p, at);
    at = p;
  }
  EXPECT_EQ(doc.find("<cell15"), std::string::npos);
  // An empty grid has version and save options only.
  ProcGrid empty;
  // A new grid still has its header, which would be written as eight cells, so it has to be
  // cleared as well.
  empty.clear_all();
  const std::string e = seq_document(empty);
  // The search includes the closing bracket because saveoptions has an attribute named content,
  // which a search for the bare word would find.
  EXPECT_EQ(e.find("content>"), std::string::npos) << e;
  EXPECT_EQ(e.find("<cells"), std::string::npos);
}

TEST_F(SeqFiles, ReadsALiteralDocumentWithCrLfLineEnds) {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CONFIG>\r\n  <grid version=\"3\">\r\n"
      "    <saveoptions create=\"False\" position=\"False\" content=\"True\"/>\r\n    <content>\r\n"
      "      <cells cellcount=\"4\">\r\n        <cell1 column=\"0\" row=\"1\" text=\"1\"/>\r\n"
      "        <cell2 column=\"1\" row=\"1\" text=\"FLTM\"/>\r\n        <cell3 column=\"2\" row=\"1\" text=\"5.00\"/>\r\n"
      "        <cell4 column=\"3\" row=\"1\" text=\"a&lt;&amp;&gt;&#9;&#10;b\"/>\r\n      </cells>\r\n"
      "    </content>\r\n  </grid>\r\n</CONFIG>\r\n";
  write_file(dir / "lit.SEQ", doc);
  ProcGrid g = five_rows();
  ASSERT_EQ(load_seq_file(g, path("lit.SEQ")), "");
  EXPECT_EQ(g.Cells(1, 1), "FLTM");
  EXPECT_EQ(g.Cells(2, 1), "5.00");
  // The references &#9; and &#10; must arrive as a real tab and line feed; typed raw inside an
  // attribute, XML would turn them into blanks.
  EXPECT_EQ(g.Cells(3, 1), "a<&>\t\nb");
  EXPECT_EQ(g.LASTROW(), 1);  // the loaded cells replace the old five rows
  EXPECT_EQ(g.Cells(1, 3), "");
}

TEST_F(SeqFiles, TwoRowsLoadedOverFiveLeaveTwo) {
  ProcGrid two;
  two.set_row(1, {"1", "DBAS"});
  // Fills columns 0 to 4, so the comparison at the end also covers parameter cells that the five
  // old rows left empty.
  two.set_row(2, {"2", "WSEG", "out.seg", "3", "2"});
  ASSERT_EQ(save_seq_file(two, path("two.SEQ")), "");
  ProcGrid g = five_rows();
  ASSERT_EQ(load_seq_file(g, path("two.SEQ")), "");
  EXPECT_EQ(g.LASTROW(), 2);
  EXPECT_TRUE(same_cells(g, two));
}

std::string doc_with(const std::string& grid_attrs, const std::string& options, const std::string& content) {
  return "<?xml version=\"1.0\"?><CONFIG><grid" + grid_attrs + "><saveoptions create=\"False\" position=\"False\"" +
         options + "/>" + content + "</grid></CONFIG>";
}

TEST_F(SeqFiles, BadFilesGiveTheirMessageAndKeepOrSetTheGridAsTheyShould) {
  const std::string v3 = " version=\"3\"", yes = " content=\"True\"";
  // Describes one row, "1", "NORM", "7", which differs from the starting rows in both keyword and
  // parameter.
  const std::string three = "<content><cells cellcount=\"3\"><cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                            "<cell2 column=\"1\" row=\"1\" text=\"NORM\"/><cell3 column=\"2\" row=\"1\" text=\"7\"/>"
                            "</cells></content>";
  auto cells = [](const std::string& count, const std::string& body) {
    return "<content><cells" + count + ">" + body + "</cells></content>";
  };
  // What each file leaves in the grid, which starts as five AGCM rows.
  enum Outcome { Unchanged, Emptied, NormRow, NoNormCell };
  // The cell count must be present and a usable number, yet 2147483647 with three cells still
  // loads those three. A cell outside the grid or a missing number is skipped without a message.
  // Save options whose content is not true leave the grid alone, also without a message.
  const struct {
    const char* name;
    std::string doc;
    const char* message;  // "" none; "XML" the reader's error
    Outcome outcome;
  } cases[] = {
      {"no version", doc_with("", yes, three), SEQ_INVALID, Unchanged},
      {"version x", doc_with(" version=\"x\"", yes, three), SEQ_INVALID, Unchanged},
      {"content false", doc_with(v3, " content=\"false\"", three), "", Unchanged},
      {"content TRUE", doc_with(v3, " content=\"TRUE\"", three), "", NormRow},
      {"content absent", doc_with(v3, "", three), "", Unchanged},
      {"cellcount absent", doc_with(v3, yes, cells("", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>")), SEQ_INVALID,
       Unchanged},
      {"cellcount abc", doc_with(v3, yes, cells(" cellcount=\"abc\"", "")), SEQ_INVALID, Unchanged},
      {"cellcount -5", doc_with(v3, yes, cells(" cellcount=\"-5\"", "")), SEQ_INVALID, Unchanged},
      {"cellcount huge",
       doc_with(v3, yes,
                cells(" cellcount=\"2147483647\"", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                                                   "<cell2 column=\"1\" row=\"1\" text=\"NORM\"/>"
                                                   "<cell3 column=\"2\" row=\"1\" text=\"7\"/>")),
       "", NormRow},
      {"no content element", doc_with(v3, yes, ""), "", Emptied},
      {"column 9",
       doc_with(v3, yes, cells(" cellcount=\"3\"", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                                                  "<cell2 column=\"9\" row=\"1\" text=\"NORM\"/>"
                                                  "<cell3 column=\"2\" row=\"1\" text=\"7\"/>")),
       "", NoNormCell},
      {"row 50",
       doc_with(v3, yes, cells(" cellcount=\"3\"", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                                                  "<cell2 column=\"1\" row=\"50\" text=\"NORM\"/>"
                                                  "<cell3 column=\"2\" row=\"1\" text=\"7\"/>")),
       "", NoNormCell},
      {"no cell2 of 3",
       doc_with(v3, yes, cells(" cellcount=\"3\"", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                                                  "<cell3 column=\"2\" row=\"1\" text=\"7\"/>")),
       "", NoNormCell},
      {"duplicate cell2: the first counts",
       doc_with(v3, yes, cells(" cellcount=\"3\"", "<cell1 column=\"0\" row=\"1\" text=\"1\"/>"
                                                  "<cell2 column=\"1\" row=\"1\" text=\"NORM\"/>"
                                                  "<cell2 column=\"1\" row=\"1\" text=\"DBAS\"/>"
                                                  "<cell3 column=\"2\" row=\"1\" text=\"7\"/>")),
       "", NormRow},
      {"cut-off XML", doc_with(v3, yes, three).substr(0, 200), "XML", Unchanged},
      {"late XML error", doc_with(v3, yes, three) + "<extra>", "XML", Unchanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir / "bad.SEQ", c.doc);
    ProcGrid g = five_rows();
    const std::string msg = load_seq_file(g, path("bad.SEQ"));
    // The cut at 200 characters falls inside the cell2 tag, after cell1 is complete, and the late
    // error follows a complete document. Both expect an unchanged grid, so nothing may be written
    // to it before the whole text has parsed.
    if (std::string(c.message) == "XML")
      EXPECT_NE(msg.find("(line 1)"), std::string::npos) << msg;
    else
      EXPECT_EQ(msg, c.message);
    switch (c.outcome) {
      case Unchanged: EXPECT_TRUE(same_cells(g, five_rows())); break;
      // The expected grid has no header either, since a new ProcGrid would differ from an emptied
      // one in row 0.
      case Emptied: EXPECT_TRUE(same_cells(g, [] { ProcGrid e; e.clear_all(); return e; }())); break;
      case NormRow:
        EXPECT_EQ(g.Cells(1, 1), "NORM");
        EXPECT_EQ(g.Cells(2, 1), "7");
        EXPECT_EQ(g.LASTROW(), 1);
        break;
      case NoNormCell:
        EXPECT_EQ(g.Cells(0, 1), "1");
        EXPECT_EQ(g.Cells(1, 1), "");
        EXPECT_EQ(g.Cells(2, 1), "7");
        // Row 1 has its item number and parameter but no keyword, and the sequence ends at the
        // first empty keyword, so its length is 0.
        EXPECT_EQ(g.LASTROW(), 0);
        break;
    }
  }
  ProcGrid g = five_rows();
  EXPECT_EQ(load_seq_file(g, path("missing.SEQ")), SEQ_MISSING);
  EXPECT_TRUE(same_cells(g, five_rows()));
}

TEST_F(SeqFiles, ARefusedSaveLeavesTheOldFileByteForByte) {
  ASSERT_EQ(save_seq_file(five_rows(), path("keep.SEQ")), "");
  const std::string before = read_file(dir / "keep.SEQ");
  ProcGrid g = five_rows();
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the c and e of "cell" would become part of the escape.
  g.SetCell(2, 3, std::string("bad\x01") + "cell");
  const std::string msg = save_seq_file(g, path("keep.SEQ"));
  // The message counts columns and rows from 0, the same way SetCell does.
  EXPECT_NE(msg.find("cell 2 of row 3"), std::string::npos) << msg;
  EXPECT_NE(msg.find("U+0001"), std::string::npos) << msg;
  EXPECT_EQ(read_file(dir / "keep.SEQ"), before);
  // Nothing but the file itself is left in the folder.
  int files = 0;
  // The count would be 2 if the refused save had left a partial or temporary file beside keep.SEQ.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1);
  // A save into a folder that does not exist fails with a message.
  EXPECT_NE(save_seq_file(five_rows(), path("no/such/dir.SEQ")), "");
}

}  // namespace
}  // namespace tarvolin
