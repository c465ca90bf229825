// The Bitmaps tab over the program: a run's saved profile imported with its frame file and
// converted back into traces (checked with segyio and ImageMagick), the zoom as a view, the
// readout and picks under the cursor, and pictures without a frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "app/ui/bmp_form.h"
#include "app/ui/display_controls_form.h"
#include "app/ui/notes_form.h"
#include "formats/trace_state.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

const QString kOracle = QString(TARVOLIN_TEST_SOURCE_DIR) + "/digitiser_oracle.py";

bool oracle(const QStringList& args, QString* out = nullptr) {
  QProcess p;
  p.start("/usr/bin/python3", QStringList{kOracle} + args);
  if (!p.waitForFinished(120000)) return false;
  const QString text = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
  if (out) *out = text;
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Digitiser : tarvolin_test::TestProgram {
  QString bmp() const { return work + "/BMP/line.BMP"; }
  int start_shot = 0, end_shot = 0;  // of the run that drew the picture
  int gain = 0, fullrange = 0;
  QString bnd() const { return work + "/BND/line.BND"; }

  // The delayed line, run over 100..250 ms with palette 0 and no grid, saved with its frame.
  void run_and_save(int rep) {
    const QString line = work + "/line.sgy";
    ASSERT_TRUE(oracle({"make", line}));
    p->forms.DisplayControlsForm->NVP->setValue(301);
    p->forms.DisplayControlsForm->Rep->setValue(rep);
    p->forms.DisplayControlsForm->PaletteBar->setValue(0);
    p->forms.DisplayControlsForm->Grid->setValue(0);
    dlg->file_answers.push_back({{line}, 1});
    f().OpenFile1->trigger();
    QTest::mouseClick(p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    QTest::mouseClick(p->forms.SelectShotsForm->OK, Qt::LeftButton);
    f().StartSweep->setValue(100);
    f().EndSweep->setValue(250);
    QTest::mouseClick(f().Playbutt, Qt::LeftButton);
    ASSERT_FALSE(f().Display.isNull());
    start_shot = st->shots.StartShot;
    end_shot = st->shots.EndShot;
    gain = p->ctx.display.Gain;
    fullrange = st->FULLRANGE;
    dlg->file_answers.push_back({{bmp()}, 1});
    f().Save1->trigger();
    ASSERT_TRUE(QFile::exists(bmp()));
    ASSERT_TRUE(QFile::exists(bnd()));
  }

  void import(const QString& file) {
    dlg->file_answers.push_back({{file}, 1});
    f().importbmp->click();
  }

  // Convert with a WSEG row writing `out`.
  void convert(const QString& out) {
    p->ctx.sequence.set_row(1, {"1", "WSEG", out.toStdString(), "5", "1"});
    QTest::mouseClick(f().ConvertButt, Qt::LeftButton);
    p->ctx.sequence.set_row(1, {});
  }

  void mouse(QEvent::Type type, Qt::MouseButton button, int x, int y) {
    const QPointF pos(x, y);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent ev(type, pos, f().Image2View->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(f().Image2View, &ev);
  }
};

}  // namespace

TEST(Digitiser, ASavedProfileConvertsBackToItsPixels) {
  Digitiser x;
  x.run_and_save(1);
  TKelvoraForm& f = x.f();
  x.import(x.bmp());
  TBMPForm* form = x.p->forms.BMPForm;
  ASSERT_TRUE(form->isVisible());
  EXPECT_EQ(f.Edit4->text(), "BND File : line.BND");
  EXPECT_TRUE(f.BNDfilecheck->isChecked());
  EXPECT_EQ(f.GroupBox9->title(), "File: line.BMP");
  EXPECT_EQ(f.Edit2->text(), "File Name: " + x.bmp());
  const std::string right = std::to_string(x.end_shot), xmax = std::to_string(50 + x.end_shot - x.start_shot);
  EXPECT_EQ(form->texts(), (SectionFrameTexts{"112", "262", "1", right, "50", xmax, "50", "351"}));
  EXPECT_FALSE(f.Playbutt->isEnabled());  // the frame is not applied yet
  EXPECT_FALSE(f.ConvertButt->isEnabled());
  form->BitBtn1->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(f.ConvertButt->isEnabled());
  EXPECT_EQ(f.StartSweep->value(), 112);
  EXPECT_EQ(f.EndSweep->value(), 262);
  EXPECT_DOUBLE_EQ(x.st->S_R, 301.0 / 150.0);

  const QString out = x.work + "/digitised.sgy";
  x.convert(out);
  const QString read = QString("Read %1 Traces").arg(x.end_shot - x.start_shot);
  EXPECT_TRUE(f.LogMemo->toPlainText().endsWith(read + "\n\nNormal Completion")) << f.LogMemo->toPlainText();
  QString report;
  EXPECT_TRUE(oracle({"check", out, x.bmp(), x.bnd()}, &report)) << report.toStdString();
  // And each digitised sample is the level the first run drew for the line's own sample.
  EXPECT_TRUE(oracle({"check", out, x.bmp(), x.bnd(), x.work + "/line.sgy", QString::number(x.gain),
                      QString::number(x.fullrange), "100"},
                     &report))
      << report.toStdString();
}

TEST(Digitiser, TwoColumnsPerShotAndAZoomedViewGiveTheSameTraces) {
  Digitiser x;
  x.run_and_save(2);
  TKelvoraForm& f = x.f();
  x.import(x.bmp());
  x.p->forms.BMPForm->BitBtn2->click();  // Cancel applies the frame too
  ASSERT_TRUE(f.ConvertButt->isEnabled());
  for (int i = 0; i < 3; ++i) f.SpeedButton5->click();
  EXPECT_EQ(f.Label2->text(), "0.70");
  const int w = 2 * (x.end_shot - x.start_shot) + 100;
  EXPECT_EQ(f.Image2.size(), QSize(w, 401));  // the picture keeps its size; the view is scaled
  EXPECT_EQ(f.Image2View->size(), QSize(w * 7 / 10, 280));
  const QString out = x.work + "/digitised2.sgy";
  x.convert(out);
  QString report;
  EXPECT_TRUE(oracle({"check", out, x.bmp(), x.bnd(), x.work + "/line.sgy", QString::number(x.gain),
                      QString::number(x.fullrange), "100"},
                     &report))
      << report.toStdString();
  f.Button1->click();
  EXPECT_EQ(f.Label2->text(), "1.00");
  EXPECT_EQ(f.Image2View->size(), QSize(w, 401));

  // Image Edit > New makes a smaller picture: the frame no longer fits, the run does not start.
  f.Display = QImage(200, 200, QImage::Format_RGB32);
  f.New1Click();
  const QString log = f.LogMemo->toPlainText();
  x.dlg->messages.clear();
  QTest::mouseClick(f.ConvertButt, Qt::LeftButton);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].startsWith("The picture does not fit its frame")) << x.dlg->messages[0];
  EXPECT_EQ(f.LogMemo->toPlainText(), log);
}

