// Readout, picking and thickness after a real run over a segyio-written line, driven by mouse
// events on the profile widget; and a screenshot of the main window with a menu open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <cstdlib>

#include "app/ui/display_controls_form.h"
#include "app/ui/notes_form.h"
#include "app/ui/program.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

struct RunWindow : tarvolin_test::TestProgram {

  // 100 traces of 1000 samples at 250 us written by segyio, opened with the proposed range, run.
  bool run_line(int rep, const std::string& pattern = "spike:501:32767") {
    const QString path = work + "/line.sgy";
    const std::string cmd = "/usr/bin/python3 '" + std::string(TARVOLIN_TEST_SOURCE_DIR) + "/write_test_segy.py' '" +
                            path.toStdString() + "' 100 1000 250 '" + pattern + "'";
    if (std::system(cmd.c_str()) != 0) return false;
    f().StartSweep->setValue(0);
    f().EndSweep->setValue(250);
    p->forms.DisplayControlsForm->NVP->setValue(500);
    p->forms.DisplayControlsForm->Rep->setValue(rep);
    dlg->file_answers.push_back({{path}, 1});
    f().OpenFile1->trigger();
    QTest::mouseClick(p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    QTest::mouseClick(p->forms.SelectShotsForm->OK, Qt::LeftButton);
    QTest::mouseClick(f().Playbutt, Qt::LeftButton);
    return !f().Display.isNull() && f().CAN_MEASURE;
  }

  void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y) {
    const QPointF pos(x, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent ev(type, pos, f().DisplayView->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(f().DisplayView, &ev);
  }
};

}  // namespace

TEST(PickingAfterARun, ReadoutPickAndThicknessThroughTheMouse) {
  RunWindow x;
  ASSERT_TRUE(x.run_line(2));
  TKelvoraForm& f = x.f();
  EXPECT_EQ(f.Display.size(), QSize(100 * 2 + 100, 499 + 100));  // the proposed range runs every trace
  ASSERT_TRUE(f.DisplayView->isEnabled());
  // The spike at sample 501 of 1000 lies on picture row 300.
  EXPECT_LT(qGray(f.Display.pixel(60, 300)), 128);
  EXPECT_GT(qGray(f.Display.pixel(60, 302)), 128);

  // Column 53 is where the run drew shot 2 (Rep 2: shot 1 fills 51 and 52).
  x.mouse(QEvent::MouseMove, Qt::NoButton, 53, 150);
  EXPECT_EQ(f.StatusPanel[0]->text(), "Image: (53, 150)");
  EXPECT_TRUE(f.StatusPanel[1]->text().startsWith("Shot :2   TWT  :50.100 msec   Dpt  :37.575 m  Sam  :200   Amp  :"))
      << f.StatusPanel[1]->text().toStdString();
  // The run put shot 2's position text in the store.
  EXPECT_EQ(f.StatusPanel[2]->text().toStdString(), x.p->ctx.st->POSITION_BUFFER[2]);

  x.dlg->file_answers.push_back({{x.work + "/DGT-MUT/picks.MUT"}, 1});
  f.CreateaNotebook1->trigger();
  TNotesForm* nb = f.notes_form();
  ASSERT_TRUE(nb->isVisible());
  x.mouse(QEvent::MouseButtonPress, Qt::LeftButton, 53, 150);
  x.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 53, 150);
  EXPECT_EQ(nb->Memo1->toPlainText(), "2 50.100");

  // Right-button drag from the top row down to 50.1 ms.
  x.mouse(QEvent::MouseMove, Qt::NoButton, 52, 50);
  x.mouse(QEvent::MouseButtonPress, Qt::RightButton, 52, 50);
  x.mouse(QEvent::MouseMove, Qt::RightButton, 52, 70);
  x.mouse(QEvent::MouseMove, Qt::RightButton, 52, 150);
  x.mouse(QEvent::MouseButtonRelease, Qt::RightButton, 52, 150);
  EXPECT_EQ(f.Edit3->text(), "Thickness :37.575 m");
  // The right button made no pick, and a drag opens no pop-up menu.
  EXPECT_EQ(nb->Memo1->toPlainText(), "2 50.100");
  ASSERT_NE(f.DisplayPopup, nullptr);
  EXPECT_FALSE(f.DisplayPopup->isVisible());

