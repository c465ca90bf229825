// The Refraction tab and its options window, the raw-binary layout dialog, the ASCII and XTF
// opens and the Analysis tab's "Export Trace", driven through the whole program offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "app/ui/program.h"
#include "app/ui/trace_plot_form.h"
#include "formats/input_files.h"
#include "formats/raw_inputs.h"
#include "formats/seg2.h"
#include "formats/trace_state.h"
#include "formats/ui/ascii_select_form.h"
#include "formats/ui/bin_select_form.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/select_shots_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// The record holds 3 traces, which the readout and TOTAL_TRACES checks below rely on; another
// fixture would need new pixel positions too.
const std::string THREE = std::string(TARVOLIN_FIXTURES) + "/seg2/20130107_103041000.CET.3c.cont.0.seg2";

// Dark means a gray value of 0 to 127. The point must lie inside the image, as QImage::pixel gives
// no defined result outside it.
bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

struct Fixture : tarvolin_test::TestProgram {
  // Queues the reply before the action that opens the dialog, because the dialog takes it while
  // that action is still running. A dialog that finds no queued reply counts as cancelled, and
  // several tests use that.
  void answer(const std::string& path) {
    dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(path)}, 1});
  }
  void open(const std::string& path) {
    answer(path);
    w->OpenFile1->trigger();
  }
  TTrace_Plot_Form* plot() const { return p->forms.Trace_Plot_Form; }
  TBINSelectForm* bin() const { return p->forms.BINSelectForm; }
  TSelectShotsForm* shots() const { return p->forms.SelectShotsForm; }
  void draw(const std::string& path) {
    answer(path);
    QTest::mouseClick(w->DrawButton, Qt::LeftButton);
  }
  void size(int wd, int h) {
    plot()->Image_Width->setValue(wd);
    plot()->Image_Height->setValue(h);
  }
  QImage section() const { return w->Section->pixmap().toImage(); }
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the file is complete before the program opens it.
  void write(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
};

}  // namespace

TEST(RefractionWindow, TheTabIsReachedThroughTheSelectMenu) {
  Fixture f;
  const int i = f.w->PageControl1->indexOf(f.w->RefractionSheet);
  EXPECT_FALSE(f.w->PageControl1->isTabVisible(i));
  EXPECT_FALSE(f.w->PageControl1->isTabEnabled(i));
  EXPECT_EQ(f.w->RefractionView1->text(), "Refraction View");
  EXPECT_TRUE(f.w->SelectMenu->actions().contains(f.w->RefractionView1));
  f.w->RefractionView1->trigger();
  EXPECT_TRUE(f.w->PageControl1->isTabVisible(i));
  EXPECT_TRUE(f.w->PageControl1->isTabEnabled(i));
  EXPECT_EQ(f.w->PageControl1->currentIndex(), i);
  EXPECT_FALSE(f.w->DrawButton->toolTip().isEmpty());
  EXPECT_FALSE(f.w->DrawButton->icon().isNull());
  EXPECT_FALSE(f.w->SpeedButton13->icon().isNull());
}

TEST(RefractionWindow, TheOptionsWindowStartsAtZeros) {
  Fixture f;
  TTrace_Plot_Form* t = f.plot();
  f.w->RefractionView1->trigger();  // the tab's buttons are reachable once it is shown
  QTest::mouseClick(f.w->SpeedButton13, Qt::LeftButton);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(t->windowTitle(), "Trace Plot Param.");
  EXPECT_EQ(t->RadioGroup1->checkedId(), 0);
  EXPECT_EQ(t->RadioGroup1->button(1)->text(), "by Gather");
  EXPECT_EQ(t->RadioGroup2->button(1)->text(), "Wiggle + Variable Area");
  for (QSpinBox* s : {t->Image_Height, t->Image_Width, t->Trace_step, t->Time_step}) {
    SCOPED_TRACE(s->objectName().toStdString());
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(s->maximum(), 32767);
  }
  EXPECT_EQ(t->Time_step->singleStep(), 5);
  t->RadioGroup2->button(1)->click();
  t->Time_step->setValue(100);
  // The settings follow the controls at once: no OK or Draw stands between the change and the
  // value in the context.
  EXPECT_EQ(f.p->ctx.trace_plot.RadioGroup2, 1);
  EXPECT_EQ(f.p->ctx.trace_plot.Time_step, 100);
}