TEST(Digitiser, ReadoutAndPicksAtAZoomNameTheShotTheScanReads) {
  Digitiser x;
  x.run_and_save(1);
  TKelvoraForm& f = x.f();
  // A navigation file of the picture's name comes with it.
  QFile nav(x.work + "/NAV/line.NAV");
  ASSERT_TRUE(nav.open(QIODevice::WriteOnly));
  nav.write("1 2024 100 12 0 0 43.50000000 10.25000000\r\n101 2024 100 12 1 40 43.60000000 10.35000000");
  nav.close();
  x.import(x.bmp());
  EXPECT_TRUE(f.NAVFilecheck->isChecked());
  EXPECT_EQ(f.Edit3->text(), "NAV File : line.NAV");
  EXPECT_NEAR(x.st->LONLATBUFFER[51].lat, 43.55, 1e-9);
  x.p->forms.BMPForm->BitBtn1->click();
  for (int i = 0; i < 3; ++i) f.SpeedButton5->click();
  // View (70, 70) at 0.7 is pixel (100, 100): column 100 is read by shot 50, row 100 is 50
  // rows below the top row of 112 ms at 301 rows per 150 ms.
  x.mouse(QEvent::MouseMove, Qt::NoButton, 70, 70);
  EXPECT_EQ(f.StatusPanel[0]->text(), "Image: (100, 100)");
  EXPECT_TRUE(f.StatusPanel[1]->text().startsWith("Shot :50   TWT  :136.917 msec")) << f.StatusPanel[1]->text();

  x.dlg->file_answers.push_back({{x.work + "/DGT-MUT/picks.MUT"}, 1});
  f.CreateaNotebook1->trigger();
  TNotesForm* nb = f.notes_form();
  ASSERT_TRUE(nb->isVisible());
  const QImage before = f.Image2.copy();
  x.mouse(QEvent::MouseButtonPress, Qt::LeftButton, 70, 70);
  EXPECT_EQ(nb->Memo1->toPlainText(), "50 136.917");  // the time with the delay
  EXPECT_NE(f.Image2.copy(97, 97, 7, 7), before.copy(97, 97, 7, 7));  // the mark, at the picture's pixel
  nb->Memo1->clear();
  x.dlg->file_answers.push_back({{x.work + "/DGT-MUT/picks.dgt"}, 1});
  f.CreateaNotebook1->trigger();
  x.mouse(QEvent::MouseButtonPress, Qt::LeftButton, 70, 70);
  // Any other notebook gets the shot's position text and the time.
  EXPECT_EQ(nb->Memo1->toPlainText(), QString::fromStdString(x.st->POSITION_BUFFER[50]) + " 136.917");
}

