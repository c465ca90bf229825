// The Analysis, SEGY File Header and Reflectivity tabs driven through the whole program offscreen
// on f3.sgy: the step buttons, the pictures and readouts, runs around inspections, the header
// listing, the reflectivity table's open, filter, save and curve clicks, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <fstream>
#include <iterator>

#include "app/ref_test_util.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/picture_view.h"
#include "app/ui/ref_grid_model.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;
using ref_test::bottom_table;

namespace {

// Starts the whole program for each test and works it with simulated clicks and mouse moves, then
// reads back labels, pictures, written files and the program's own state. Dialog answers are
// queued in dlg before the click that asks for them, and messages collect there instead of
// blocking, so the tests look in that list for errors. The analysis and header tests open a shot
// range first; the reflectivity tab works from a table file alone.
const std::string F3 = std::string(TARVOLIN_FIXTURES) + "/segy/f3.sgy";

// Binary, so that line ends are compared byte for byte. A file that cannot be opened gives an
// empty string.
std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The base has built the program by the time this constructor runs, so w can be used here. The
// sweep end of 300 ms is 75 samples times 4 ms.
struct Window : tarvolin_test::TestProgram {
  Window() {
    w->StartSweep->setValue(0);
    w->EndSweep->setValue(300);  // the 75 samples of f3.sgy at 4 ms
    w->resize(1000, 760);
  }
  // Walks one file through the two forms that follow the file dialog. The answer is queued first
  // because the trigger asks for it at once. The end shot is not processed itself: 1 to 415 leaves
  // shots 1 to 414 for the counter, and a run over 1 to 101 writes 100 table lines.
  void open(const std::string& path, int start, int end) {
    dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(path)}, 1});
    w->OpenFile1->trigger();
    QTest::mouseClick(p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    TSelectShotsForm* s = p->forms.SelectShotsForm;
    s->EndShot->setValue(end);
    s->StartShot->setValue(start);
    QTest::mouseClick(s->OK, Qt::LeftButton);
  }
  // The sheet has to be current as well as the boxes ticked: isVisibleTo reports false for
  // anything on a tab page that is not the current one.
  void analysis_all() {
    w->PageControl1->setCurrentWidget(w->AnalysisSheet);
    for (QCheckBox* c : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4}) c->setChecked(true);
  }
  void click(QToolButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // Hands the widget a move with no button held, without touching the real pointer, so it works on
  // a window that was never shown. sendEvent returns after the handler has run, so the labels can
  // be read on the next line.
  void move(QWidget* v, int x, int y) {
    QMouseEvent ev(QEvent::MouseMove, QPointF(x, y), v->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(v, &ev);
  }
  void press(QWidget* v, int x, int y) {
    QMouseEvent ev(QEvent::MouseButtonPress, QPointF(x, y), v->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &ev);
  }
  // The order matters, since callers index it: 1 and 2 are the pictures 137 pixels high, 0 and 3
  // those of 130. QImage copies on write, so a kept array still holds the old pixels after a later
  // redraw.
  std::array<QImage, 4> pictures() const {
    return {w->AImage->picture(), w->Simage->picture(), w->Phimage->picture(), w->AutoImage->picture()};
  }
};

// The field record number of trace k of f3.sgy, read on its own.
int record_of_trace(int k) {
  // A state and a file object of its own keep this read away from those the running program holds,
  // so it can serve as an independent check of what a run wrote.
  auto st = std::make_unique<TraceState>();
  st->IN_SEGY = std::make_unique<TSEGYFile>();
  READ_SEGY(*st, F3, k, k, 0, 0, false, st->BUFFER);
  return st->IN_SHOT_HEADER.FIELD_RECORD_NUMB;
}

QColor text_colour(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

}  // namespace

TEST(AnalysisTab, StepButtonsRedrawTheCounterShotAndStopAtTheLastShotOfTheRange) {
  Window x;
  x.open(F3, 1, 415);
  EXPECT_EQ(x.w->Sel_ana_spin->minimum(), 1);
  EXPECT_EQ(x.w->Sel_ana_spin->maximum(), 414);
  EXPECT_EQ(x.w->Sel_ana_spin->toolTip(), "Select shot for the analysis");
  // isVisibleTo is asked instead of isVisible because the window is not shown in this test, and
  // isVisible would be false whatever the check boxes say.
  for (QGroupBox* g : {x.w->GroupBox1, x.w->GroupBox2, x.w->GroupBox3, x.w->GroupBox4})
    EXPECT_FALSE(g->isVisibleTo(x.w));
  x.analysis_all();
  EXPECT_TRUE(x.w->GroupBox1->isVisibleTo(x.w));
  x.w->Sel_ana_spin->setValue(200);
  x.click(x.w->stand);
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  const auto first = x.pictures();
  for (int k = 0; k < 4; ++k) {
    ASSERT_FALSE(first[std::size_t(k)].isNull()) << k;
    EXPECT_EQ(first[std::size_t(k)].height(), k == 1 || k == 2 ? 137 : 130) << k;
  }
  EXPECT_EQ(x.w->Edit3->text(), QStringLiteral("HDR TRACE NUM. %1").arg(x.st->IN_SHOT_HEADER.TRACE_NUMBER_LINE));
  EXPECT_TRUE(x.w->Edit4->text().startsWith("HDR CHAN NUM. "));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(x.st->IN_SEGY->OPENED);

  // stand twice: the same pictures, each refresh reading the trace once for all four
  // instruments; Up then down: back to them.
  x.w->LogLevelSpinEdit->setValue(1);
  // Emptied so that the count below covers a single refresh; lines from an earlier click would be
  // added to it.
  x.w->LogMemo->clear();
  x.click(x.w->stand);
  EXPECT_EQ(x.w->LogMemo->toPlainText().count("for reading."), 1) << x.w->LogMemo->toPlainText().toStdString();
  EXPECT_EQ(x.pictures(), first);
  x.click(x.w->Up);
  EXPECT_EQ(x.w->Sel_ana_spin->value(), 201);
  EXPECT_NE(x.pictures()[0], first[0]);
  x.click(x.w->down);
  EXPECT_EQ(x.w->Sel_ana_spin->value(), 200);
  EXPECT_EQ(x.pictures(), first);

  // Up at the maximum keeps the counter and redraws the same shot.
  x.w->Sel_ana_spin->setValue(414);
  x.click(x.w->stand);
  const auto last = x.pictures();
  const int reel = x.st->IN_SHOT_HEADER.TRACE_NUMBER_REEL;
  x.click(x.w->Up);
  EXPECT_EQ(x.w->Sel_ana_spin->value(), 414);
  EXPECT_EQ(x.pictures(), last);
  EXPECT_EQ(x.st->IN_SHOT_HEADER.TRACE_NUMBER_REEL, reel);

  // The readouts: cross cursor, labels shown on the first move, in the curves' colours.
  EXPECT_EQ(x.w->AImage->cursor().shape(), Qt::CrossCursor);
  EXPECT_FALSE(x.w->Label6->isVisibleTo(x.w));
  // Integer division can land half a pixel short of the middle, so the expected frequency is
  // worked out from the real width: the full width stands for 250 Hz, and at 301 pixels half is
  // 150 and the text would read 124.6 Hz.
  const int half = x.w->Simage->picture().width() / 2;
  x.move(x.w->Simage, half, 0);
  EXPECT_TRUE(x.w->Label6->isVisibleTo(x.w));
  // Half the width is the Nyquist frequency of 4 ms sampling, 125 Hz.
  const double f = 250.0 * half / x.w->Simage->picture().width();
  EXPECT_EQ(x.w->Label6->text(), "Frequency:" + QString::number(f, 'f', 1) + " Hz");
  EXPECT_EQ(x.w->Label7->text(), "Amplitude:1.000");
  x.move(x.w->Phimage, 0, 0);
  EXPECT_EQ(x.w->Label14->text(), "Frequency:0.0 Hz");
  x.move(x.w->AImage, 0, 30);
  EXPECT_EQ(x.w->Label8->text(), "Time:4.0 msec");  // the recording delay of f3.sgy
  EXPECT_EQ(x.w->Label9->text(), "Amplitude:100.0");
  // This readout counts samples from 1, while the AutoImage one below starts from sample 0 at 0.0
  // msec.
  EXPECT_EQ(x.w->Label17->text(), "Sample:1");
  x.move(x.w->AutoImage, 0, 65);
  EXPECT_EQ(x.w->Label10->text(), "Time:0.0 msec -  Sample:0");
  EXPECT_EQ(x.w->Label11->text(), "Amplitude: 0.0");  // four characters at least
  EXPECT_EQ(text_colour(x.w->Label9), QColor(0, 128, 128));
  EXPECT_EQ(text_colour(x.w->Label7), QColor(166, 202, 240));
  EXPECT_EQ(text_colour(x.w->Label15), QColor(255, 0, 0));
  EXPECT_EQ(text_colour(x.w->Label11), QColor(128, 0, 0));
  EXPECT_EQ(x.w->Up->size(), QSize(23, 23));

  // Unchecking hides the group box; the next refresh draws only the checked instruments.
  x.w->CheckBox2->setChecked(false);
  EXPECT_FALSE(x.w->GroupBox1->isVisibleTo(x.w));
}

TEST(AnalysisTab, ARunAfterAnInspectionStartsAtStartShotAndLeavesNoWriterFileToInspections) {
  Window x;
  x.open(F3, 1, 101);
  const std::string ascii = x.file("trace.txt"), curve = x.file("bottom.MUT"), table = x.file("REF/f3.REF");
  std::ofstream(curve, std::ios::binary) << "1 100\n414 150\n";
  // Both rows write a file. A stand click does work through the sequence, as the error test below
  // shows with a bad row, so the missing files further down mean that the writing itself was held
  // back.
  x.p->ctx.sequence.set_row(1, {"1", "WASCII", ascii, "7"});
  x.p->ctx.sequence.set_row(2, {"2", "RCCM", curve, table, "100", "FALSE", "0.0000072", "0.01"});
  x.w->Keep_NAV_BOX->setChecked(true);
  x.analysis_all();
  // Shot 40 is away from StartShot, so a run that carried on from the inspected shot would put
  // trace 40's record number first in the table.
  x.w->Sel_ana_spin->setValue(40);
  x.click(x.w->stand);
  ASSERT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ascii)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(table)));

  // The run is finished when this click returns, which is why the files can be read straight after
  // it.
  QTest::mouseClick(x.w->Playbutt, Qt::LeftButton);
  ASSERT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  EXPECT_TRUE(x.st->MEASURING);
  const std::string ascii_text = slurp(ascii), table_text = slurp(table);
  // The run began at shot 1: the table's first line carries trace 1's field record number.
  ASSERT_NE(record_of_trace(1), record_of_trace(40));
  // The first field of the first line is the record number. The check above that traces 1 and 40
  // differ in it is what gives this comparison its meaning.
  EXPECT_EQ(table_text.substr(0, table_text.find(' ')), std::to_string(record_of_trace(1)));
  ASSERT_FALSE(ascii_text.empty());
  EXPECT_EQ(std::count(table_text.begin(), table_text.end(), '\n'), 100);

  // Inspecting StartShot after the run leaves the run's files as they are.
  x.w->PageControl1->setCurrentWidget(x.w->AnalysisSheet);
  // Shot 1 is where a run begins, so here an inspection comes closest to looking like the start of
  // a new run that would write its files afresh.
  x.w->Sel_ana_spin->setValue(1);
  x.click(x.w->stand);
  x.click(x.w->stand);
  EXPECT_EQ(slurp(ascii), ascii_text);
  EXPECT_EQ(slurp(table), table_text);
  EXPECT_TRUE(x.st->MEASURING);
}