TEST(RefractionWindow, DrawShowsTheRecordAndTheReadout) {
  Fixture f;
  f.w->RefractionView1->trigger();
  // At the default size of 0 nothing is drawn and no file is asked for.
  QTest::mouseClick(f.w->DrawButton, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("Width and Height"));
  // No request at all shows that the size is checked before the file dialog opens.
  EXPECT_TRUE(f.dlg->file_requests.isEmpty());
  EXPECT_EQ(f.w->PageControl1->currentWidget(), f.w->RefractionSheet);

  // An open XTF input is closed by the draw, which makes the record the current input.
  const std::string xtf = f.file("a.xtf");
  f.write(xtf, std::string(3000, 'x'));
  f.open(xtf);
  // Without this the later checks that the input is closed would hold even if the draw closed
  // nothing.
  ASSERT_TRUE(f.st->INFILEOPEN);
  f.size(960, 400);
  f.plot()->Time_step->setValue(500);
  f.draw(THREE);
  // The XTF open made the first request and the draw the second, so index 1 is the draw's.
  ASSERT_EQ(f.dlg->file_requests.size(), 2);
  EXPECT_EQ(f.dlg->file_requests[1].filter, "SEG-2 Files|*.*");
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.st->XTFINFILEHANDLE);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
  EXPECT_EQ(f.st->INFILENAME, THREE);
  EXPECT_EQ(f.w->Edit2->text(), "File :20130107_103041000.CET.3c.cont.0.seg2 open");
  const QImage img = f.section();
  // The picture is larger than the 960 x 400 set: 960 + 420 = 1380 columns and 400 + 100 = 500
  // rows, which leaves room around the plot.
  ASSERT_EQ(img.size(), QSize(1380, 500));
  EXPECT_EQ(f.p->ctx.profile.BITMAP.size(), QSize(1380, 500));
  EXPECT_TRUE(dark(img, 574, 113));
  EXPECT_TRUE(dark(img, 47, 150));
  EXPECT_EQ(f.w->PageControl1->currentWidget(), f.w->RefractionSheet);

  QTest::mouseMove(f.w->Section, QPoint(690, 151));
  // The handler is called directly as well, so the texts come from exactly this point. The status
  // panel reads y = 151 as row 100, an offset of 51, so y = 20 further down lies above the plot.
  f.w->SectionMouseMove(690, 151);
  EXPECT_EQ(f.w->REFSHOTEDIT->text(), "Trace N.2");
  EXPECT_EQ(f.w->REFTWTEDIT->text(), "TWT :500.000000 msec");
  EXPECT_EQ(f.w->StatusPanel[0]->text(), "Image: (799, 100)");
  // Outside the plot the texts stay.
  f.w->SectionMouseMove(690, 20);
  EXPECT_EQ(f.w->REFSHOTEDIT->text(), "Trace N.2");

  // A refused record: a message naming it; record, picture, readout and input stay.
  const std::string bad = f.file("bad.seg2");
  f.write(bad, "\x55\x3a\x01\x00");
  f.dlg->messages.clear();
  f.draw(bad);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("SEG-2 file bad.seg2")) << f.dlg->messages[0].toStdString();
  EXPECT_EQ(f.st->INFILENAME, THREE);
  EXPECT_EQ(f.section(), img);
  EXPECT_EQ(f.st->seg2.TOTAL_TRACES, 3);
  // 960 columns over 3 traces make 320 a trace: x = 690 read trace 2, so 690 + 320 = 1010 reads
  // trace 3. The readout therefore still works on the old record.
  f.w->SectionMouseMove(1010, 151);
  EXPECT_EQ(f.w->REFSHOTEDIT->text(), "Trace N.3");

  // Cancel only shows the tab.
  f.w->PageControl1->setCurrentIndex(0);
  // Called as a method because tab 0 is now in front and the button is out of reach for a mouse
  // click. No reply is queued, so the file dialog is cancelled.
  f.w->DrawButtonClick();
  EXPECT_EQ(f.w->PageControl1->currentWidget(), f.w->RefractionSheet);
  EXPECT_EQ(f.st->INFILENAME, THREE);
}

TEST(RefractionWindow, ScreenshotOfTheMainWindowShowingTheRecord) {
  // Also run on a real X server (a ctest of its own), which saves under another name.
  const bool xcb = QGuiApplication::platformName() == "xcb";
  Fixture f;
  f.size(960, 400);
  f.plot()->Time_step->setValue(500);
  f.plot()->Trace_step->setValue(1);
  f.plot()->RadioGroup2->button(1)->click();
  f.w->show();
  f.w->resize(1100, 700);
  f.w->RefractionView1->trigger();
  f.draw(THREE);
  // Layout and paint events still in the queue are handled before the window is grabbed.
  QApplication::processEvents();
  ASSERT_TRUE(dark(f.section(), 574, 113));
  const char* dir = std::getenv("TARVOLIN_BUILD_DIR");
  const QString out = QString::fromUtf8(dir ? dir : ".") + (xcb ? "/refraction_xvfb.png" : "/refraction_offscreen.png");
  EXPECT_TRUE(f.w->grab().save(out));
}

