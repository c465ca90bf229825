// GO, STOP, the profile shown and annotated, the palettes, the positioning grid and the
// display controls, driven through the whole program offscreen on segyio-written inputs.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "app/run_test_util.h"
#include "app/ui/display_controls_form.h"
#include "app/ui/program.h"
#include "formats/segy_file.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "positioning/ui/navigation_grid_view.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;
using run_test::colour_at;
using run_test::dark;
using run_test::white;

namespace {

struct Window : tarvolin_test::TestProgram {
  Window() {
    // A window of 0..100 ms over 101 pixel rows.
    w->StartSweep->setValue(0);
    w->EndSweep->setValue(100);
    controls()->NVP->setValue(101);
  }
  TDisplayControlsForm* controls() const { return p->forms.DisplayControlsForm; }
  // File > Open, the SEG-Y dialog's OK and the shot dialog's OK with [start, end).
  void open(const std::string& path, int start = -1, int end = -1) {
    dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(path)}, 1});
    w->OpenFile1->trigger();
    QTest::mouseClick(p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    TSelectShotsForm* s = p->forms.SelectShotsForm;
    if (end >= 0) s->EndShot->setValue(end);
    if (start >= 0) s->StartShot->setValue(start);
    QTest::mouseClick(s->OK, Qt::LeftButton);
  }
  // A segyio file of `traces` traces of 100 samples at 1 ms.
  std::string segy(int traces, const std::string& pattern = "trace:100", const QString& name = "line.sgy") {
    const std::string path = file(name);
    EXPECT_TRUE(run_test::write_segy(path, traces, 100, 1000, pattern));
    return path;
  }
  void go() { QTest::mouseClick(w->Playbutt, Qt::LeftButton); }
  QString log() const { return w->LogMemo->toPlainText(); }
};

double sample_for(int c) { return std::round(c * 16384.0 / 255.0); }

}  // namespace

TEST(RunWindow, SummaryAndEndStepsOfARunOverShots101To150) {
  Window x;
  x.open(x.segy(200), 101, 151);
  ASSERT_TRUE(x.w->Playbutt->isEnabled());
  x.go();
  EXPECT_TRUE(x.log().contains("Tarvolin LCL v. 2.0\n\nRead 50 Traces\n\nNormal Completion")) << x.log().toStdString();
  EXPECT_TRUE(x.w->Memo2->toPlainText().contains("Data File : " + x.w->OpenDialog1FileName));
  EXPECT_FALSE(x.w->ProgressBar1->isVisibleTo(x.w));
  EXPECT_TRUE(x.w->TwoDCheck->isVisibleTo(x.w));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(x.w->Edit4->text(), "Ready");
  EXPECT_EQ(x.w->Edit3->text(), "Working on : line.sgy");
  EXPECT_EQ(x.w->PageControl1->currentIndex(), 0);
  EXPECT_TRUE(x.w->CAN_MEASURE);
  EXPECT_TRUE(x.w->Keep_NAV_BOX->isChecked());
  EXPECT_TRUE(x.w->DisplayView->isEnabled());
  // The visible copy is annotated; the off-screen bitmap keeps the bare profile.
  ASSERT_EQ(x.w->Display.size(), QSize(150, 201));
  EXPECT_EQ(x.w->DisplayView->size(), x.w->Display.size());
  EXPECT_TRUE(dark(x.w->Display, 0, 0));      // outline of the whole image
  EXPECT_TRUE(dark(x.w->Display, 149, 200));
  EXPECT_TRUE(dark(x.w->Display, 50, 120));   // frame
  EXPECT_TRUE(white(x.p->ctx.profile.BITMAP, 50, 120));
  EXPECT_TRUE(white(x.p->ctx.profile.BITMAP, 0, 0));
  EXPECT_FALSE(x.st->IN_SEGY && x.st->IN_SEGY->OPENED);  // the input is rewound
}