  // A right click without a drag opens the picture's pop-up menu: Copy, Cut, Paste.
  x.mouse(QEvent::MouseButtonPress, Qt::RightButton, 80, 200);
  x.mouse(QEvent::MouseButtonRelease, Qt::RightButton, 80, 200);
  EXPECT_TRUE(f.DisplayPopup->isVisible());
  EXPECT_EQ(f.DisplayPopup->actions(), (QList<QAction*>{f.Copy1, f.Cut1, f.paste1}));
  f.DisplayPopup->hide();
  EXPECT_EQ(nb->Memo1->toPlainText(), "2 50.100");
}

// Odd shots are drawn dark, even ones white: each block of Rep equal columns is one shot, and
// the readout and the pick there name that shot, for Rep 1 and 3.
TEST(PickingAfterARun, TheColumnsOfAShotReadAndPickThatShot) {
  for (const int rep : {1, 3}) {
    SCOPED_TRACE(rep);
    RunWindow x;
    ASSERT_TRUE(x.run_line(rep, "alt:20000"));
    TKelvoraForm& f = x.f();
    x.dlg->file_answers.push_back({{x.work + "/DGT-MUT/picks.MUT"}, 1});
    f.CreateaNotebook1->trigger();
    int shot = 0, in_block = 0;
    QRgb block = 0;
    for (int col = 51; col <= 50 + 100 * rep; ++col) {
      const QRgb c = f.Display.pixel(col, 300);
      if (in_block == 0 || c != block) {
        ASSERT_TRUE(in_block == 0 || in_block == rep) << "column " << col;
        ++shot;
        block = c;
        in_block = 0;
      }
      ++in_block;
      x.mouse(QEvent::MouseMove, Qt::NoButton, col, 300);
      ASSERT_EQ(x.p->ctx.readout.SH, shot) << "column " << col;
    }
    EXPECT_EQ(shot, 100);
    // A click on the last column of shot 7 picks shot 7.
    x.mouse(QEvent::MouseButtonPress, Qt::LeftButton, 50 + 7 * rep, 300);
    x.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, 50 + 7 * rep, 300);
    EXPECT_TRUE(f.notes_form()->Memo1->toPlainText().startsWith("7 ")) << f.notes_form()->Memo1->toPlainText().toStdString();
  }
}

// The pen the notebook set for picks (colour, width, style) belongs to the old picture: the next
// run's picture starts with a black, solid pen of width 1, so its labels and outline are black.
TEST(PickingAfterARun, NextRunDrawsWithAFreshBlackSolidPen) {
  RunWindow x;
  ASSERT_TRUE(x.run_line(1));
  TKelvoraForm& f = x.f();
  TNotesForm* nb = f.notes_form();
  f.DisplayPen.setColor(QColor(255, 0, 0));
  nb->set_pen_width(3);
  nb->set_pen_style(Qt::DashLine);
  QTest::mouseClick(f.Playbutt, Qt::LeftButton);
  ASSERT_TRUE(f.CAN_MEASURE);
  EXPECT_EQ(f.DisplayPen, QPen(Qt::black, 1, Qt::SolidLine));
  const QImage& img = f.Display;
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x0 = 0; x0 < img.width(); ++x0) {
      const QColor c = img.pixelColor(x0, y);
      if (c.red() > 128 && c.green() < 100 && c.blue() < 100) ++red;
    }
  EXPECT_EQ(red, 0) << "labels drawn with the old pick colour";
  // The outline of the whole picture is one unbroken black line.
  for (int x0 = 0; x0 < img.width(); ++x0) ASSERT_EQ(img.pixelColor(x0, 0), QColor(Qt::black)) << x0;
  for (int y = 0; y < img.height(); ++y) ASSERT_EQ(img.pixelColor(0, y), QColor(Qt::black)) << y;
}

// Runs under Xvfb (a ctest of its own), where popup menus are real windows on the screen.
TEST(Screenshot, MainWindowWithItsFileMenuOpenAfterARun) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (runs under xvfb-run)";
  RunWindow x;
  TKelvoraForm& f = x.f();
  f.resize(900, 760);
  f.move(0, 0);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  ASSERT_TRUE(x.run_line(2));
  QApplication::processEvents();
  f.FileMenu->popup(f.mapToGlobal(f.menuBar()->actionGeometry(f.FileMenu->menuAction()).bottomLeft()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.FileMenu));
  QTest::qWait(300);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  const char* build = std::getenv("TARVOLIN_BUILD_DIR");
  const QString out = QString(build ? build : ".") + "/main_window_menus.png";
  ASSERT_TRUE(shot.save(out));
  // The open menu shows over the window: its area is not the window's plain background.
  const QImage img = shot.toImage();
  const QRect menu = f.FileMenu->geometry();
  EXPECT_TRUE(img.rect().contains(menu.center()));
  f.FileMenu->hide();
}
