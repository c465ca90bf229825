// The raster calibration window over a recording host: frame files in and out, the checks when
// it closes, and which ways out apply the frame.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "app/ui/bmp_form.h"
#include "formats/ui/dialog_provider.h"
#include "support/qt_print.h"
#include "support/whole_file.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// Stands in for the main window: it answers the form's questions from plain fields and records
// each call, so a test can count frames applied, refused and loaded.
struct Host : SectionFrameHost {
  QSize size{700, 1200};
  QString work, input;
  QStringList status;
  int loaded = 0, refused = 0;
  std::vector<SectionFrame> applied;
  QSize picture_size() const override { return size; }
  QString working_dir() const override { return work; }
  QString input_file() const override { return input; }
  void show_frame_status(const QString& t) override { status << t; }
  void frame_file_loaded() override { ++loaded; }
  void apply_section_frame(const SectionFrame& f) override { applied.push_back(f); }
  void refuse_section_frame() override { ++refused; }
};

// The member order matters. The form keeps to the host it is given, so the host is built before it
// and destroyed after it, and the scripted dialogs are in place for the form's whole life.
struct Window {
  QTemporaryDir dir;
  Host host;
  ScopedScriptedDialogs dlg;
  TBMPForm form{host};
  // This body runs after the form is built, so the form has to ask the host for these paths when
  // it needs them.
  Window() {
    host.work = dir.path();
    // The folder must exist because the tests write frame files into it with ofstream, which
    // creates no folders.
    QDir(dir.path()).mkpath("BND");
    // No such picture is written; its name is what Save builds its proposal from.
    host.input = dir.path() + "/BMP/LINE7.BMP";
  }
  void set(const SectionFrameTexts& t) {
    for (std::size_t i = 0; i < 8; ++i) form.edits[i]->setText(QString::fromStdString(t[i]));
  }
  QString file(const QString& name) const { return dir.path() + "/BND/" + name; }
};

std::string slurp(const QString& p) { return tarvolin_test::whole_file(p.toStdString()); }

// The order is that of the edits and of the lines in a frame file. The refusals below name index 0
// Top, 1 Bottom, 3 Right, 4 xmin, 5 xmax and 7 ymax.
const SectionFrameTexts kGood = {"0", "500", "101", "601", "50", "550", "50", "1050"};

}  // namespace