TEST(RunWindow, StopPressedDuringTheRunTakesEffectAtShot100) {
  Window x;
  x.open(x.segy(250), 1, 251);
  ASSERT_EQ(x.st->SHOTNUM, 250);
  bool go_blocked = false, open_blocked = false, close_blocked = false, shots_blocked = false, bar_shown = false,
       on_positioning = false;
  QTimer::singleShot(0, x.w, [&] {
    go_blocked = !x.w->Playbutt->isEnabled();
    open_blocked = !x.w->OpenFile1->isEnabled() && !x.w->OpenButt->isEnabled();
    close_blocked = !x.w->Close1->isEnabled();
    shots_blocked = !x.w->Shots1->isEnabled();
    bar_shown = x.w->ProgressBar1->isVisibleTo(x.w);
    on_positioning = x.w->PageControl1->currentWidget() == x.w->PositioningSheet;
    QTest::mouseClick(x.w->STOPButt, Qt::LeftButton);
    // A second GO inside the run starts nothing.
    x.w->PlayButtClick();
  });
  x.go();
  EXPECT_TRUE(x.log().contains("Read 100 Traces")) << x.log().toStdString();
  EXPECT_EQ(x.log().count("Normal Completion"), 1);
  EXPECT_TRUE(go_blocked && open_blocked && close_blocked && shots_blocked);
  EXPECT_TRUE(bar_shown);
  EXPECT_TRUE(on_positioning);
  EXPECT_TRUE(x.w->Playbutt->isEnabled());
  EXPECT_TRUE(x.w->OpenFile1->isEnabled());
  EXPECT_TRUE(x.w->Close1->isEnabled());
  const QImage& b = x.p->ctx.profile.BITMAP;
  EXPECT_FALSE(white(b, 150, 100));
  EXPECT_TRUE(white(b, 151, 100));  // shots not processed stay white
}

TEST(RunWindow, ClosingDuringARunStopsItAndThenCloses) {
  Window x;
  x.w->show();
  x.open(x.segy(250), 1, 251);
  QTimer::singleShot(0, x.w, [&] { x.w->close(); });
  x.go();
  EXPECT_TRUE(x.log().contains("Read 100 Traces")) << x.log().toStdString();
  EXPECT_FALSE(x.w->isVisible());
}

TEST(RunWindow, RepThreeDrawsThreeHundredColumnsForHundredShots) {
  Window x;
  x.open(x.segy(120), 1, 101);
  x.controls()->Rep->setValue(3);
  EXPECT_EQ(x.controls()->RepLab->text(), "3");
  x.go();
  const QImage& b = x.p->ctx.profile.BITMAP;
  ASSERT_EQ(b.width(), 400);
  for (int col = 51; col <= 350; ++col) EXPECT_FALSE(white(b, col, 100)) << col;
  EXPECT_TRUE(white(b, 351, 100));
  EXPECT_TRUE(white(b, 50, 100));
  // Shot n fills columns 50 + 3(n - 1) + 1 .. 50 + 3n: shot 100 is the last drawn.
  EXPECT_EQ(colour_at(b, 348, 100), colour_at(b, 350, 100));
  EXPECT_TRUE(x.log().contains("Read 100 Traces"));
}

TEST(RunWindow, PaletteEdgeLevelsOnTheDisplayedImage) {
  const int levels[8] = {-255, -100, 0, 1, 51, 100, 200, 255};
  // Expected colour values (R + 256 G + 65536 B) of palettes 0, 2, 7 and 9 at these levels.
  const struct {
    int palette;
    std::uint32_t colours[8];
  } cases[] = {
      {0, {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(254, 254, 254), RGB(204, 204, 204),
           RGB(155, 155, 155), RGB(55, 55, 55), RGB(0, 0, 0)}},
      {2, {RGB(255, 255, 255), RGB(177, 177, 177), RGB(200, 200, 200), RGB(200, 200, 200), RGB(102, 102, 102),
           RGB(77, 77, 77), RGB(27, 27, 27), RGB(0, 0, 0)}},
      {7, {RGB(0, 25, 0), RGB(155, 25, 155), RGB(250, 255, 255), RGB(45, 128, 254), RGB(45, 128, 204),
           RGB(45, 128, 155), RGB(45, 128, 55), RGB(45, 128, 0)}},
      {9, {RGB(0, 0, 0), RGB(155, 155, 155), RGB(250, 255, 255), RGB(200, 254, 254), RGB(200, 204, 204),
           RGB(200, 155, 155), RGB(200, 55, 55), RGB(200, 0, 0)}},
  };
  Window x;
  // Eight traces, trace k holding the sample of level k in every sample.
  const std::string path = x.file("levels.sgy");
  ASSERT_TRUE(run_test::write_segy(path, 8, 100, 1000, "const:0"));
  // Replace the samples by the levels through segyio.
  std::string py = "import segyio,numpy as np\nwith segyio.open('" + path + "','r+',ignore_geometry=True) as f:\n";
  for (int k = 0; k < 8; ++k)
    py += "  f.trace[" + std::to_string(k) + "]=np.full(100," + std::to_string(sample_for(levels[k])) +
          ",dtype=np.float32)\n";
  const std::string script = x.file("levels.py");
  std::ofstream(script) << py;
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "'").c_str()), 0);
  x.open(path, 1, 9);
  x.controls()->Rep->setValue(2);  // the right frame covers the last column; read each shot's first
  for (const auto& c : cases) {
    SCOPED_TRACE(c.palette);
    x.controls()->PaletteBar->setValue(c.palette);
    if (c.palette != 0) {
      EXPECT_EQ(x.controls()->Edit1->text().size(), 22);
    }
    x.go();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(colour_at(x.w->Display, 51 + 2 * k, 100), c.colours[k]) << k;
  }
  x.controls()->PaletteBar->setValue(7);
  EXPECT_EQ(x.controls()->Edit1->text(), "+/- green-white-violet");
}