TEST(Digitiser, ClosingTheCalibrationWindowWithoutAPictureLeavesAnotherInputsGo) {
  Digitiser x;
  x.run_and_save(1);  // a SEG-Y input, GO enabled
  ASSERT_TRUE(x.f().Playbutt->isEnabled());
  x.f().SpeedButton10->click();
  x.p->forms.BMPForm->BitBtn2->click();
  EXPECT_TRUE(x.f().Playbutt->isEnabled());
  EXPECT_FALSE(x.f().ConvertButt->isEnabled());
}

TEST(Digitiser, APictureWithoutAFrameOrThatIsNoBmp) {
  Digitiser x;
  TKelvoraForm& f = x.f();
  const QString plain = x.work + "/BMP/scan.bmp";
  ASSERT_EQ(std::system(("convert -size 400x300 xc:white -type truecolor BMP3:'" + plain.toStdString() + "'").c_str()), 0);
  x.import(plain);
  TBMPForm* form = x.p->forms.BMPForm;
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(f.Edit4->text(), "BND File: NOT FOUND !!!!");
  EXPECT_EQ(form->statusPanel->text(), "BND File NOT FOUND!!!! ");
  EXPECT_EQ(form->texts(), (SectionFrameTexts{"0", "250", "1", "300", "50", "350", "50", "250"}));
  EXPECT_FALSE(f.BNDfilecheck->isChecked());
  EXPECT_TRUE(f.zoombox->isEnabled());
  form->BitBtn1->click();
  EXPECT_TRUE(f.Playbutt->isEnabled());

  // A text file under a picture's name: refused, nothing to run.
  const QString text = x.work + "/BMP/notes.BMP";
  QFile t(text);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("not a picture\n");
  t.close();
  x.dlg->messages.clear();
  x.import(text);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("is not a BMP picture")) << x.dlg->messages[0];
  EXPECT_FALSE(f.Playbutt->isEnabled());
  EXPECT_FALSE(f.ConvertButt->isEnabled());
  EXPECT_TRUE(x.st->INFILENAME.empty());
}

TEST(Screenshot, BitmapsTabWithTheCalibrationWindow) {
  if (qEnvironmentVariable("QT_QPA_PLATFORM") != "xcb") GTEST_SKIP() << "needs a real X server";
  Digitiser x;
  x.run_and_save(1);
  x.f().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&x.f()));
  x.import(x.bmp());
  TBMPForm* form = x.p->forms.BMPForm;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  form->move(QGuiApplication::primaryScreen()->geometry().width() - form->frameGeometry().width() - 20, 40);
  QTest::qWait(300);
  const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
  ASSERT_TRUE(screen.save(qEnvironmentVariable("TARVOLIN_BUILD_DIR") + "/bitmaps_xvfb.png"));
}
