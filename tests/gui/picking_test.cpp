// Readout, picking, thickness, the notebook and its overlay, saving the profile picture with its
// frame file, and the Image Edit commands, on a profile picture laid out as a run leaves it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <fstream>
#include <sstream>

#include "app/ui/notes_form.h"
#include "app/ui/program.h"
#include "formats/ui/dialog_provider.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

struct Fixture : tarvolin_test::TestProgram {

  // The state a run over shots start..end-1 leaves: a grey picture of (shots*rep + 100) x (NVP-1 + 100).
  void after_run(int start, int end, int rep, int prof_height, int end_sweep = 250) {
    TraceState& st = *p->ctx.st;
    st.shots.StartShot = start;
    st.shots.EndShot = end;
    st.S_R = 4.0;
    p->ctx.display.set_rep(rep);
    f().StartSweep->setValue(0);
    f().EndSweep->setValue(end_sweep);
    f().Display = QImage((end - start) * rep + 100, prof_height + 100, QImage::Format_RGB32);
    f().Display.fill(QColor(200, 200, 200));
    f().Playbutt->setEnabled(true);
    f().CAN_MEASURE = true;
  }
};

std::string slurp(const QString& p) {
  std::ifstream in(p.toStdString(), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

QStringList memo_lines(const QPlainTextEdit* m) {
  QStringList l;
  for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) l << b.text();
  return l;
}

}  // namespace

TEST(Picking, StatusPanelsFollowTheMouse) {
  Fixture x;
  x.after_run(1, 101, 2, 499);
  x.p->ctx.st->POSITION_BUFFER[2] = "2 2005 100 7 30 15 44.50000000 12.25000000";
  x.f().DisplayMouseMove(53, 150);
  EXPECT_EQ(x.f().StatusPanel[0]->text(), "Image: (53, 150)");
  EXPECT_TRUE(x.f().StatusPanel[1]->text().startsWith("Shot :2   TWT  :50.100 msec   Dpt  :37.575 m  Sam  :200   Amp  :"))
      << x.f().StatusPanel[1]->text().toStdString();
  EXPECT_EQ(x.f().StatusPanel[2]->text(), "2 2005 100 7 30 15 44.50000000 12.25000000");
  // The panels are wide enough for their texts: the amplitude at the end of panel 1 shows.
  for (int i = 0; i < 2; ++i) {
    const QLabel* panel = x.f().StatusPanel[i];
    EXPECT_GE(panel->minimumWidth(), panel->fontMetrics().horizontalAdvance(panel->text())) << i;
  }
  // No readout before a run has ended, nor while GO is disabled.
  x.f().CAN_MEASURE = false;
  x.f().DisplayMouseMove(60, 150);
  EXPECT_EQ(x.f().StatusPanel[0]->text(), "Image: (53, 150)");
  x.f().CAN_MEASURE = true;
  x.f().Playbutt->setEnabled(false);
  x.f().DisplayMouseMove(60, 150);
  EXPECT_EQ(x.f().StatusPanel[0]->text(), "Image: (53, 150)");
}