TEST(RunWindow, PositionFromSegyFixesEveryFiveShotsOverTwentyFourTraces) {
  Window x;
  x.open(x.segy(24));
  ASSERT_EQ(x.st->SHOTNUM, 24);
  ASSERT_TRUE(x.w->Keep_NAV_BOX->isChecked());
  ASSERT_EQ(x.w->HdrSelect->value(), 5);
  x.go();
  QAbstractItemModel* m = x.w->NavigationGrid->model();
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Navigation String");
  const char* rows[] = {"1 2024 100 12 0 0 43.50000000 10.25000000",   "5 2024 100 12 0 4 43.50400000 10.25400000",
                        "10 2024 100 12 0 9 43.50900000 10.25900000",  "15 2024 100 12 0 14 43.51400000 10.26400000",
                        "20 2024 100 12 0 19 43.51900000 10.26900000", "24 2024 100 12 0 23 43.52300000 10.27300000"};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(m->data(m->index(k, 0), Qt::DisplayRole).toString(), rows[k]);
  EXPECT_EQ(m->data(m->index(6, 0), Qt::DisplayRole).toString(), "");
  EXPECT_EQ(x.p->ctx.positioning.NAVCELL, 6);
  // An edited cell is what a run without "Position from SEGY" takes.
  m->setData(m->index(1, 0), "edited fix", Qt::EditRole);
  x.w->Keep_NAV_BOX->setChecked(false);
  x.go();
  EXPECT_EQ(x.st->POSITION_BUFFER[2], "edited fix");
  EXPECT_TRUE(x.w->Keep_NAV_BOX->isChecked());  // checked again at the end
  // CLEAR keeps the counter and sizes the grid for SHOTNUM + 10 rows.
  QTest::mouseClick(x.w->ClearNavButt, Qt::LeftButton);
  EXPECT_EQ(m->rowCount(), 24 + 10 - 1);
  EXPECT_EQ(m->data(m->index(0, 0), Qt::DisplayRole).toString(), "");
  EXPECT_EQ(x.p->ctx.positioning.NAVCELL, 6);
}

TEST(RunWindow, ErrorInTheSequenceShowsItsMessageAndRunsTheEndSteps) {
  Window x;
  x.open(x.segy(30));
  x.p->ctx.sequence.write_header();
  x.p->ctx.sequence.set_row(1, {"one", "ABSM"});
  x.go();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_FALSE(x.dlg->messages[0].isEmpty());
  EXPECT_TRUE(x.log().contains("Read 0 Traces"));
  EXPECT_FALSE(x.w->ProgressBar1->isVisibleTo(x.w));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(x.w->Edit4->text(), "Ready");
  EXPECT_TRUE(x.w->Playbutt->isEnabled());
  EXPECT_FALSE(x.st->IN_SEGY && x.st->IN_SEGY->OPENED);
  EXPECT_EQ(x.st->OUT_SEGY, nullptr);
}