TEST(AnalysisTab, ErrorsAreMessagesAndThePicturesStay) {
  Window x;
  x.open(F3, 1, 415);
  x.analysis_all();
  x.click(x.w->stand);
  const auto before = x.pictures();
  // The last field is where the run test passes the number 7; the letter fails the conversion to
  // an integer, and the error comes out as a message from the stand click.
  x.p->ctx.sequence.set_row(1, {"x", "WASCII", "out.txt", "r"});
  x.click(x.w->stand);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_EQ(x.dlg->messages[0], "\"r\" is an invalid integer");
  EXPECT_EQ(x.pictures(), before);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // No input open: the counter moves and nothing else happens.
  x.st->INFILEOPEN = false;
  x.dlg->messages.clear();
  x.click(x.w->Up);
  EXPECT_EQ(x.w->Sel_ana_spin->value(), 2);
  EXPECT_TRUE(x.dlg->messages.isEmpty());
}

TEST(SegyHeaderTab, TheListingOfTheCounterShotAndNoInstrument) {
  Window x;
  x.open(F3, 1, 415);
  x.w->PageControl1->setCurrentWidget(x.w->SEGYHeaderSheet);
  x.w->Sel_ana_spin->setValue(414);
  x.click(x.w->stand);
  // The second click shows that a listing replaces the one before it: appended text would raise
  // the block counts.
  x.click(x.w->stand);
  EXPECT_EQ(x.w->SEGYmemo->blockCount(), 34);
  EXPECT_EQ(x.w->SEGYmemo1->blockCount(), 38);
  EXPECT_TRUE(x.w->SEGYmemo1->toPlainText().contains("\nNumber of Samples 75\n"));
  EXPECT_EQ(x.w->SEGYmemo->document()->firstBlock().text(),
            "********************* SHOT HEADER ***************************");
  EXPECT_EQ(x.w->Edit3->text(), QStringLiteral("HDR TRACE NUM. %1").arg(x.st->IN_SHOT_HEADER.TRACE_NUMBER_LINE));
  EXPECT_TRUE(x.w->AImage->picture().isNull());  // no instrument drawn
  EXPECT_EQ(x.w->SEGYmemo->width(), 378);
  EXPECT_EQ(x.w->SEGYmemo1->width(), 376);
  // QFontInfo gives the font really in use, not the one asked for, so this fails where Carlito is
  // not installed.
  EXPECT_EQ(QFontInfo(x.w->SEGYmemo->font()).family(), "Carlito");
  EXPECT_EQ(QFontInfo(x.w->SEGYmemo->font()).pixelSize(), 13);
  EXPECT_EQ(x.w->SEGYmemo->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(x.w->SEGYmemo->palette().color(QPalette::Base), QColor(252, 254, 156));
  EXPECT_EQ(x.w->SEGYmemo1->palette().color(QPalette::Base), QColor(248, 255, 159));

  // The wheel over a memo scrolls the tab's scroll box.
  x.w->show();
  // A low window leaves the scroll box less height than its contents need, and the events have to
  // be processed before the scroll bar learns its new range.
  x.w->resize(900, 500);
  QApplication::processEvents();
  QScrollBar* bar = x.w->SEGYScrollBox->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(0);
  // An angle of -120 is one notch towards the user. It goes to the viewport because that is the
  // widget of a scroll area that gets wheel events.
  QWheelEvent wheel(QPointF(10, 10), x.w->SEGYmemo->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(x.w->SEGYmemo->viewport(), &wheel);
  // One notch moves 120 pixels, cut off at the end of the bar where the range is shorter.
  EXPECT_EQ(bar->value(), std::min(120, bar->maximum()));
}

TEST(ReflectivityTab, OpenFilterSaveClickAndShot) {
  Window x;
  EXPECT_FALSE(x.w->FLT_BUTT->isEnabled());
  EXPECT_EQ(x.w->RefGridData->rowCount(), 20000);
  EXPECT_EQ(x.w->RefGrid->columnWidth(0), 800);
  EXPECT_EQ(x.w->RefGrid->verticalHeader()->defaultSectionSize(), 16);
  EXPECT_EQ(x.w->Label16->text(), "FileName");
  const std::string path = x.file("REF/bd.REF");
  // Fifty lines, shots 101 to 150, so row n holds shot 101 + n.
  std::ofstream(path, std::ios::binary) << bottom_table(101, 50);

  // Cancel: nothing.
  QTest::mouseClick(x.w->Open_ref_file_butt, Qt::LeftButton);
  // No answer was queued, which the scripted dialogs treat as Cancel; the request is recorded all
  // the same.
  ASSERT_EQ(x.dlg->file_requests.size(), 1);
  EXPECT_EQ(x.dlg->file_requests[0].dir, x.work + "/REF/");
  EXPECT_EQ(x.dlg->file_requests[0].filter, "Ref Files|*.REF");
  EXPECT_FALSE(x.w->FLT_BUTT->isEnabled());

  x.dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(path)}, 1});
  QTest::mouseClick(x.w->Open_ref_file_butt, Qt::LeftButton);
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  EXPECT_TRUE(x.w->FLT_BUTT->isEnabled());
  EXPECT_EQ(x.w->Label16->text(), "bd.REF");
  EXPECT_EQ(x.w->RefGridData->rowCount(), 60);
  EXPECT_EQ(x.w->RefGridData->index(0, 0).data().toString().left(4), "101 ");
  // The edits are filled from the table's own extremes, which is why the unchanged filter further
  // down drops the lines holding them.
  EXPECT_EQ(x.w->MaxRefEdit->text(), "1000.50");
  EXPECT_EQ(x.w->MinRefEdit->text(), "951.50");
  EXPECT_EQ(x.w->MinBatEdit->text(), "100.25");
  EXPECT_EQ(x.w->MaxBatEdit->text(), "122.25");
  // One pixel column for each line of the table, so a mouse x is also a row number.
  EXPECT_EQ(x.w->Graph1->picture().width(), 50);
  EXPECT_EQ(x.w->Graph1->size(), QSize(50, 106));
  EXPECT_EQ(x.w->Graph2->size(), QSize(50, 112));

  // A click on column 5 selects the line of shot 106 and marks the column white.
  x.press(x.w->Graph1, 5, 50);
  EXPECT_EQ(x.w->RefGrid->currentIndex().row(), 5);
  for (int y = 0; y < 106; ++y) EXPECT_EQ(x.w->Graph1->picture().pixel(5, y) & 0xffffff, 0xffffffu) << y;
  x.move(x.w->Graph2, 0, 3);
  EXPECT_EQ(x.w->StatusPanel[1]->text(), "Shot (101)");
  x.move(x.w->Graph2, 5, 3);
  EXPECT_EQ(x.w->StatusPanel[1]->text(), "Shot (106)");

  // Filter with unchanged edits: the lines strictly inside the ranges, as they stand.
  QTest::mouseClick(x.w->FLT_BUTT, Qt::LeftButton);
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  EXPECT_EQ(x.w->Edit4->text(), "DATA stored in tmp.ref");
  const std::string tmp = slurp(x.file("REF/tmp.ref"));
  // Dropped: the lines whose time or amplitude is a range end (shots 101, 114, 124, 137, 147, 150).
  EXPECT_EQ(std::count(tmp.begin(), tmp.end(), '\n'), 44);
  EXPECT_EQ(tmp.find("101 "), std::string::npos);
  EXPECT_EQ(tmp.rfind("102 ", 0), 0u);
  x.w->MaxRefEdit->setText("abc");
  QTest::mouseClick(x.w->FLT_BUTT, Qt::LeftButton);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_EQ(x.dlg->messages[0], "MAX Ref. is not a number: \"abc\"");
  EXPECT_EQ(slurp(x.file("REF/tmp.ref")), tmp);

  // SAVE after an edit in the grid: the non-empty rows, and how many were written.
  x.w->RefGridData->setData(x.w->RefGridData->index(1, 0), QString(), Qt::EditRole);
  // The row just emptied held shot 102. With the ten spare rows, 11 of the 60 are empty, which
  // leaves the 49 that are saved.
  x.dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(x.file("REF/out.ref"))}, 1});
  QTest::mouseClick(x.w->Save_ref_file, Qt::LeftButton);
  EXPECT_EQ(x.dlg->file_requests.back().title, "Save");
  EXPECT_EQ(x.dlg->file_requests.back().filter, "REFLECTIVITY Files|*.ref");
  EXPECT_TRUE(x.dlg->file_requests.back().confirm_overwrite);
  EXPECT_EQ(x.w->Edit3->text(), "Saved 49 rows");
  // The expected text is the original table with shot 102's line cut out, so the other lines have
  // to come back byte for byte.
  std::string want = bottom_table(101, 50);
  want.erase(want.find("102 "), want.find("103 ") - want.find("102 "));
  EXPECT_EQ(slurp(x.file("REF/out.ref")), want);
  // SAVE cancelled: nothing written, the status stays.
  QTest::mouseClick(x.w->Save_ref_file, Qt::LeftButton);
  EXPECT_EQ(x.w->Edit3->text(), "Saved 49 rows");

  // A malformed table: one message lists its lines; they stay in the grid.
  std::ofstream(x.file("REF/bad.REF"), std::ios::binary) << "x y\r\n" + bottom_table(1, 3) + "1 2 3\r\n";
  // The message about "abc" is still in the list and would upset the count.
  x.dlg->messages.clear();
  x.dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(x.file("REF/bad.REF"))}, 1});
  QTest::mouseClick(x.w->Open_ref_file_butt, Qt::LeftButton);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  // Line numbers count from 1 and include the bad lines: "x y" is 1, the three good lines are 2 to
  // 4, and "1 2 3" is 5.
  EXPECT_TRUE(x.dlg->messages[0].startsWith("bad.REF: lines 1, 5 ")) << x.dlg->messages[0].toStdString();
  EXPECT_EQ(x.w->RefGridData->index(0, 0).data().toString(), "x y");
  EXPECT_EQ(x.w->Graph1->picture().width(), 3);
  // A folder: its message, and no filter until a table opens again.
  x.dlg->messages.clear();
  x.dlg->file_answers.push_back(FileDialogResult{QStringList{x.work + "/REF"}, 1});
  QTest::mouseClick(x.w->Open_ref_file_butt, Qt::LeftButton);
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains(x.work + "/REF"));
  EXPECT_FALSE(x.w->FLT_BUTT->isEnabled());
}