TEST(Picking, LeftClickAppendsToAMutNotebookAndRightDragMeasures) {
  Fixture x;
  x.after_run(1, 101, 2, 499);
  TNotesForm* nb = x.f().notes_form();
  ASSERT_NE(nb, nullptr);
  x.dlg->file_answers.push_back({{x.work + "/DGT-MUT/line1.MUT"}, 1});
  x.f().CreateaNotebook1->trigger();
  ASSERT_TRUE(nb->isVisible());
  EXPECT_EQ(nb->windowTitle(), "line1.MUT");
  EXPECT_EQ(nb->StatusPanel->text(), "line1.MUT");  // a new file

  x.f().DisplayMouseMove(53, 150);
  x.f().DisplayMouseDown(Qt::LeftButton, 53, 150);
  x.f().DisplayMouseUp();
  EXPECT_EQ(memo_lines(nb->Memo1), QStringList{"2 50.100"});
  EXPECT_EQ(x.p->ctx.readout.PICKCOUNTER, 1);
  EXPECT_EQ(x.p->ctx.readout.NOTECOUNT, 0);
  // The pick mark is drawn at the click.
  EXPECT_EQ(x.f().Display.pixelColor(53, 150), QColor(Qt::black));
  EXPECT_EQ(x.f().Display.pixelColor(56, 150), QColor(Qt::black));

  // Below the last row: no pick.
  x.f().DisplayMouseMove(60, 560);
  x.f().DisplayMouseDown(Qt::LeftButton, 60, 560);
  x.f().DisplayMouseUp();
  EXPECT_EQ(memo_lines(nb->Memo1).size(), 1);

  // Right-button drag from the surface to the row of 50.1 ms.
  x.f().DisplayMouseMove(52, 50);
  x.f().DisplayMouseDown(Qt::RightButton, 52, 50);
  x.f().DisplayStartDrag();
  x.f().DisplayDragOver(52, 150);
  x.f().DisplayMouseUp();
  EXPECT_EQ(x.f().Edit3->text(), "Thickness :37.575 m");

  // Edit > Delete resets the index of the last appended line.
  x.p->ctx.readout.NOTECOUNT = 5;
  nb->Delete1->trigger();
  EXPECT_EQ(x.p->ctx.readout.NOTECOUNT, 0);
}

TEST(Picking, HiddenNotebookAndNoMappingMakeNoPick) {
  Fixture x;
  x.after_run(1, 101, 1, 499);
  const QImage before = x.f().Display.copy();
  x.p->ctx.readout.OLD_DPT = -1.0;
  x.f().DisplayMouseMove(80, 100);
  x.f().DisplayMouseDown(Qt::LeftButton, 80, 100);
  // The press still starts a drag: it measures from the depth under the cursor.
  EXPECT_GT(x.p->ctx.readout.DPT, 0.0);
  EXPECT_EQ(x.p->ctx.readout.OLD_DPT, x.p->ctx.readout.DPT);
  x.f().DisplayMouseUp();
  EXPECT_EQ(x.p->ctx.readout.PICKCOUNTER, 0);
  EXPECT_EQ(x.f().Display, before);
}

// The plot area's edges: columns 51 to 50 + PROF_WIDTH (where the run draws), rows 50 to
// 50 + PROF_HEIGHT; the edge columns pick the first and the last shot.
TEST(Picking, OnlyClicksInsideThePlotAreaPick) {
  Fixture x;
  x.after_run(1, 101, 2, 499);  // PROF_WIDTH 200, PROF_HEIGHT 499
  x.f().TwoDCheck->setChecked(true);
  struct Case {
    int x, y;
    bool pick;
    int shot;
  };
  const Case cases[] = {{51, 50, true, 1},     {250, 549, true, 100}, {251, 300, false, 0},
                        {50, 300, false, 0},   {100, 49, false, 0},   {100, 550, false, 0}};
  int picks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    x.f().DisplayMouseMove(c.x, c.y);
    x.f().DisplayMouseDown(Qt::LeftButton, c.x, c.y);
    x.f().DisplayMouseUp();
    if (c.pick) {
      ++picks;
      EXPECT_EQ(x.p->ctx.readout.SH, c.shot);
    }
    EXPECT_EQ(x.p->ctx.readout.PICKCOUNTER, picks);
  }
}