TEST(RawBinaryWindow, LayoutDialogOpensTheFileAndTheRunShowsTheChosenChannel) {
  Fixture f;
  TBINSelectForm* b = f.bin();
  EXPECT_EQ(b->windowTitle(), "Binary File Format");
  EXPECT_EQ(b->bits_per_sample->singleStep(), 8);
  EXPECT_EQ(b->channels->buttons().size(), 24);
  EXPECT_EQ(b->channels->checkedId(), 0);
  EXPECT_EQ(b->OKbutt->text(), "Ok");
  EXPECT_EQ(b->CancelButt->text(), "Cancel");

  // 6 shots of 2 channels of 100 samples: sample i of channel c of shot s is 1000 c + 10 s + i.
  const std::string path = f.file("two.bin");
  {
    // The inner block closes the stream, so all 2400 bytes (6 x 2 x 100 samples of 2 bytes) are
    // written before the open.
    std::ofstream o(path, std::ios::binary);
    for (int s = 0; s < 6; ++s)
      for (int c = 1; c <= 2; ++c)
        for (int i = 1; i <= 100; ++i) {
          // Values run from 1001 to 2150 and fit two bytes, written low byte first: 1001 is 0x03E9
          // and goes out as E9 03.
          const int v = 1000 * c + 10 * s + i;
          o.put(char(v & 0xff)).put(char((v >> 8) & 0xff));
        }
  }
  f.open(path);
  ASSERT_TRUE(b->isVisible());
  // A refused layout: the message, and the dialog stays.
  b->samples_per_sweep->setValue(100);
  b->bits_per_sample->setValue(8);
  b->Sampling_frequency->setValue(1000);
  QTest::mouseClick(b->OKbutt, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("16 Bits"));
  EXPECT_TRUE(b->isVisible());
  EXPECT_FALSE(f.st->INFILEOPEN);

  b->bits_per_sample->setValue(16);
  // Button ids start at 0, so id 1 stands for 2 channels. One shot then takes 2 x 100 x 2 = 400
  // bytes, and 2400 / 400 gives the 6 shots checked below.
  b->channels->button(1)->click();
  QTest::mouseClick(b->OKbutt, Qt::LeftButton);
  EXPECT_FALSE(b->isVisible());
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(f.st->SHOTNUM, 6);
  EXPECT_EQ(f.st->S_R, 1.0);
  EXPECT_EQ(f.st->SEGY_OPTIONS.NumofChanRadio, 1);
  EXPECT_TRUE(f.w->Shots1->isEnabled());
  ASSERT_TRUE(f.shots()->isVisible());
  EXPECT_EQ(f.st->shots.StartShot, 0);
  // The end is exclusive: 0 to 6 covers six shots.
  EXPECT_EQ(f.st->shots.EndShot, 6);

  // A channel above the file's 2 is refused by the shot dialog.
  f.shots()->chan_to_display->setValue(3);
  f.dlg->messages.clear();
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].contains("above the 2 channels")) << f.dlg->messages[0].toStdString();
  // The refusal leaves the dialog usable, so the second OK works without opening the file again.
  f.shots()->chan_to_display->setValue(2);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  ASSERT_TRUE(f.w->Playbutt->isEnabled());
  f.w->StartSweep->setValue(0);
  f.w->EndSweep->setValue(100);
  QTest::mouseClick(f.w->Playbutt, Qt::LeftButton);
  EXPECT_TRUE(f.w->LogMemo->toPlainText().contains("Read 6 Traces")) << f.w->LogMemo->toPlainText().toStdString();
  // The last shot's channel 2 is the trace the run ended with.
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(f.st->TRACE.SWEEP[std::size_t(i)], 2000 + 50 + i) << i;
}

TEST(RawBinaryWindow, CancelLeavesNoInput) {
  Fixture f;
  const std::string path = f.file("c.bin");
  f.write(path, std::string(4096, '\0'));
  f.open(path);
  // The open has already reached the layout dialog, so Cancel has to take back the file name as
  // well.
  QTest::mouseClick(f.bin()->CancelButt, Qt::LeftButton);
  EXPECT_FALSE(f.bin()->isVisible());
  EXPECT_TRUE(f.st->INFILENAME.empty());
  EXPECT_FALSE(f.st->INFILEOPEN);
  EXPECT_FALSE(f.w->Playbutt->isEnabled());
}