TEST(RunWindow, TooLargeProfileStopsWithItsSize) {
  Window x;
  x.open(x.segy(5));
  x.st->SHOTNUM = 80000;  // as a huge range would give
  x.controls()->Rep->setValue(10);
  x.controls()->NVP->setValue(10000);
  x.go();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("800100 x 10099")) << x.dlg->messages[0].toStdString();
  EXPECT_TRUE(x.log().contains("Read 0 Traces"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RunWindow, FontCommandsAndDisplayControlsButton) {
  Window x;
  x.w->AnnotFont1->trigger();  // cancelled
  EXPECT_EQ(x.w->ANNOTFONT().family(), "System");
  EXPECT_EQ(x.w->ANNOTFONT().pointSize(), 10);
  QFont chosen("DejaVu Serif", 14);
  x.dlg->font_answers.push_back(chosen);
  x.w->TitleFont1->trigger();
  EXPECT_EQ(x.w->ANNOTFONT().family(), "DejaVu Serif");
  EXPECT_EQ(x.w->ANNOTFONT().pointSize(), 14);
  EXPECT_FALSE(x.controls()->isVisible());
  QTest::mouseClick(x.w->SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(x.controls()->isVisible());
  EXPECT_EQ(x.controls()->Edit1->text(), "only +, gray levels");
  x.controls()->Grid->setValue(4);
  EXPECT_EQ(x.controls()->GridLab->text(), "4");
  EXPECT_EQ(x.p->ctx.display.Grid, 4);
  // A caption-less tool window that the window manager frames and can move; the DC button
  // toggles it, and closing it only hides it.
  const Qt::WindowFlags flags = x.controls()->windowFlags();
  EXPECT_FALSE(flags & Qt::FramelessWindowHint);
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(flags & Qt::WindowTitleHint);
  QTest::mouseClick(x.w->SpeedButton1, Qt::LeftButton);
  EXPECT_FALSE(x.controls()->isVisible());
  QTest::mouseClick(x.w->SpeedButton1, Qt::LeftButton);
  ASSERT_TRUE(x.controls()->isVisible());
  EXPECT_TRUE(x.controls()->close());
  EXPECT_FALSE(x.controls()->isVisible());
  QTest::mouseClick(x.w->SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(x.controls()->isVisible());
  EXPECT_EQ(x.p->ctx.display.Grid, 4);  // the same window, with its settings
}

TEST(RunWindow, TitleLinesOfTheNextRunAreBlackAfterAPickInAnotherColour) {
  Window x;
  x.open(x.segy(60));
  x.go();
  // A press on the profile takes the pick colour into the picture's pen.
  x.w->ColorDialog1Color = Qt::red;
  x.w->DisplayMouseDown(Qt::RightButton, 60, 60);
  ASSERT_EQ(x.w->DisplayPen.color(), QColor(Qt::red));
  x.go();
  // The fresh copy of the next run has a black pen: "Tarvolin LCL 2.0" and "Line Name :..."
  // in the bottom margin carry no red.
  const QImage& d = x.w->Display;
  int inked = 0, reddish = 0;
  for (int y = d.height() - 40; y < d.height() - 2; ++y)
    for (int x0 = 50; x0 < d.width() - 2; ++x0) {
      const QRgb c = d.pixel(x0, y);
      if ((c & 0xffffff) != 0xffffff) ++inked;
      if (qRed(c) - qGreen(c) > 60) ++reddish;
    }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(reddish, 0);
}

TEST(RunWindow, ScreenshotAfterARunOverAFixture) {
  // Also run on a real X server (a ctest of its own), which saves under other names.
  const bool xcb = QGuiApplication::platformName() == "xcb";
  const std::string fixture = std::string(TARVOLIN_FIXTURES) + "/segy/Format5msb.sgy";
  if (!QFile::exists(QString::fromStdString(fixture))) GTEST_SKIP() << "no fixture " << fixture;
  Window x;
  const std::string path = x.file("Format5msb.sgy");
  QFile::copy(QString::fromStdString(fixture), QString::fromStdString(path));  // into the temp folder only
  x.w->EndSweep->setValue(300);  // 75 samples at 4 ms
  x.controls()->Rep->setValue(2);
  x.controls()->NVP->setValue(400);
  x.controls()->ShotFreq->setValue(50);
  x.controls()->TimeFreq->setValue(50);
  x.controls()->PaletteBar->setValue(9);
  x.w->show();
  x.w->resize(1100, 700);
  x.open(path);
  x.go();
  EXPECT_TRUE(x.log().contains("Normal Completion"));
  ASSERT_FALSE(x.w->Display.isNull());
  EXPECT_TRUE(dark(x.w->Display, 50, 100));
  QApplication::processEvents();
  const QString out = QString::fromStdString(std::string(std::getenv("TARVOLIN_BUILD_DIR") ? std::getenv("TARVOLIN_BUILD_DIR") : ".")) +
                      (xcb ? "/run_window_xvfb.png" : "/run_window_screenshot.png");
  EXPECT_TRUE(x.w->grab().save(out));
  EXPECT_TRUE(x.w->Display.save(QFileInfo(out).path() + (xcb ? "/run_profile_xvfb.png" : "/run_profile.png")));
}

TEST(RunWindow, DemoLineShowsItsSeaBottom) {
  const std::string maker = std::string(TARVOLIN_BIN_DIR) + "/make_demo_line";
  if (!QFile::exists(QString::fromStdString(maker))) GTEST_SKIP() << "make_demo_line not built";
  Window x;
  const std::string path = x.file("demo_line.sgy");
  ASSERT_EQ(std::system(("'" + maker + "' '" + path + "' > /dev/null").c_str()), 0);
  x.w->EndSweep->setValue(250);
  x.controls()->NVP->setValue(500);
  x.open(path);
  ASSERT_EQ(x.st->SHOTNUM, 400);  // the proposed range takes in the last trace
  x.go();
  EXPECT_TRUE(x.log().contains("Read 400 Traces"));
  // Shot 1: the sea bottom at 60 + 12 sin(1/55) + 4 sin(1/13) ms is the darkest row of the column.
  const QImage& b = x.p->ctx.profile.BITMAP;
  int darkest = 0, row = -1;
  for (int y = 50; y <= 549; ++y) {
    const int g = 255 - qGray(b.pixel(51, y));
    if (g > darkest) darkest = g, row = y;
  }
  const double bottom_ms = 60.0 + 12.0 * std::sin(1 / 55.0) + 4.0 * std::sin(1 / 13.0);
  EXPECT_NEAR(row, 50 + bottom_ms * 499 / 250, 3);
  EXPECT_EQ(x.p->ctx.positioning.NAVCELL, 81);  // shots 1, 5, 10, ..., 395 and 400
  const char* dir = std::getenv("TARVOLIN_BUILD_DIR");
  x.w->Display.save(QString(dir ? dir : ".") + "/run_demo_profile.png");
}

// A file of one trace runs with the range the open proposes (1 .. 2) and shows that trace.
TEST(RunWindow, AOneTraceFileRunsWithTheProposedRange) {
  Window x;
  const std::string path = std::string(TARVOLIN_FIXTURES) + "/segy-real/one_trace_year_11.sgy";
  x.open(path);
  EXPECT_EQ(x.p->forms.SelectShotsForm->EndShot->value(), 2);
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("\n").toStdString();
  ASSERT_EQ(x.st->SHOTNUM, 1);
  ASSERT_TRUE(x.w->Playbutt->isEnabled());
  x.go();
  EXPECT_TRUE(x.log().contains("Read 1 Traces\n\nNormal Completion")) << x.log().toStdString();
  EXPECT_EQ(x.p->ctx.profile.BITMAP.width(), 101);
}

TEST(RunWindow, RowMapAndGainOnTheDisplayedImage) {
  Window x;
  // 1000 samples at 1 ms, a spike at sample 501; a window of 0..1000 ms over 499 rows.
  const std::string path = x.file("spike.sgy");
  ASSERT_TRUE(run_test::write_segy(path, 3, 1000, 1000, "spike:501:30000"));
  x.w->EndSweep->setValue(1000);
  x.controls()->NVP->setValue(500);
  x.open(path);
  x.go();
  ASSERT_EQ(x.p->ctx.profile.PROF_HEIGHT, 499);
  ASSERT_EQ(x.st->NCAMP, 1000);
  for (int y = 51; y < 549; ++y) EXPECT_EQ(dark(x.w->Display, 51, y), y == 300) << y;
  EXPECT_EQ(colour_at(x.w->Display, 51, 300), RGB(0, 0, 0));

  // Gain position 1 multiplies by 10 before clipping: 1639 turns black; at 10 it is light grey.
  Window g;
  g.open(g.segy(3, "const:1639"));
  g.go();
  EXPECT_EQ(colour_at(g.w->Display, 51, 100), RGB(229, 229, 229));
  g.controls()->Gain->setValue(1);
  g.go();
  EXPECT_EQ(colour_at(g.w->Display, 51, 100), RGB(0, 0, 0));
}