// With Interactive Mapping and no notebook a click still picks: the mark carries the shot label
// and the status line shows the shot's longitude and latitude.
TEST(Picking, InteractiveMappingPicksWithoutANotebook) {
  Fixture x;
  x.after_run(1, 101, 2, 499);
  x.p->ctx.st->LONLATBUFFER[2] = {12.25, 44.5};
  x.f().TwoDCheck->setChecked(true);
  const QImage before = x.f().Display.copy();
  x.f().DisplayMouseMove(53, 150);
  x.f().DisplayMouseDown(Qt::LeftButton, 53, 150);
  x.f().DisplayMouseUp();
  EXPECT_EQ(x.p->ctx.readout.PICKCOUNTER, 1);
  EXPECT_TRUE(x.f().notes_form()->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(x.f().Edit4->text(), "12.25000000 44.50000000 I.M.");
  EXPECT_EQ(x.f().Display.pixelColor(53, 147), QColor(Qt::black));
  // The label lies right of and below the mark.
  bool label = false;
  for (int yy = 153; yy < 175 && !label; ++yy)
    for (int xx = 56; xx < 76 && !label; ++xx) label = x.f().Display.pixel(xx, yy) != before.pixel(xx, yy);
  EXPECT_TRUE(label);
}

TEST(Notes, OpeningAMutFileDrawsItsOverlayInTheChosenColour) {
  Fixture x;
  x.after_run(100, 200, 1, 499, 500);
  const QString path = x.work + "/DGT-MUT/picks.MUT";
  std::ofstream(path.toStdString(), std::ios::binary) << "100 250.5\r\n110 260\r\n";
  x.dlg->file_answers.push_back({{path}, 1});
  x.dlg->color_answers.push_back(QColor(255, 0, 0));
  TNotesForm* nb = x.f().notes_form();
  ASSERT_TRUE(nb->OpenClick());
  EXPECT_EQ(memo_lines(nb->Memo1), (QStringList{"100 250.5", "110 260"}));
  // The polyline starts at (51, 298) and ends at (60, 309).
  const QImage& img = x.f().Display;
  EXPECT_EQ(img.pixelColor(51, 298), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(60, 309), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(55, 303), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(70, 250), QColor(200, 200, 200));
  EXPECT_EQ(nb->swatch_color, QColor(255, 0, 0));

  // With GO disabled the text loads and nothing is drawn.
  Fixture y;
  y.after_run(100, 200, 1, 499, 500);
  y.f().Playbutt->setEnabled(false);
  y.dlg->file_answers.push_back({{path}, 1});
  const QImage before = y.f().Display.copy();
  ASSERT_TRUE(y.f().notes_form()->OpenClick());
  EXPECT_EQ(memo_lines(y.f().notes_form()->Memo1).size(), 2);
  EXPECT_EQ(y.f().Display, before);
}

// A pick file that exists but cannot be read is reported, and the empty notebook does not keep
// its name: a later Save asks for one instead of writing over the file.
TEST(Notes, AnUnreadableFileIsReportedAndNotSavedOver) {
  Fixture x;
  const QString path = x.work + "/DGT-MUT/held.MUT";
  ASSERT_TRUE(QDir().mkpath(path));  // there, but no file to read
  TNotesForm* nb = x.f().notes_form();
  x.dlg->file_answers.push_back({{path}, 1});
  ASSERT_TRUE(nb->OpenClick());
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("held.MUT")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(nb->PATHNAME.isEmpty());
  EXPECT_EQ(nb->kind(), ".MUT");  // picks still take the pick file's form
  nb->append_line("3 12.000");
  const int asked = x.dlg->file_requests.size();
  nb->Save1->trigger();
  EXPECT_EQ(x.dlg->file_requests.size(), asked + 1);  // Save as, cancelled
  EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST(Notes, SaveWithoutANameRunsSaveAsAndWritesCrLfLines) {
  Fixture x;
  TNotesForm* nb = x.f().notes_form();
  nb->Memo1->setPlainText("1 10.000\n2 12.500");
  const QString path = x.work + "/DGT-MUT/new.MUT";
  x.dlg->file_answers.push_back({{path}, 1});
  nb->Save1->trigger();
  EXPECT_EQ(nb->PATHNAME, path);
  EXPECT_EQ(slurp(path), "1 10.000\r\n2 12.500\r\n");
  // A file that cannot be written is reported and the text stays.
  nb->PATHNAME = x.work + "/missing/dir/x.MUT";
  nb->Save1->trigger();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("x.MUT"));
  EXPECT_EQ(nb->Memo1->toPlainText(), "1 10.000\n2 12.500");
}

TEST(ProfileImage, SaveWritesThePictureAndAByteExactFrameFile) {
  Fixture x;
  x.after_run(101, 601, 1, 499);
  x.p->ctx.st->INFILENAME = "/data/LINE7.SGY";
  x.f().Display.setPixelColor(60, 70, QColor(10, 20, 30));
  const QString bmp = x.work + "/BMP/LINE7.BMP";
  x.dlg->file_answers.push_back({{bmp}, 1});
  x.f().Save1->trigger();
  ASSERT_EQ(x.dlg->file_requests.size(), 1);
  EXPECT_EQ(x.dlg->file_requests[0].dir, x.work + "/BMP");
  EXPECT_EQ(x.dlg->file_requests[0].file_name, "LINE7.BMP");
  EXPECT_EQ(slurp(x.work + "/BND/LINE7.BND"), "0\r\n250\r\n101\r\n601\r\n50\r\n550\r\n50\r\n549\r\n");
  QImage back(bmp);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(600, 599));
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), x.f().Display);
  EXPECT_TRUE(x.dlg->messages.isEmpty());

  // Without the BND folder the picture is saved and the failure of the frame file is shown.
  QDir(x.work + "/BND").removeRecursively();
  x.dlg->file_answers.push_back({{x.work + "/BMP/LINE8.BMP"}, 1});
  x.f().Save1->trigger();
  EXPECT_TRUE(QFile::exists(x.work + "/BMP/LINE8.BMP"));
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("LINE8.BND"));
  // A picture that cannot be written is reported.
  x.dlg->file_answers.push_back({{x.work + "/nowhere/LINE9.BMP"}, 1});
  x.f().Save1->trigger();
  EXPECT_EQ(x.dlg->messages.size(), 2);
  // Cancel writes nothing.
  x.f().Save1->trigger();
  EXPECT_EQ(x.dlg->messages.size(), 2);
}