// Screenshots of the three tabs on f3.sgy and its RCCM table, saved into the build folder.
TEST(Screenshot, AnalysisHeaderAndReflectivityTabs) {
  const bool xcb = QGuiApplication::platformName() == "xcb";
  Window x;
  x.w->show();
  x.w->resize(1100, 900);
  x.open(F3, 1, 415);
  const std::string curve = x.file("bottom.MUT"), table = x.file("REF/f3.REF");
  std::ofstream(curve, std::ios::binary) << "1 100\n150 180\n300 120\n414 150\n";
  x.p->ctx.sequence.set_row(1, {"2", "RCCM", curve, table, "100", "FALSE", "0.0000072", "0.01"});
  x.w->Keep_NAV_BOX->setChecked(true);
  // This run writes the table that the reflectivity tab opens at the end of the test.
  QTest::mouseClick(x.w->Playbutt, Qt::LeftButton);
  ASSERT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  // With the sequence emptied, the stand clicks below no longer pass through the RCCM row.
  x.p->ctx.sequence.clear_all();

  const QString dir = QString::fromLocal8Bit(qgetenv("TARVOLIN_BUILD_DIR").isEmpty() ? "." : qgetenv("TARVOLIN_BUILD_DIR"));
  const QString tag = xcb ? "_xvfb" : "_offscreen";
  x.analysis_all();
  x.w->Sel_ana_spin->setValue(200);
  QApplication::processEvents();
  x.click(x.w->stand);
  QApplication::processEvents();
  x.click(x.w->stand);  // the group boxes laid out: pictures at their width
  QApplication::processEvents();
  EXPECT_TRUE(x.w->grab().save(dir + "/analysis_tab" + tag + ".png"));

  x.w->PageControl1->setCurrentWidget(x.w->SEGYHeaderSheet);
  x.click(x.w->stand);
  QApplication::processEvents();
  EXPECT_TRUE(x.w->grab().save(dir + "/segy_header_tab" + tag + ".png"));

  x.w->PageControl1->setCurrentWidget(x.w->ReflectivitySheet);
  x.dlg->file_answers.push_back(FileDialogResult{QStringList{QString::fromStdString(table)}, 1});
  QTest::mouseClick(x.w->Open_ref_file_butt, Qt::LeftButton);
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  // One column for each of the shots 1 to 414 that the run went through.
  EXPECT_EQ(x.w->Graph1->picture().width(), 414);
  QApplication::processEvents();
  EXPECT_TRUE(x.w->grab().save(dir + "/reflectivity_tab" + tag + ".png"));
}