TEST(BMPForm, EditsCaptionsAndStatusAsItStarts) {
  Window w;
  EXPECT_EQ(w.form.windowTitle(), "BMPForm");
  EXPECT_EQ(w.form.texts(), (SectionFrameTexts{"0", "1000", "1", "1000", "25", "1000", "25", "1000"}));
  EXPECT_EQ(w.form.statusPanel->text(), "BND File");
  EXPECT_EQ(w.form.BitBtn1->text(), "OK");
  EXPECT_EQ(w.form.BitBtn2->text(), "Cancel");
  EXPECT_TRUE(w.form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(BMPForm, EveryWayOutAppliesACheckedFrame) {
  Window w;
  w.set(kGood);
  w.form.show();
  w.form.BitBtn2->click();  // Cancel applies too
  ASSERT_EQ(w.host.applied.size(), 1u);
  EXPECT_EQ(w.host.applied[0].ymax, 1050);
  // (1050 - 50) rows over (500 - 0) gives 2.0.
  EXPECT_DOUBLE_EQ(w.host.applied[0].rate(), 2.0);
  EXPECT_FALSE(w.form.isVisible());
  w.form.show();
  w.form.BitBtn1->click();
  w.form.show();
  w.form.close();
  // One frame each from Cancel, OK and closing the window.
  EXPECT_EQ(w.host.applied.size(), 3u);
  EXPECT_EQ(w.host.refused, 0);
}

TEST(BMPForm, AFrameThatCannotBeScannedAppliesNothing) {
  struct Case {
    int edit;
    const char* text;
    const char* named;
  };
  // The first four make an end equal to its start, which leaves an empty range. 700 and 1200 equal
  // the picture's width and height, one past the last pixel counted from 0. The last two are not
  // whole numbers.
  const Case cases[] = {{1, "0", "Bottom"},   {3, "101", "Right"},  {5, "50", "xmax"}, {7, "50", "ymax"},
                        {5, "700", "xmax"},   {7, "1200", "ymax"},  {0, "12.5", "Top"}, {4, "a", "xmin"}};
  for (const Case& c : cases) {
    // A new window for each case, so the counts below belong to that case alone.
    Window w;
    SectionFrameTexts t = kGood;
    t[std::size_t(c.edit)] = c.text;
    w.set(t);
    w.form.show();
    w.form.BitBtn1->click();
    EXPECT_TRUE(w.form.isVisible()) << "OK keeps the window open: " << c.named;
    EXPECT_TRUE(w.host.applied.empty());
    EXPECT_EQ(w.host.refused, 1);
    ASSERT_EQ(w.dlg.messages.size(), 1);
    EXPECT_TRUE(w.dlg.messages[0].startsWith(QString("The frame cannot be used: ") + c.named)) << w.dlg.messages[0].toStdString();
    w.form.BitBtn2->click();  // Cancel still leaves
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_TRUE(w.host.applied.empty());
  }
}

TEST(BMPForm, FrameFilesLoadWholeOrNotAtAllAndSaveUnderThePicturesName) {
  Window w;
  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // LoadParam reads it.
  std::ofstream(w.file("LINE7.BND").toStdString()) << "12\r\n250\r\n101\r\n601\r\n50\r\n550\r\n50\r\n550\r\n";
  // Seven values where eight are needed.
  std::ofstream(w.file("short.BND").toStdString()) << "1\n2\n3\n4\n5\n6\n7\n";
  w.form.LoadParam(w.file("LINE7.BND"));
  EXPECT_EQ(w.form.texts(), (SectionFrameTexts{"12", "250", "101", "601", "50", "550", "50", "550"}));
  EXPECT_EQ(w.form.statusPanel->text(), "BND File : LINE7.BND");
  EXPECT_EQ(w.host.status.last(), "BND File : LINE7.BND");
  EXPECT_EQ(w.host.loaded, 1);

  w.form.LoadParam(w.file("short.BND"));  // refused: the edits keep the last file's values
  EXPECT_EQ(w.form.texts()[0], "12");
  ASSERT_EQ(w.dlg.messages.size(), 1);
  EXPECT_EQ(w.host.loaded, 1);

  w.form.LoadParam(w.file("none.BND"));  // no frame file: values from the picture's size
  // From the 700 x 1200 picture with a margin of 50: xmax is 700 - 50 = 650, ymax is 1200 - 50 =
  // 1150, and Right is 650 - 50 = 600, one for each column.
  EXPECT_EQ(w.form.texts(), (SectionFrameTexts{"0", "250", "1", "600", "50", "650", "50", "1150"}));
  EXPECT_EQ(w.form.statusPanel->text(), "BND File NOT FOUND!!!! ");
  EXPECT_EQ(w.host.status.last(), "BND File: NOT FOUND !!!!");

  // Save proposes LINE7.BND in BND; cancelled, it writes nothing.
  w.form.SaveBoundaries1Click();
  ASSERT_EQ(w.dlg.file_requests.size(), 1);
  // The proposal follows the picture LINE7.BMP, not none.BND, the name last passed to LoadParam.
  EXPECT_EQ(w.dlg.file_requests[0].file_name, "LINE7.BND");
  EXPECT_EQ(w.dlg.file_requests[0].dir, w.dir.path() + "/BND");
  EXPECT_TRUE(w.dlg.file_requests[0].confirm_overwrite);
  EXPECT_EQ(slurp(w.file("LINE7.BND")), "12\r\n250\r\n101\r\n601\r\n50\r\n550\r\n50\r\n550\r\n");
  w.dlg.file_answers.push_back({{w.file("LINE7.BND")}, 1});
  w.form.SaveBoundaries1Click();
  // The edits still hold the values taken from the picture's size, and they replace the old
  // content completely, one per line with "\r\n" after the last one too.
  EXPECT_EQ(slurp(w.file("LINE7.BND")), "0\r\n250\r\n1\r\n600\r\n50\r\n650\r\n50\r\n1150\r\n");
  EXPECT_EQ(w.form.statusPanel->text(), "BND File :LINE7.BND");
}