// Without a working directory (its dialog cancelled) the picture and its frame file go to the
// configuration folder, as the defaults file does.
TEST(ProfileImage, WithoutAWorkingDirectoryFilesGoToTheConfigurationFolder) {
  Fixture x;
  x.after_run(1, 11, 1, 99);
  x.p->ctx.st->WORKINGDIRNAME.clear();
  x.p->ctx.st->INFILENAME = "/data/L2.sgy";
  const QString cfg = x.paths.config_root;
  x.dlg->file_answers.push_back({{cfg + "/BMP/L2.BMP"}, 1});
  x.f().Save1->trigger();
  ASSERT_EQ(x.dlg->file_requests.size(), 1);
  EXPECT_EQ(x.dlg->file_requests[0].dir, cfg + "/BMP");
  EXPECT_TRUE(QFile::exists(cfg + "/BMP/L2.BMP"));
  EXPECT_TRUE(QFile::exists(cfg + "/BND/L2.BND"));
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("; ").toStdString();
}

// The picture's format follows the extension of the chosen name, as a picture viewer expects it.
TEST(ProfileImage, TheFormatFollowsTheNameExtension) {
  Fixture x;
  x.after_run(1, 101, 1, 199);
  const struct {
    const char* name;
    std::string magic;
  } cases[] = {{"a.BMP", "BM"}, {"b.bmp", "BM"}, {"c.png", "\x89PNG"}, {"d.PNG", "\x89PNG"}};
  for (const auto& c : cases) {
    const QString path = x.work + "/BMP/" + c.name;
    x.dlg->file_answers.push_back({{path}, 1});
    x.f().Save1->trigger();
    EXPECT_EQ(slurp(path).substr(0, c.magic.size()), c.magic) << c.name;
    EXPECT_TRUE(QFile::exists(x.work + "/BND/" + QFileInfo(path).completeBaseName() + ".BND")) << c.name;
  }
  EXPECT_TRUE(x.dlg->messages.isEmpty());
}