TEST(MinorInputsWindow, AsciiAndXtfOpens) {
  Fixture f;
  // Upper-case endings here and in s.XTF check that the file type is found whatever the case.
  const std::string good = f.file("t.TXT");
  f.write(good, "1 2 3\n4 5 6\n");
  f.open(good);
  EXPECT_TRUE(f.st->INFILEOPEN);
  // Each column of the table is a shot: 2 rows of 3 numbers give 3 shots, not 2.
  EXPECT_EQ(f.st->SHOTNUM, 3);
  EXPECT_EQ(f.w->Edit2->text(), QString::fromStdString("Input File:" + good + " open"));
  EXPECT_TRUE(f.p->forms.AsciiSelectForm->isVisible());
  f.p->forms.AsciiSelectForm->close();

  const std::string bad = f.file("b.txt");
  f.write(bad, "1 2 3\n4 x 6\n");
  f.open(bad);
  // The good table opened before does not stay as the input when the next open fails.
  EXPECT_FALSE(f.st->INFILEOPEN);
  ASSERT_FALSE(f.dlg->messages.isEmpty());
  EXPECT_EQ(f.dlg->messages.back(), "ASCII table b.txt, line 2: not a number \"x\"");

  const std::string xtf = f.file("s.XTF");
  f.write(xtf, std::string(5000, 'x'));
  f.open(xtf);
  EXPECT_TRUE(f.st->INFILEOPEN);
  EXPECT_EQ(f.st->IFILELENGTH, 5000);
  EXPECT_EQ(f.w->Edit4->text(), QString::fromStdString("Input File:" + xtf + " open"));
  EXPECT_TRUE(f.w->Shots1->isEnabled());

  // A run over the XTF input: its shots show zeros, not the trace read before them.
  f.st->S_R = 1.0;
  f.w->StartSweep->setValue(0);
  f.w->EndSweep->setValue(50);
  f.w->Shots1->trigger();
  f.shots()->StartShot->setValue(1);
  // The end shot is not read: 1 to 4 gives shots 1, 2 and 3, hence three traces in the log.
  f.shots()->EndShot->setValue(4);
  QTest::mouseClick(f.shots()->OK, Qt::LeftButton);
  ASSERT_TRUE(f.w->Playbutt->isEnabled());
  // Old samples that are not zero, marked as written over the whole trace, make the zeros checked
  // below proof that the run replaced them.
  f.st->TRACE.SWEEP.fill(123.0);
  f.st->TRACE.WRITTEN = MAX_TRACE_SAMPLES;
  QTest::mouseClick(f.w->Playbutt, Qt::LeftButton);
  EXPECT_TRUE(f.w->LogMemo->toPlainText().contains("Read 3 Traces")) << f.w->LogMemo->toPlainText().toStdString();
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(f.st->TRACE.SWEEP[std::size_t(i)], 0.0) << i;
}

TEST(ExportTraceWindow, WritesTheTraceOrSaysWhyNot) {
  Fixture f;
  // The button belongs to the widgets blocked during a run, so the trace is not exported while
  // shots are being read.
  EXPECT_TRUE(f.w->run_blocked_widgets.contains(f.w->SpeedButton2));
  // Sample i is written at time i / S_R: with 2.0 the three samples get 0.5, 1.0 and 1.5. NCAMP
  // limits the export to 3 lines.
  f.st->S_R = 2.0;
  f.st->NCAMP = 3;
  f.st->TRACE.SWEEP[1] = 1.5;
  f.st->TRACE.SWEEP[2] = -2;
  f.st->TRACE.SWEEP[3] = 0;
  // Cancelled: nothing is written.
  QTest::mouseClick(f.w->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(f.dlg->file_requests.size(), 1);
  EXPECT_EQ(f.dlg->file_requests[0].filter, "Ascii File|*.txt");
  EXPECT_EQ(f.dlg->file_requests[0].default_ext, ".txt");
  EXPECT_EQ(f.dlg->file_requests[0].dir, f.work);
  EXPECT_TRUE(QDir(f.work).entryList(QDir::Files).isEmpty());

  const std::string out = f.file("trace.txt");
  f.answer(out);
  QTest::mouseClick(f.w->SpeedButton2, Qt::LeftButton);
  // Read in binary mode so that the CR LF line ends reach the comparison unchanged.
  std::ifstream in(out, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0.50000000 1.50000000\r\n1.00000000 -2.00000000\r\n1.50000000 0.00000000\r\n");
  EXPECT_FALSE(f.st->ASCIIFILE);
  EXPECT_TRUE(f.dlg->messages.isEmpty());

  // The folders do not exist, so the file cannot be created and the export has to report it.
  f.answer(f.file("no/such/folder/x.txt"));
  QTest::mouseClick(f.w->SpeedButton2, Qt::LeftButton);
  ASSERT_EQ(f.dlg->messages.size(), 1);
  EXPECT_TRUE(f.dlg->messages[0].startsWith("Unable to write"));
  EXPECT_FALSE(f.st->ASCIIFILE);
}
