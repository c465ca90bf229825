// The main window's navigation commands: IMPORT, SAVE (button, File > Save Positioning, Save
// All) and File > Extract NAV from SEGY.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <fstream>
#include <sstream>

#include "app/ui/kelvora_form.h"
#include "support/test_program.h"
#include "app/run_test_util.h"
#include "support/whole_file.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

using tarvolin_test::whole_file;
std::string slurp(const std::string& p) { return whole_file(p); }

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next command reads it. Binary mode keeps "\n" as one byte on every platform. The stream makes no
// folders, which is why the import test creates NAV first.
void put(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

}  // namespace

TEST(NavCommands, ImportFillsTheGridAndSwitchesRunsToIt) {
  tarvolin_test::TestProgram x;
  QDir(x.work).mkpath("NAV");
  put(x.file("NAV/line.NAV"), "10 2009 171 13 5 42 42.0 12.0\n20 2009 171 13 5 52 43.0 12.5\n");
  // Any value but 1 would do: a successful import sets the spin to 1, so 5 makes both the change
  // and its absence visible.
  x.f().HdrSelect->setValue(5);
  ASSERT_TRUE(x.f().Keep_NAV_BOX->isChecked());

  // Cancelled: nothing changes, neither box.
  x.f().importNavbutt->click();
  // An ASSERT, because the next lines index element 0 and must not run on an empty list.
  ASSERT_EQ(x.dlg->file_requests.size(), 1);
  EXPECT_EQ(x.dlg->file_requests[0].dir, x.work + "/NAV");
  EXPECT_TRUE(x.dlg->file_requests[0].filter.contains("*.nav;*.NAV"));
  EXPECT_TRUE(x.f().Keep_NAV_BOX->isChecked());
  EXPECT_FALSE(x.p->ctx.positioning.NAVFilecheck);

  // Refused: a message naming the file and the line; nothing changes.
  put(x.file("NAV/bad.NAV"), "10 2009 171 13 5 42 42.0 12.0\nten 0 0 0 0 0 1 1\n");
  x.dlg->file_answers.push_back({{x.work + "/NAV/bad.NAV"}, 1});
  x.f().importNavbutt->click();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("bad.NAV")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(x.dlg->messages[0].contains("line 2")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(x.f().Keep_NAV_BOX->isChecked());
  EXPECT_FALSE(x.p->ctx.positioning.NAVFilecheck);
  EXPECT_EQ(x.f().HdrSelect->value(), 5);

  x.dlg->file_answers.push_back({{x.work + "/NAV/line.NAV"}, 1});
  x.f().importNavbutt->click();
  EXPECT_EQ(x.f().Edit2->text(), "Import Navigation From :line.NAV");
  EXPECT_TRUE(x.p->ctx.positioning.NAVFilecheck);
  EXPECT_FALSE(x.f().Keep_NAV_BOX->isChecked());
  EXPECT_FALSE(x.p->ctx.positioning.Keep_NAV_BOX);
  EXPECT_EQ(x.f().HdrSelect->value(), 1);
  // Shot 15 has no row in the file; it lies halfway between shots 10 and 20, so its position is
  // interpolated: (42.0 + 43.0) / 2 = 42.5 and (12.0 + 12.5) / 2 = 12.25. The date and time fields
  // of a filled-in row are zeros.
  EXPECT_EQ(x.p->ctx.positioning.grid.Cells(15), "15 0 0 0 0 0 42.50000000 12.25000000");
}

TEST(NavCommands, SaveFromTheButtonTheMenuAndSaveAll) {
  tarvolin_test::TestProgram x;
  x.st->INFILENAME = "/data/line7.sgy";
  // NAVCELL is the last grid row that a save writes, counted from 1, so it has to agree with the
  // rows set below.
  x.p->ctx.positioning.NAVCELL = 2;
  x.p->ctx.positioning.grid.SetCell(1, "1 a");
  x.p->ctx.positioning.grid.SetCell(2, "2 b");

  // Cancelled: the status shows the proposed name all the same.
  x.f().SavenavButton->click();
  ASSERT_EQ(x.dlg->file_requests.size(), 1);
  // This refers into the request list, so it is read before the next command adds a request.
  const FileDialogSpec& spec = x.dlg->file_requests[0];
  EXPECT_EQ(spec.file_name, "line7.NAV");
  EXPECT_EQ(spec.dir, x.work + "/NAV");
  EXPECT_TRUE(spec.confirm_overwrite);
  EXPECT_EQ(x.f().Edit2->text(), "Save Navigation To : line7.NAV");

  const QString out = x.work + "/saved.NAV";
  x.dlg->file_answers.push_back({{out}, 1});
  x.f().SavenavButt->trigger();
  // Rows are joined with CR LF and the last one has no line end.
  EXPECT_EQ(slurp(out.toStdString()), "1 a\r\n2 b");
  EXPECT_EQ(x.f().Edit2->text(), "Save Navigation To : " + out);

  // Save All: the picture's dialog (cancelled here), then the navigation save.
  x.p->ctx.positioning.NAVCELL = 1;
  // Answers are taken in the order they were queued, so the empty one cancels the picture's dialog
  // and the path goes to the navigation save. Swapped, the path would reach the wrong dialog.
  x.dlg->file_answers.push_back({});
  x.dlg->file_answers.push_back({{out}, 1});
  x.f().Saveall_menu->trigger();
  // Row 2 is still in the grid but lies beyond NAVCELL. The shorter text also shows that the
  // earlier file is replaced, not appended to.
  EXPECT_EQ(slurp(out.toStdString()), "1 a");

  // A file that cannot be written: a message naming it.
  x.dlg->file_answers.push_back({{x.work + "/missing/x.NAV"}, 1});
  x.f().SavenavButton->click();
  ASSERT_FALSE(x.dlg->messages.isEmpty());
  EXPECT_TRUE(x.dlg->messages.back().contains("missing/x.NAV"));
}

TEST(NavCommands, ExtractWritesOneFilePerSegyAndLeavesNoInputOpen) {
  tarvolin_test::TestProgram x;
  const std::string seg = x.file("line3.sgy");
  ASSERT_TRUE(run_test::write_segy(seg, 25, 20, 250, "const:1"));
  put(x.file("notes.txt"), "not a SEG-Y file");
  put(x.file("broken.sgy"), "far too short for a SEG-Y file");
  x.f().Playbutt->setEnabled(true);
  x.f().HdrSelect->setValue(10);
  // The two unreadable files come first, so line3.NAV can exist only if the extraction goes on
  // after a refusal.
  x.dlg->file_answers.push_back({{x.work + "/broken.sgy", x.work + "/notes.txt", QString::fromStdString(seg)}, 1});
  // A disabled QAction ignores trigger(), and nothing has been opened here that would enable it.
  x.f().ExtractNAV1->setEnabled(true);
  x.f().ExtractNAV1->trigger();

  const std::string nav = slurp(x.file("NAV/line3.NAV"));
  // With HdrSelect at 10, the 25 traces give rows for shots 10 and 20; 21 to 25 do not reach
  // another multiple. Each row carries its own trace's time and position: ten shots further on,
  // the seconds go from 9 to 19 and both coordinates rise by 0.01.
  EXPECT_EQ(nav,
            "10 2024 100 12 0 9 43.50900000 10.25900000 \r\n"
            "20 2024 100 12 0 19 43.51900000 10.26900000 \r\n");
  EXPECT_FALSE(QFile::exists(x.work + "/NAV/broken.NAV"));
  EXPECT_FALSE(QFile::exists(x.work + "/NAV/notes.NAV"));
  ASSERT_EQ(x.dlg->messages.size(), 2);
  EXPECT_TRUE(x.dlg->messages[0].contains("broken.sgy")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(x.dlg->messages[1].contains("notes.txt")) << x.dlg->messages[1].toStdString();
  // The name and the shot count of the last file stay in the state although the input itself is
  // closed, so GO must be off.
  EXPECT_EQ(x.st->INFILENAME, seg);
  EXPECT_EQ(x.st->SHOTNUM, 25);
  EXPECT_FALSE(x.st->INFILEOPEN);
  EXPECT_FALSE(x.st->IN_SEGY);
  EXPECT_FALSE(x.f().Playbutt->isEnabled());
  EXPECT_EQ(x.f().Edit2->text(), "Working on : line3.NAV");
  EXPECT_EQ(x.f().Edit3->text(), "Read : 25 shots");
  EXPECT_EQ(x.f().Edit4->text(), "End of Processing");
  // isVisibleTo asks whether the widget would show if the form did, so the check does not depend
  // on the form being on screen.
  EXPECT_FALSE(x.f().ProgressBar1->isVisibleTo(&x.f()));
  EXPECT_TRUE(x.f().TwoDCheck->isVisibleTo(&x.f()));

  // Cancelled: the same closing texts, nothing written.
  x.f().Edit4->clear();
  // Enabled by hand to show that a cancelled extraction leaves GO as it was, unlike the one above.
  // No answer is queued, which the dialog takes as a cancel.
  x.f().Playbutt->setEnabled(true);
  x.f().ExtractNAV1->trigger();
  EXPECT_EQ(x.f().Edit4->text(), "End of Processing");
  EXPECT_TRUE(x.f().Playbutt->isEnabled());
}