TEST(ImageEdit, CutCopyPasteNewOnTheActiveTab) {
  Fixture x;
  x.after_run(1, 101, 1, 199);
  x.f().Display.setPixelColor(70, 80, Qt::red);
  const QImage original = x.f().Display.copy();
  x.f().PageControl1->setCurrentWidget(x.f().ProfileSheet);
  x.f().Cut1->trigger();
  EXPECT_EQ(x.f().Display.size(), original.size());
  EXPECT_EQ(x.f().Display.pixelColor(70, 80), QColor(Qt::white));
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), original);

  // Paste on the Bitmaps tab sizes the new picture to the pasted bitmap.
  QImage big(900, 700, QImage::Format_RGB32);
  big.fill(Qt::blue);
  QApplication::clipboard()->setImage(big);
  x.f().PageControl1->setCurrentWidget(x.f().BitmapsSheet);
  x.f().paste1->trigger();
  EXPECT_EQ(x.f().Image2.size(), QSize(900, 700));
  EXPECT_EQ(x.f().Image2.pixelColor(899, 699), QColor(Qt::blue));
  // The Bitmaps tab picture has the same pop-up menu.
  ASSERT_NE(x.f().Image2View, nullptr);
  QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5), x.f().Image2View->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(x.f().Image2View, &menu_event);
  ASSERT_NE(x.f().Image2Popup, nullptr);
  EXPECT_TRUE(x.f().Image2Popup->isVisible());
  EXPECT_EQ(x.f().Image2Popup->actions(), (QList<QAction*>{x.f().Copy1, x.f().Cut1, x.f().paste1}));
  x.f().Image2Popup->hide();

  // New: a white picture as large as the profile, on the Bitmaps tab.
  x.f().PageControl1->setCurrentWidget(x.f().LogSheet);
  x.f().New1->trigger();
  EXPECT_EQ(x.f().PageControl1->currentWidget(), x.f().BitmapsSheet);
  EXPECT_EQ(x.f().Image2.size(), x.f().Display.size());
  EXPECT_EQ(x.f().Image2.pixelColor(10, 10), QColor(Qt::white));

  // On another tab the edit commands do nothing.
  x.f().PageControl1->setCurrentWidget(x.f().LogSheet);
  QApplication::clipboard()->setImage(big);
  const QImage display = x.f().Display.copy();
  x.f().paste1->trigger();
  x.f().Cut1->trigger();
  EXPECT_EQ(x.f().Display, display);
}

TEST(Wheel, WindowScrollsTheProfileByAFifthAndTheProfileByTheWholeDelta) {
  Fixture x;
  TKelvoraForm& f = x.f();
  f.resize(795, 598);
  f.show();
  ASSERT_NE(f.ScrollBox1, nullptr);
  ASSERT_NE(f.DisplayView, nullptr);
  f.Display = QImage(600, 5000, QImage::Format_RGB32);
  f.Display.fill(Qt::white);
  f.DisplayView->setEnabled(true);
  f.DisplayView->setMinimumSize(600, 5000);
  f.DisplayView->resize(600, 5000);
  f.PageControl1->setCurrentWidget(f.ProfileSheet);
  QApplication::processEvents();
  QScrollBar* bar = f.ScrollBox1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 2000);
  auto wheel = [](QObject* target, int delta) {
    QWheelEvent ev(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &ev);
  };
  bar->setValue(1000);
  wheel(&f, 120);
  EXPECT_EQ(bar->value(), 976);
  wheel(&f, -120);
  EXPECT_EQ(bar->value(), 1000);
  wheel(f.DisplayView, 120);
  EXPECT_EQ(bar->value(), 880);
  wheel(f.ScrollBox1->viewport(), -120);
  EXPECT_EQ(bar->value(), 1000);
  // Another tab active: the window's handler leaves the profile alone.
  f.PageControl1->setCurrentWidget(f.LogSheet);
  wheel(&f, 120);
  EXPECT_EQ(bar->value(), 1000);
  // Over the Bitmaps tab's picture the wheel scrolls that picture, not the hidden profile.
  f.PageControl1->setCurrentWidget(f.BitmapsSheet);
  f.Image2 = QImage(400, 4000, QImage::Format_RGB32);
  f.Image2View->setPixmap(QPixmap::fromImage(f.Image2));
  f.Image2View->resize(400, 4000);
  QApplication::processEvents();
  QScrollBar* bitmap_bar = f.ScrollBox10->verticalScrollBar();
  ASSERT_GT(bitmap_bar->maximum(), 1000);
  bitmap_bar->setValue(500);
  wheel(f.ScrollBox10->viewport(), 120);
  EXPECT_EQ(bitmap_bar->value(), 380);
  EXPECT_EQ(bar->value(), 1000);
}
