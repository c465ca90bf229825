// The sequence editor driven offscreen through the whole program: its buttons and panels, the
// rows ADD writes, where ADD writes, the curve buttons, the .SEQ commands and a run over a real
// SEG-Y file built with the editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <map>

#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "processing/executor.h"
#include "processing/processing_state.h"
#include "processing/sequence.h"
#include "processing/ui/processing_form.h"
#include "processing/ui/sequence_model.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

using Row = std::vector<std::string>;

// Runs the whole program with the sequence editor already open. A test normally queues dialog
// answers with answer(), selects a module with press(), changes the form's fields, calls add() and
// reads the result with row(). The grid and the processing state belong to the program's context,
// so values set there directly and values written by the form meet in the same objects.
struct Editor : tarvolin_test::TestProgram {
  QTemporaryDir help;
  TProcessingForm* f = nullptr;
  // The help texts and help_dir are in place before the window opens, so a press reads the test's
  // files. EXPECT is used here because googletest's fatal ASSERT macros cannot be used in a
  // constructor.
  Editor() {
    // This pointer comes from the current p. A test that replaces p must fetch the form again from
    // the new program, as TheVeskoDialogFolderSurvivesANewProgram does.
    f = p->forms.ProcessingForm;
    // Help texts of the test's own: each file holds its name.
    for (const char* name : {"AGCM", "LING", "TVGM", "NORM", "FFTF", "FLTM", "ACFM", "SPKM", "DECM", "RNFM",
                             "HBFM", "DECHIRPM", "DBAS", "DERV", "MUTM", "RESM", "TMXM", "RCCM", "ABSM", "WSEGY",
                             "WASCII", "WVSK2", "RSEGY", "SWELL", "STAM", "STRM", "ASTM", "POSM"}) {
      QFile h(help.path() + "/" + name + ".txt");
      EXPECT_TRUE(h.open(QIODevice::WriteOnly));
      // Two lines are written so that the memo check also covers a line break. The QFile closes
      // when the loop body ends, so the text is on disk before a press reads it.
      h.write(QByteArray("help of ") + name + "\nsecond line");
    }
    f->help_dir = help.path();
    QTest::mouseClick(w->EditButt, Qt::LeftButton);
  }
  ProcGrid& grid() { return p->ctx.sequence; }
  ProcessingState& ps() { return *p->ctx.processing; }
  QPushButton* button(const QString& caption) {
    // value() gives a null pointer for a caption that has no button. EXPECT only records that, so
    // the table test follows up with its own ASSERT_NE before it uses the pointer.
    QPushButton* b = f->module_buttons.value(caption);
    EXPECT_NE(b, nullptr) << caption.toStdString();
    return b;
  }
  // A module button pressed as the user would; a disabled one is enabled for the press only.
  void press(const QString& caption) {
    // QAbstractButton::click() does nothing on a disabled button, so without this the handlers of
    // buttons such as FK1M or WASCII would not run. click() is synchronous: when it returns, the
    // handler and its file dialog are done. Any answer for that dialog must therefore be queued
    // before press().
    QPushButton* b = button(caption);
    const bool enabled = b->isEnabled(), visible = b->isVisible();
    b->setEnabled(true);
    b->click();
    b->setEnabled(enabled);
    b->setVisible(visible);
  }
  void add() { f->AddButt->click(); }
  // DECM pressed, then "Predictive Decon" chosen.
  void predictive_decon() {
    press("DECM");
    // setCurrentIndex() emits no change signal when index 1 is already chosen, which can happen
    // when this helper runs several times on one form. Calling the handler directly sets the
    // fields in either case.
    f->DeconTypeBox->setCurrentIndex(1);
    f->DeconTypeBoxChange();
  }
  Row row(int r) {
    // Reads columns 0 to 7 and then drops the empty cells at the end, so expected rows need no
    // padding. Empty cells in the middle stay: HBFM gives {"1", "HBFM", "", "100"}. A row without
    // any text gives an empty Row.
    Row out;
    for (int c = 0; c < 8; ++c) out.push_back(grid().Cells(c, r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  void click_row(int grid_row) {
    // Grid rows count the header as row 0, while the view starts at the first item row, so
    // view_row() converts the number. The view scrolls first because the click needs a point
    // inside the viewport, and a row such as 20 may lie below the visible part.
    QTableView* v = f->ProcGrid;
    const QModelIndex i = v->model()->index(SequenceModel::view_row(grid_row), 1);
    v->scrollTo(i);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(i).center());
  }
  // Answers are taken in the order they were queued. With nothing queued the dialog counts as
  // cancelled, and several tests rely on that by pressing a file button without calling answer().
  void answer(const QString& file) { dlg->file_answers.push_back(FileDialogResult{QStringList{file}, 1}); }
  // Showing the form again restores the header cells, rereads the grid and sets LINECOUNT from the
  // rows in use. Tests that changed the grid directly use this to bring the editor up to date.
  void reopen() {
    f->close();
    QTest::mouseClick(w->EditButt, Qt::LeftButton);
  }
};

// Panels by letter: T filter type, D decon type, P tapering, 1 3 4 2 the fields, R resample,
// C check box, F filter picture.
QString shown_panels(TProcessingForm* f) {
  // The order of this array fixes the order of the letters in the result. A module that shows
  // Panel3 and Panel2 gives "32" and not "23", and RCCM gives "1342C", so a new panel must be
  // placed with the expected strings in mind.
  const std::pair<char, QWidget*> panels[] = {{'T', f->FltTypePanel}, {'D', f->DeconTypePanel}, {'P', f->TaperPanel},
                                              {'1', f->Panel1},       {'3', f->Panel3},         {'4', f->Panel4},
                                              {'2', f->Panel2},       {'R', f->ResamPanel},     {'C', f->CheckPanel},
                                              {'F', f->FilterPanel}};
  QString s;
  // isVisibleTo(f) asks whether the panel would show if the form did, so the answer depends on the
  // panel's own state and not on whether the window is on the screen.
  for (const auto& [letter, w] : panels)
    if (w->isVisibleTo(f)) s += QChar(letter);
  return s;
}

// Checks the fixed texts first, then goes through a table with one entry for each module button,
// and last the cases without help texts or pictures. No dialog answer is queued, so the file
// buttons take their cancelled path and leave name fields such as MUTM's empty.
TEST(ProcessingEditor, WindowButtonsPanelsFieldsAndHelpAsTheTableGivesThem) {
  Editor x;
  TProcessingForm* f = x.f;
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(f->isModal());
  EXPECT_EQ(f->windowTitle(), "Processing Form");
  EXPECT_EQ(f->size(), QSize(952, 586));
  EXPECT_EQ(f->toolTip(), "Compile Processing Sequence by adding MODULES on the list. It will be applied to input data.");
  EXPECT_EQ(f->SequenceGroup->title(), "Processing sequence");
  EXPECT_EQ(f->ModulesGroup->title(), "Modules");
  EXPECT_EQ(f->ParamGroup->title(), "Module Parameters");
  EXPECT_EQ(shown_panels(f), "");
  EXPECT_EQ(f->AddButt->text(), "ADD");
  EXPECT_EQ(f->delbutton->text(), "DELETE");
  EXPECT_EQ(f->ClearSeqButt->text(), "CLR ALL");
  EXPECT_EQ(f->Button5->text(), "CLOSE");
  const QStringList tabs{"Gain", "Filters", "Misc.", "I/O", "Editing"};
  ASSERT_EQ(f->ModulePages->count(), 5);
  for (int t = 0; t < 5; ++t) EXPECT_EQ(f->ModulePages->tabText(t), tabs[t]);
  EXPECT_EQ(f->LoadProcSequence1->text(), "&Load Sequence");
  EXPECT_EQ(f->SaveProcSequence1->text(), "&Save Sequence");
  auto items = [](QComboBox* b) {
    QStringList l;
    for (int i = 0; i < b->count(); ++i) l << b->itemText(i);
    return l;
  };
  EXPECT_EQ(items(f->Flt_TypeBox), (QStringList{"Band Pass", "Low Pass", "High Pass", "Notch"}));
  EXPECT_EQ(items(f->DeconTypeBox), (QStringList{"Spiking Decon", "Predictive Decon"}));
  EXPECT_EQ(items(f->TaperBox), (QStringList{"Hamming", "Hanning", "Cosine", "Triangular", "Kaiser"}));
  EXPECT_EQ(f->Flt_TypeBox->currentText(), "Band Pass");
  EXPECT_EQ(f->DeconTypeBox->currentText(), "Spiking Decon");
  EXPECT_EQ(f->ResamSpin->value(), 0);
  EXPECT_EQ(f->FilterPicture->size(), QSize(200, 120));

  // n selects Edit1 to Edit4 and the label with the same number. A null text skips the comparison
  // of the value but still checks the label, as for TVGM's slope.
  struct Field {
    int n;
    const char* text;  // nullptr: not checked
    const char* label;
  };
  // tab is the page index, enabled and visible are the button's state before it is pressed, and
  // panels is compared with shown_panels(). help is the name of the help file without its
  // extension, which can differ from the caption: LGAIN reads LING and RESAM reads RESM.
  const struct {
    const char* caption;
    int tab;
    bool enabled, visible;
    const char* hint;
    const char* title;
    MODTYPE module;
    const char* panels;
    std::vector<Field> fields;
    const char* help;  // "" none
    const char* check;  // check box caption, nullptr when not shown
  } cases[] = {
      {"AGCM", 0, true, true, "Automatic Gain Control", "AGCM", MODTYPE::AGCM, "1", {{1, "128", "Window Length (pt)"}}, "AGCM", nullptr},
      {"LGAIN", 0, true, true, "", "Linear Gain", MODTYPE::LING, "1", {{1, "1.0", "Gain"}}, "LING", nullptr},
      {"TVGM", 0, true, true, "Time Varinat Gain", "TVG", MODTYPE::TVGM, "1", {{1, nullptr, "Slope (increment/samples)"}}, "TVGM", nullptr},
      {"NORM", 0, true, true, "", "Normalize", MODTYPE::NORM, "12", {{1, "0", "Min. Value"}, {2, "16384", "Max. Value"}}, "NORM", nullptr},
      {"FFTF", 1, false, true, "High-Pass Filter", "FFTF-Filter", MODTYPE::FFTF, "32",
       {{2, "500", "Cut-off freq.(samples)"}, {3, "LP", "Filter type (LP HP)"}}, "FFTF", nullptr},
      {"FLTM", 1, true, true, "", "FLTM", MODTYPE::FLTM, "TP3F", {{3, "128", "Filter Length (points)"}}, "FLTM", nullptr},
      {"ACFM", 1, true, true, "Autocorrelation Filtering", "Auto-Correlation Filter", MODTYPE::ACFM, "2", {{2, "10", "1/% of Filtering"}}, "ACFM", nullptr},
      {"SPKM", 1, true, true, "Spike Filter", "Spike-Noise Filter", MODTYPE::SPFM, "1", {{1, "10", "diff (%)"}}, "SPKM", nullptr},
      {"DECM", 1, true, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {{2, "128", "Operator Length (pt)"}}, "DECM", nullptr},
      {"FK1M", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {{2, "128", "Operator Length (pt)"}}, "DECM", nullptr},
      {"FK2M", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {}, "DECM", nullptr},
      {"SFXM", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {}, "DECM", nullptr},
      {"FLGM", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {}, "DECM", nullptr},
      {"FXXM", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {}, "DECM", nullptr},
      {"DFTM", 1, false, true, "Spike and Predictive Deconvolution", "DECM", MODTYPE::DECM, "D2", {}, "DECM", nullptr},
      {"RNFM", 1, true, true, "Apply Random Noise Filter", "Random Noise Filter", MODTYPE::RNFM, "2", {{2, "20", "Threshold"}}, "RNFM", nullptr},
      {"HBFM", 1, true, true, "", "Horizontal Bands Filter", MODTYPE::HBFM, "1", {{1, "100", "% of filtering"}}, "HBFM", nullptr},
      {"DECHIRP", 1, true, true, "Dechirping", "DECHIRP", MODTYPE::DECHIRPM, "", {}, "DECHIRPM", nullptr},
      {"DBAS", 2, true, true, "Remove DC component", "Debias", MODTYPE::DBAS, "", {}, "DBAS", nullptr},
      {"DERV", 2, true, true, "Derivative", "Derivative", MODTYPE::DERV, "", {}, "DERV", nullptr},
      {"MUTM", 2, true, true, "", "Mute", MODTYPE::MUTM, "1", {{1, "", "Mute File"}}, "MUTM", nullptr},
      {"RESAM", 2, true, true, "Resampling", "Resampling", MODTYPE::RESM, "R", {}, "RESM", nullptr},
      {"TMIX", 2, true, true, "Trace Mixing", "Trace Mixing", MODTYPE::TMXM, "12C", {{1, "3", "N. of traces"}, {2, "25", "Minimum weight"}}, "TMXM", "Weighted"},
      {"SMIG", 2, false, true, "Trace Mixing", "Trace Mixing", MODTYPE::TMXM, "12C", {}, "TMXM", "Weighted"},
      {"KMIG", 2, false, true, "Trace Mixing", "Trace Mixing", MODTYPE::TMXM, "12C", {}, "TMXM", "Weighted"},
      {"FFT", 2, true, false, "High-Pass Filter", "FFT", MODTYPE::FFTM, "", {}, "", nullptr},
      {"RCCM", 2, true, true, "", "Reflection Coeff. estimate", MODTYPE::RCCM, "1342C",
       {{3, "", "Input File"}, {1, "3", "window length (msec)"}, {2, "0.0000072", "scale factor"}, {4, "0.01", "source delay (msec)"}},
       "RCCM", "Spher.Diver.correction"},
      {"ABS", 2, true, true, "", "Absolute Value", MODTYPE::ABSM, "", {}, "ABSM", nullptr},
      {"WSEGY", 3, true, true, "Write SEGY Output File", "Write SEGY file", MODTYPE::WSEG, "342",
       {{4, "", "Output File Name"}, {2, "3", "Format"}, {3, "2", "Unit Type"}}, "WSEGY", nullptr},
      {"WASCII", 3, false, true, "Trace Export", "Write ASCII Seismic File ", MODTYPE::WASCII, "42",
       {{4, "", "ASCII Outfile Name"}, {2, "1", "Number of first record"}}, "WASCII", nullptr},
      {"WVSK2.0", 3, true, true, "Trace Export", "Write VSK2.0 File ", MODTYPE::WVSK2, "42",
       {{4, "", "Vesko 2.0 Outfile Name"}, {2, "1", "Number of first record"}}, "WVSK2", nullptr},
      {"RSEGY", 3, false, true, "Write SEGY Output File", "Read SEGY file", MODTYPE::RSEG, "4", {{4, "", "Input File Name"}}, "RSEGY", nullptr},
      {"SWELL", 4, true, true, "Point by Point Static Correction", "SWELL Filter", MODTYPE::SWELL, "12",
       {{2, "", "Bottom File Name"}, {1, "10", "window length (points)"}}, "SWELL", nullptr},
      {"STAM", 4, true, true, "", "Statics", MODTYPE::STAM, "1", {{1, "0", "Time Shift (msec)"}}, "STAM", nullptr},
      {"STRM", 4, true, true, "Static Trend Remove", "Remove Static Trend", MODTYPE::STTM, "12C",
       {{1, "1.0", "Corr. coefficent"}, {2, "", "Input File"}}, "STRM", "relative"},
      {"ASTM", 4, true, true, "Automatic Static Remove", "Automatic Static Removal", MODTYPE::ASTM, "", {}, "ASTM", nullptr},
      {"POSM", 4, true, true, "Automatic Static Remove", "Reconstruct Position", MODTYPE::POSM, "", {}, "POSM", nullptr},
  };
  // Together with the lookup of each caption below, this makes the table complete: a button added
  // to the form without an entry here fails the test.
  EXPECT_EQ(static_cast<std::size_t>(f->module_buttons.size()), std::size(cases));
  // Fields are numbered from 1, so slot 0 of both arrays is a filler and fl.n can be used as the
  // index without an offset.
  QLineEdit* edits[] = {nullptr, f->Edit1, f->Edit2, f->Edit3, f->Edit4};
  QLabel* labels[] = {nullptr, f->Label1, f->Label2, f->Label3, f->Label4};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    QPushButton* b = x.button(c.caption);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), c.caption);
    EXPECT_TRUE(f->ModulePages->widget(c.tab)->isAncestorOf(b));
    // The button's state is compared before press(), because press() writes both the enabled and
    // the visible flag.
    EXPECT_EQ(b->isEnabled(), c.enabled);
    EXPECT_EQ(b->isVisibleTo(f->ModulePages->widget(c.tab)), c.visible);
    EXPECT_EQ(b->toolTip(), c.hint);
    // Puts a known module in place before the press. FK1M to DFTM all expect DECM, as does the
    // DECM button in front of them, so without this a value left by the previous case could pass
    // for the one the button set.
    x.ps().MODULE = MODTYPE::RESM;
    x.press(c.caption);
    EXPECT_EQ(f->ParamGroup->title(), c.title);
    EXPECT_EQ(shown_panels(f), c.panels);
    EXPECT_EQ(x.ps().MODULE, c.module);
    for (const Field& fl : c.fields) {
      SCOPED_TRACE(fl.n);
      if (fl.text) EXPECT_EQ(edits[fl.n]->text(), fl.text);
      EXPECT_EQ(labels[fl.n]->text(), fl.label);
    }
    if (c.check) {
      EXPECT_EQ(f->CheckBox1->text(), c.check);
    }
    // An empty help name, as for FFT, expects an empty memo. This also shows that the text of the
    // module pressed before does not stay behind.
    EXPECT_EQ(f->HelpMemo->toPlainText(), *c.help ? QString("help of %1\nsecond line").arg(c.help) : QString());
  }
  // FLTM's band-pass defaults and its picture; ADD then hides every panel again.
  x.press("FLTM");
  EXPECT_EQ(f->LowCutEdit->text(), "10");
  EXPECT_EQ(f->HighCutEdit->text(), "1000");
  EXPECT_FALSE(f->FilterPicture->pixmap().isNull());
  x.add();
  EXPECT_EQ(shown_panels(f), "");
  EXPECT_EQ(f->ParamGroup->title(), "Module Parameters");
  EXPECT_EQ(f->HelpMemo->toPlainText(), "");
  // Without help texts the memo stays empty and the module is still selected; without the
  // pictures a sketch is drawn.
  f->help_dir = x.help.path() + "/none";
  f->bitmap_dir = x.help.path() + "/none";
  x.press("AGCM");
  EXPECT_EQ(f->HelpMemo->toPlainText(), "");
  EXPECT_EQ(x.ps().MODULE, MODTYPE::AGCM);
  x.press("FLTM");
  EXPECT_FALSE(f->FilterPicture->pixmap().isNull());
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();  // cancelled dialogs say nothing
}

TEST(ProcessingEditor, FilterAndDeconTypesSetTheirFields) {
  Editor x;
  TProcessingForm* f = x.f;
  x.press("FLTM");
  // The cut that a filter type does not use is hidden but still holds a number: low pass keeps the
  // low cut at 1 and high pass the high cut at 1. Notch shows one field, and both hold 50. ADD
  // writes hidden cuts as well, so these values reach the grid.
  const struct {
    int type;
    bool low_shown;
    const char* low;
    bool high_shown;
    const char* high;
  } types[] = {{0, true, "10", true, "1000"}, {1, false, "1", true, "1000"}, {2, true, "10", false, "1"},
               {3, true, "50", false, "50"}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    f->Flt_TypeBox->setCurrentIndex(t.type);
    f->Flt_TypeBoxChange();
    EXPECT_EQ(f->LowCutEdit->isVisibleTo(f), t.low_shown);
    EXPECT_EQ(f->LowCutEdit->text(), t.low);
    EXPECT_EQ(f->HighCutEdit->isVisibleTo(f), t.high_shown);
    EXPECT_EQ(f->HighCutEdit->text(), t.high);
    // The filter length and the taper choice do not depend on the filter type, so they stay the
    // same through all four types.
    EXPECT_EQ(f->Edit3->text(), "128");
    EXPECT_TRUE(f->TaperBox->isEnabled());
  }
  x.predictive_decon();
  EXPECT_EQ(shown_panels(f), "D12");
  EXPECT_EQ(f->Edit1->text(), "0.1");
  EXPECT_EQ(f->Label1->text(), "Gap Length (msec)");
  EXPECT_EQ(f->Edit2->text(), "128");
}

// Each case starts on an empty grid, so ADD writes row 1.
TEST(ProcessingEditor, AddWritesTheRowsOfTheModuleTable) {
  Editor x;
  TProcessingForm* f = x.f;
  // S_R converts the predictive gap from milliseconds to samples, here 8 per ms, and NCAMP is the
  // number of samples in the trace. The DECM cases below depend on these two values.
  x.st->S_R = 8.0;
  x.st->NCAMP = 1000;
  const QString seg = x.work + "/out.seg", d02 = x.work + "/out.D02";
  // The cases share one Editor and run in this order. The first must stay first: it expects the
  // module that is selected before any button has been pressed. Combo boxes keep their choice
  // between cases, so a case that needs index 0 after another type was chosen sets it itself.
  const struct {
    const char* name;
    std::function<void()> setup;
    Row expected;
  } cases[] = {
      {"RESM with no button pressed", [] {}, {"1", "RESM", "0"}},
      {"FLTM band pass", [&] { x.press("FLTM"); }, {"1", "FLTM", "10.00", "1000.00", "0", "0", "128"}},
      {"FLTM low pass, Kaiser",
       [&] {
         // The cells after the name are low cut, high cut, taper index, type index and length.
         // Kaiser is index 4 and low pass is index 1, which gives "4", "1". The hidden low cut
         // still holds 1 and is written as 1.00.
         x.press("FLTM");
         f->Flt_TypeBox->setCurrentIndex(1);
         f->Flt_TypeBoxChange();
         f->TaperBox->setCurrentIndex(4);
       },
       {"1", "FLTM", "1.00", "1000.00", "4", "1", "128"}},
      {"FLTM cuts clamped",
       [&] {
         f->Flt_TypeBox->setCurrentIndex(0);  // the boxes keep their choice from one press to the next
         f->TaperBox->setCurrentIndex(0);
         x.press("FLTM");
         // The two cuts have different upper limits: 9000 is written as 5000.00 and 200000 as
         // 100000.00. The fields take whole numbers, and the row holds them with two decimals.
         f->LowCutEdit->setText("9000");
         f->HighCutEdit->setText("200000");
       },
       {"1", "FLTM", "5000.00", "100000.00", "0", "0", "128"}},
      {"FLTM negative cuts", [&] {
         x.press("FLTM");
         // Both cuts have 0 as their lower limit, so -3 and -1 are written as 0.00 without a
         // message.
         f->LowCutEdit->setText("-3");
         f->HighCutEdit->setText("-1");
       },
       {"1", "FLTM", "0.00", "0.00", "0", "0", "128"}},
      {"HBFM", [&] { x.press("HBFM"); }, {"1", "HBFM", "", "100"}},
      {"AGCM 1", [&] { x.press("AGCM"); f->Edit1->setText("1"); }, {"1", "AGCM", "2"}},
      {"AGCM 50000", [&] { x.press("AGCM"); f->Edit1->setText("50000"); }, {"1", "AGCM", "12000"}},
      {"DECM spiking", [&] { x.press("DECM"); }, {"1", "DECM", "1", "128"}},
      {"DECM predictive 0.1 ms at 8 samples per ms, operator 2000",
       [&] {
         // The gap field keeps its preset 0.1 ms, and 0.1 * 8 = 0.8 samples is written as 1. The
         // operator length of 2000 is lowered to 1024.
         x.predictive_decon();
         f->Edit2->setText("2000");
       },
       {"1", "DECM", "1", "1024"}},
      {"DECM gap 100 ms of 1000 samples, operator 3",
       [&] {
         // 100 ms * 8 = 800 samples, which is written as 500 for a trace of 1000 samples. The
         // operator length of 3 is raised to 16, the other end of its range.
         x.predictive_decon();
         f->Edit1->setText("100");
         f->Edit2->setText("3");
       },
       {"1", "DECM", "500", "16"}},
      {"DECM gap of 2.5 samples rounds to the even 2", [&] {
         // 0.3125 * 8 is exactly 2.5 in binary arithmetic, so this is a true tie. Rounding halves
         // up would write 3.
         x.predictive_decon();
         f->Edit1->setText("0.3125");  // 2.5 samples
       },
       {"1", "DECM", "2", "128"}},
      {"LING", [&] { x.press("LGAIN"); }, {"1", "LING", "1.0"}},
      {"TVGM", [&] { x.press("TVGM"); f->Edit1->setText("0.002"); }, {"1", "TVGM", "0.002"}},
      {"NORM", [&] { x.press("NORM"); }, {"1", "NORM", "0", "16384"}},
      {"TMIX weighted", [&] { x.press("TMIX"); f->CheckBox1->setChecked(true); }, {"1", "TMXM", "3", "25", "", "TRUE"}},
      {"TMIX unweighted", [&] { x.press("TMIX"); f->CheckBox1->setChecked(false); }, {"1", "TMXM", "3", "25", "", "FALSE"}},
      {"RNFM", [&] { x.press("RNFM"); }, {"1", "RNFM", "20"}},
      {"ACFM", [&] { x.press("ACFM"); }, {"1", "ACFM", "10"}},
      {"SPKM", [&] { x.press("SPKM"); }, {"1", "SPFM", "10"}},
      {"STAM", [&] { x.press("STAM"); f->Edit2->setText("hidden"); }, {"1", "STAM", "0", "hidden"}},
      {"STRM relative", [&] { x.press("STRM"); f->CheckBox1->setChecked(true); }, {"1", "STTM", "", "1.0", "RELATIVE"}},
      {"STRM absolute", [&] { x.press("STRM"); }, {"1", "STTM", "", "1.0", "ABSOLUTE"}},
      {"WSEGY", [&] { x.answer(seg); x.press("WSEGY"); }, {"1", "WSEG", seg.toStdString(), "3", "2"}},
      {"WVSK2.0", [&] { x.answer(d02); x.press("WVSK2.0"); }, {"1", "WVSK2", d02.toStdString(), "1"}},
      {"FFTF", [&] { x.press("FFTF"); }, {"1", "FFTF", "500", "LP"}},
      {"DECHIRP", [&] { x.press("DECHIRP"); }, {"1", "DECHIRPM"}},
      {"DBAS", [&] { x.press("DBAS"); }, {"1", "DBAS"}},
      {"DERV", [&] { x.press("DERV"); }, {"1", "DERV"}},
      {"ABS", [&] { x.press("ABS"); }, {"1", "ABSM"}},
      {"ASTM", [&] { x.press("ASTM"); }, {"1", "ASTM"}},
      {"FFT", [&] { x.press("FFT"); }, {"1", "FFTM"}},
      {"RSEGY", [&] { x.press("RSEGY"); }, {"1"}},
      {"POSM", [&] { x.press("POSM"); }, {"1"}},
      {"RESAM 2", [&] { x.press("RESAM"); f->ResamSpin->setValue(2); }, {"1", "RESM", "2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f->ClearSeqButt->click();
    // A row left from before is replaced as a whole.
    x.grid().set_row(1, {"1", "XXXX", "a", "b", "c", "d", "e", "f"});
    // LINECOUNT is the number of the row in front of the one ADD writes, so 0 makes row 1 the
    // target. set_row() above works on the grid alone, and without this line ADD could append
    // behind the XXXX row and not replace it.
    f->LINECOUNT = 0;
    c.setup();
    x.add();
    EXPECT_EQ(x.row(1), c.expected);
    // After ADD the count must match the rows in use again, so that the next ADD continues at the
    // end of the sequence. This also holds for RSEGY and POSM, whose row keeps only its number.
    EXPECT_EQ(f->LINECOUNT, x.grid().LASTROW());
    EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
  }
  // ADD of FLTM leaves its taper and type where the filter design reads them.
  f->ClearSeqButt->click();
  x.press("FLTM");
  f->TaperBox->setCurrentIndex(3);
  f->Flt_TypeBox->setCurrentIndex(2);
  f->Flt_TypeBoxChange();
  x.add();
  EXPECT_EQ(x.ps().FILTERS.TAPER, 3);
  EXPECT_EQ(x.ps().FILTERS.FLT_TYPE, 2);
  // Here the high cut is the unused one, so its hidden 1 is written as 1.00. The different indexes
  // 3 and 2 also show that the taper comes before the type.
  EXPECT_EQ(x.row(1), (Row{"1", "FLTM", "10.00", "1.00", "3", "2", "128"}));
}

// Builds seven rows through the form, writes the same sequence by hand, and runs both grids over
// the same synthetic trace. Comparing the output shows that the executor reads the cells in the
// form in which ADD writes them.
TEST(ProcessingEditor, RowsAddWroteRunLikeTheSameRowsSetDirectly) {
  Editor x;
  TProcessingForm* f = x.f;
  // With one sample per ms, the predictive gap of 4 ms entered below becomes 4 samples, the value
  // in the third row set by hand.
  x.st->S_R = 1.0;
  x.st->NCAMP = 400;
  f->ClearSeqButt->click();
  x.press("AGCM");
  f->Edit1->setText("64");
  x.add();
  x.press("FLTM");
  f->HighCutEdit->setText("200");
  x.add();
  x.predictive_decon();
  f->Edit1->setText("4");
  x.add();
  x.press("STAM");
  f->Edit1->setText("3");
  x.add();
  x.press("LGAIN");
  f->Edit1->setText("2.5");
  x.add();
  x.press("DBAS");
  x.add();
  x.press("NORM");
  x.add();
  ProcGrid direct;
  direct.set_row(1, {"1", "AGCM", "64"});
  direct.set_row(2, {"2", "FLTM", "10.00", "200.00", "0", "0", "128"});
  direct.set_row(3, {"3", "DECM", "4", "128"});
  // ADD also copies Edit2, a field STAM does not show, into the cell after the shift. That cell
  // may differ between the two grids, which is why the rows are compared by their output and
  // module names and not cell by cell.
  direct.set_row(4, {"4", "STAM", "3", ""});
  direct.set_row(5, {"5", "LING", "2.5"});
  direct.set_row(6, {"6", "DBAS"});
  direct.set_row(7, {"7", "NORM", "0", "16384"});
  ASSERT_EQ(x.grid().LASTROW(), 7);
  // Each run gets its own TraceState and ProcessingState, so nothing the first run leaves behind
  // can influence the second. NCAMP and S_R repeat the values the editor had when the rows were
  // written.
  auto run = [](const ProcGrid& g) {
    auto st = std::make_unique<TraceState>();
    ProcessingState ps;
    st->NCAMP = 400;
    st->S_R = 1.0;
    // Samples are stored from index 1, so the loop fills 1 to 400 and element 0 is left out of the
    // result below. The trace mixes a fast and a slow sine and adds 5000 at every 37th sample, so
    // gain, filter and deconvolution have something to act on.
    for (int i = 1; i <= 400; ++i)
      st->TRACE.SWEEP[static_cast<std::size_t>(i)] = static_cast<float>(1000 * std::sin(i * 0.3) + 300 * std::sin(i * 0.05) + (i % 37 == 0 ? 5000 : 0));
    DO_PROCESS(*st, ps, g, ProcessWindow{0, 400}, st->shots.StartShot);
    return std::vector<float>(st->TRACE.SWEEP.begin() + 1, st->TRACE.SWEEP.begin() + 401);
  };
  const std::vector<float> by_editor = run(x.grid()), by_rows = run(direct);
  // Exact equality of floats is intended: the same code works on the same input with equivalent
  // parameters, so a tolerance would only hide a difference in a cell.
  EXPECT_EQ(by_editor, by_rows);
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(x.row(r)[1], direct.Cells(1, r)) << r;
}

TEST(ProcessingEditor, WhereAddWrites) {
  Editor x;
  TProcessingForm* f = x.f;
  // The steps below build on each other's rows and count. Through all of them ADD writes one past
  // the smaller of LINECOUNT and LASTROW(), and then sets LINECOUNT to the last row in use.
  auto add_agcm = [&] {
    x.press("AGCM");
    x.add();
  };
  for (int i = 0; i < 3; ++i) add_agcm();
  EXPECT_EQ(x.grid().LASTROW(), 3);
  EXPECT_EQ(f->LINECOUNT, 3);
  // A click on a row: ADD overwrites it with its own number.
  x.click_row(2);
  // A click on row 2 sets the count to 1, the row in front of it, so ADD writes row 2. Afterwards
  // the count returns to 3, the end of the sequence, and a further ADD would append.
  EXPECT_EQ(f->LINECOUNT, 1);
  x.press("DBAS");
  x.add();
  EXPECT_EQ(x.row(2), (Row{"2", "DBAS"}));
  EXPECT_EQ(f->LINECOUNT, 3);
  // A click below the sequence appends.
  x.click_row(20);
  // Three rows are in use, so ADD writes row 4 although row 20 was clicked. The sequence stays
  // without a gap.
  x.press("DERV");
  x.add();
  EXPECT_EQ(x.row(4), (Row{"4", "DERV"}));
  EXPECT_EQ(x.row(20), Row{});
  // A click on the header row, which is no item row, changes nothing.
  const int before = f->LINECOUNT;
  // Saved so that the check below can show that neither the header click nor the direct call
  // changed the selection. The handler is also given -1, Qt's index for no row.
  const QModelIndexList selected = f->ProcGrid->selectionModel()->selectedIndexes();
  QHeaderView* hh = f->ProcGrid->horizontalHeader();
  QTest::mouseClick(hh->viewport(), Qt::LeftButton, {}, QPoint(hh->sectionPosition(1) + 5, hh->height() / 2));
  f->ProcGridClick(-1);
  EXPECT_EQ(f->LINECOUNT, before);
  EXPECT_EQ(f->ProcGrid->selectionModel()->selectedIndexes(), selected);  // no column selected either
  // A click on a row's number selects that row for ADD as well.
  QHeaderView* vh = f->ProcGrid->verticalHeader();
  // The click on row 20 may have scrolled the view, and the position of section 2 must lie inside
  // the viewport for the next click. Sections count from 0, so section 2 is grid row 3 and
  // LINECOUNT becomes 2.
  f->ProcGrid->scrollToTop();
  QTest::mouseClick(vh->viewport(), Qt::LeftButton, {}, QPoint(vh->width() / 2, vh->sectionViewportPosition(2) + 5));
  EXPECT_EQ(f->LINECOUNT, 2);
  f->LINECOUNT = before;
  // DELETE empties columns 1 to 6 of the selected row; ADD then writes that row.
  x.click_row(2);
  f->delbutton->click();
  EXPECT_EQ(x.row(2), Row{"2"});
  // Rows 3 and 4 still hold modules, but LASTROW() stops in front of the first row without one. A
  // gap therefore ends the sequence until it is filled.
  EXPECT_EQ(x.grid().LASTROW(), 1);
  f->LINECOUNT = 3;  // as left by the adds before the click
  // The count of 3 points behind the gap, yet ADD has to fill row 2 because LASTROW() is 1.
  // Writing row 4 here would replace DERV and leave the gap open.
  x.press("ABS");
  x.add();
  EXPECT_EQ(x.row(2), (Row{"2", "ABSM"}));
  // A dragged row moves its cells.
  f->ProcGrid->verticalHeader()->moveSection(0, 2);
  // Moving the first section to position 2 shifts rows 2 and 3 up and puts the old first row
  // third. The number in column 0 travels with its row, so row 1 now begins with "2".
  EXPECT_EQ(x.row(1), (Row{"2", "ABSM"}));
  EXPECT_EQ(x.row(3), (Row{"1", "AGCM", "128"}));
  // The header's own order is unchanged, so the move took place in the grid's data. If the view
  // kept a moved section, visible rows and grid rows would no longer match for clicks and for ADD.
  EXPECT_EQ(f->ProcGrid->verticalHeader()->logicalIndex(0), 0);
  // CLR ALL empties the header too, until the next show; ADD then writes row 1.
  f->ClearSeqButt->click();
  EXPECT_EQ(f->ProcGrid->model()->headerData(0, Qt::Horizontal).toString(), "");
  add_agcm();
  EXPECT_EQ(x.row(1), (Row{"1", "AGCM", "128"}));
  x.reopen();
  EXPECT_EQ(f->ProcGrid->model()->headerData(1, Qt::Horizontal).toString(), "Module");
  EXPECT_EQ(f->ProcGrid->columnWidth(0), 30);
  EXPECT_EQ(f->ProcGrid->columnWidth(1), 60);
  EXPECT_EQ(f->ProcGrid->columnWidth(2), 200);
  // One row is in use, so the show sets the count to 1.
  EXPECT_EQ(f->LINECOUNT, 1);
  // A window activation that is no show (back from a dialog) keeps LINECOUNT.
  f->LINECOUNT = 0;
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(f, &activate);
  EXPECT_EQ(f->LINECOUNT, 0);
  // The grid emptied by core code shows so at the next show.
  x.grid().clear_all();
  x.reopen();
  EXPECT_EQ(f->ProcGrid->model()->data(f->ProcGrid->model()->index(0, 1)).toString(), "");
  EXPECT_EQ(f->LINECOUNT, 0);
  // After Load, ADD writes behind the loaded rows.
  ProcGrid two;
  two.set_row(1, {"1", "DBAS"});
  two.set_row(2, {"2", "DERV"});
  x.grid() = two;
  x.answer(x.work + "/two.SEQ");
  f->SaveProcSequence1->trigger();
  x.grid().clear_all();
  // With the count at 0, only the load can move it behind the two loaded rows. If it stayed at 0,
  // ADD would overwrite DBAS in row 1.
  f->LINECOUNT = 0;
  x.answer(x.work + "/two.SEQ");
  f->LoadProcSequence1->trigger();
  add_agcm();
  EXPECT_EQ(x.row(1), (Row{"1", "DBAS"}));
  EXPECT_EQ(x.row(3), (Row{"3", "AGCM", "128"}));
  // With 49 rows in use ADD says so and writes nothing.
  for (int r = 1; r <= 49; ++r) x.grid().set_row(r, {std::to_string(r), "DBAS"});
  // The 49 rows were set directly in the grid, so the form has to be shown again before its count
  // includes them.
  x.reopen();
  ASSERT_EQ(f->LINECOUNT, 49);
  x.dlg->messages.clear();
  add_agcm();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("49")) << x.dlg->messages[0].toStdString();
  EXPECT_EQ(x.row(49), (Row{"49", "DBAS"}));
  EXPECT_EQ(f->LINECOUNT, 49);
}

TEST(ProcessingEditor, ABadFieldChangesNeitherGridNorLineCount) {
  Editor x;
  TProcessingForm* f = x.f;
  // One good row gives the test something to lose: the count is 1, ADD's next target is row 2, and
  // each bad field must leave the count and both rows as they are.
  x.press("DBAS");
  x.add();
  const struct {
    const char* name;
    std::function<void()> setup;
    const char* message;
  } cases[] = {
      {"AGCM", [&] { x.press("AGCM"); f->Edit1->setText("abc"); }, "\"abc\" is an invalid integer"},
      {"SPKM", [&] { x.press("SPKM"); f->Edit1->setText("1.5"); }, "\"1.5\" is an invalid integer"},
      {"FLTM low cut", [&] { x.press("FLTM"); f->LowCutEdit->setText("ten"); }, "\"ten\" is an invalid integer"},
      {"FLTM high cut", [&] { x.press("FLTM"); f->HighCutEdit->setText("10.5"); }, "\"10.5\" is an invalid integer"},
      {"FLTM length", [&] { x.press("FLTM"); f->Edit3->setText(""); }, "\"\" is an invalid integer"},
      {"DECM operator", [&] { x.press("DECM"); f->Edit2->setText("x1"); }, "\"x1\" is an invalid integer"},
      {"DECM gap", [&] {
         x.predictive_decon();
         f->Edit1->setText("gap");
       },
       "\"gap\" is an invalid floating point value"},
  };
  // A field is converted before anything is written. One message quoting the typed text is
  // expected, and messages are cleared for each case so that the whole list can be compared.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    x.dlg->messages.clear();
    c.setup();
    x.add();
    EXPECT_EQ(x.dlg->messages, QStringList{c.message});
    EXPECT_EQ(f->LINECOUNT, 1);
    EXPECT_EQ(x.row(2), Row{});
    EXPECT_EQ(x.row(1), (Row{"1", "DBAS"}));
  }
  f->DeconTypeBox->setCurrentIndex(0);
}

TEST(ProcessingEditor, CurveButtonsGiveTheirCurveToTheRowAddWrites) {
  Editor x;
  TProcessingForm* f = x.f;
  const QString a = x.work + "/DGT-MUT/a.MUT", b = x.work + "/DGT-MUT/b.MUT";
  // Chosen: the field shows it, ADD writes it and keeps it under the row's number.
  x.answer(a);
  x.press("MUTM");
  EXPECT_EQ(f->Edit1->text(), a);
  ASSERT_FALSE(x.dlg->file_requests.isEmpty());
  EXPECT_EQ(x.dlg->file_requests.last().filter, "Mute File|*.MUT|DGT File|*.DGT|REF File|*.REF|Any File|*.*");
  EXPECT_EQ(x.dlg->file_requests.last().default_ext, ".MUT");
  x.add();
  EXPECT_EQ(x.row(1), (Row{"1", "MUTM", a.toStdString()}));
  // The curve's name is kept in MUTEFILENAME under the number of the row that uses it, next to the
  // copy in the row's own cell.
  EXPECT_EQ(x.ps().MUTEFILENAME[1], a.toStdString());
  // Cancelled: the name stored under the next row's number stays and is written.
  x.ps().MUTEFILENAME[2] = "old.MUT";
  // No answer is queued, so the dialog counts as cancelled. The next row is 2, and the field falls
  // back to the name already stored under that number.
  x.press("MUTM");
  EXPECT_EQ(f->Edit1->text(), "old.MUT");
  x.add();
  EXPECT_EQ(x.row(2), (Row{"2", "MUTM", "old.MUT"}));
  // A grid click between the button and ADD: the curve goes with the row ADD writes.
  x.answer(b);
  x.press("SWELL");
  EXPECT_EQ(f->Edit2->text(), b);
  // When SWELL was pressed the next row was 3; this click makes it 1. The chosen curve must be
  // stored under the row ADD really writes, so MUTEFILENAME[1] changes from a to b.
  x.click_row(1);
  x.add();
  EXPECT_EQ(x.row(1), (Row{"1", "SWELL", b.toStdString(), "10"}));
  EXPECT_EQ(x.ps().MUTEFILENAME[1], b.toStdString());
  EXPECT_EQ(x.row(2), (Row{"2", "MUTM", "old.MUT"}));
  // RCCM: the dialog starts in DGT-MUT, the table goes to REF; CLEAR_SEQUENCE waits for ADD.
  x.answer("/data/survey/DGT-MUT/line7.MUT");
  x.press("RCCM");
  EXPECT_EQ(x.dlg->file_requests.last().dir, x.work + "/DGT-MUT");
  // The table takes the curve's base name with the extension .REF and goes to the REF folder of
  // the working directory, not to a folder beside the curve: /data/survey/DGT-MUT/line7.MUT gives
  // line7.REF there.
  const std::string table = (x.work + "/REF/line7.REF").toStdString();
  EXPECT_EQ(f->Edit3->text().toStdString(), table);
  EXPECT_EQ(x.ps().RCOUTFILENAME, table);
  EXPECT_FALSE(x.ps().CLEAR_SEQUENCE);
  f->CheckBox1->setChecked(true);
  x.add();
  // The cells do not follow the order of the fields: curve, table, window length, check box as
  // TRUE or FALSE, scale factor, source delay.
  EXPECT_EQ(x.row(3), (Row{"3", "RCCM", "/data/survey/DGT-MUT/line7.MUT", table, "3", "TRUE", "0.0000072", "0.01"}));
  EXPECT_TRUE(x.ps().CLEAR_SEQUENCE);
  // STRM with the check box: RELATIVE.
  x.answer(a);
  x.press("STRM");
  f->CheckBox1->setChecked(true);
  x.add();
  EXPECT_EQ(x.row(4), (Row{"4", "STTM", a.toStdString(), "1.0", "RELATIVE"}));
  EXPECT_TRUE(x.dlg->messages.isEmpty()) << x.dlg->messages.join("|").toStdString();
}

// In the first half no answer is queued, so each dialog is cancelled and only the request it made
// is checked. The second half covers a load and a save that fail.
TEST(ProcessingEditor, FileDialogsOfTheEditor) {
  Editor x;
  TProcessingForm* f = x.f;
  x.press("WSEGY");
  FileDialogSpec s = x.dlg->file_requests.last();
  EXPECT_EQ(s.dir, x.work);
  EXPECT_EQ(s.filter, "SEGY Files|*.seg;*.SEG");
  EXPECT_EQ(s.default_ext, ".seg");
  EXPECT_TRUE(s.confirm_overwrite);
  x.press("WVSK2.0");
  s = x.dlg->file_requests.last();
  EXPECT_EQ(s.title, "Save");
  EXPECT_EQ(s.filter, "Vesko 2.0 Files|*.d02;*.D02");
  EXPECT_EQ(s.default_ext, ".D02");
  EXPECT_TRUE(s.confirm_overwrite);
  f->SaveProcSequence1->trigger();
  s = x.dlg->file_requests.last();
  EXPECT_EQ(s.title, "Save");
  EXPECT_EQ(s.filter, "Processing Sequence|*.SEQ;*.seq");
  EXPECT_EQ(s.default_ext, ".SEQ");
  EXPECT_EQ(s.dir, x.work);
  EXPECT_TRUE(s.confirm_overwrite);
  f->LoadProcSequence1->trigger();
  s = x.dlg->file_requests.last();
  EXPECT_EQ(s.filter, "Processing Sequence|*.SEQ;*.seq");
  EXPECT_EQ(s.default_ext, ".SEQ");
  EXPECT_EQ(s.dir, x.work);
  // A load that fails shows its message and keeps the grid.
  x.press("DBAS");
  x.add();
  x.answer(x.work + "/missing.SEQ");
  f->LoadProcSequence1->trigger();
  // Comparing the whole list also shows that the dialogs cancelled above left no message.
  EXPECT_EQ(x.dlg->messages, QStringList{"Grid file doesn't exist"});
  EXPECT_EQ(x.row(1), (Row{"1", "DBAS"}));
  // A save the file cannot hold is refused with the cell named; no file is written.
  x.grid().SetCell(2, 1, "bad\x02");
  x.dlg->messages.clear();
  x.answer(x.work + "/bad.SEQ");
  f->SaveProcSequence1->trigger();
  ASSERT_EQ(x.dlg->messages.size(), 1);
  EXPECT_TRUE(x.dlg->messages[0].contains("cell 2 of row 1")) << x.dlg->messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(x.work + "/bad.SEQ"));
}

TEST(ProcessingEditor, TheVeskoDialogFolderSurvivesANewProgram) {
  Editor x;
  QDir(x.work).mkpath("out");
  x.answer(x.work + "/out/line.D02");
  x.press("WVSK2.0");
  // Choosing the file is enough to set OUTFILENAME; the row has not been added.
  EXPECT_EQ(x.st->OUTFILENAME, (x.work + "/out/line.D02").toStdString());
  // The old program is destroyed before the new one is built, so the new one cannot take the
  // folder from the old one's memory. The directory answer is queued first because the new program
  // asks for its working directory while it is constructed.
  x.p.reset();
  x.dlg->directory_answers.push_back(x.work);
  x.p = std::make_unique<Program>(x.paths);
  EXPECT_TRUE(QFile::exists(x.paths.config_root + "/tarvolin.xml"));
  // x.f still points to the form of the program just destroyed, so press() cannot be used here.
  // The button is taken from the new form and clicked directly.
  TProcessingForm* f = x.p->forms.ProcessingForm;
  f->module_buttons.value("WVSK2.0")->click();
  EXPECT_EQ(x.dlg->file_requests.last().dir, x.work + "/out");
}

// The segyio reading of a file: the number of traces, then the samples of every trace.
QString segyio_read(const QString& path) {
  const QString script = QFileInfo(path).path() + "/read.py";
  {
    // The surrounding block ends the stream's life, so the script is flushed and closed before
    // python3 starts.
    std::ofstream py(script.toStdString());
    // ignore_geometry lets segyio read the traces in file order without working out inlines and
    // crosslines. The %g format prints six significant digits, so two files are compared at that
    // precision.
    py << "import segyio,sys\nwith segyio.open(sys.argv[1],'r',ignore_geometry=True) as f:\n"
          "  print(f.tracecount)\n  for t in f.trace:\n    print(' '.join('%g' % v for v in t))\n";
  }
  const QString out = path + ".txt";
  const std::string cmd = "/usr/bin/python3 '" + script.toStdString() + "' '" + path.toStdString() + "' > '" +
                          out.toStdString() + "'";
  // A failed command gives a null string, the same result as an output file that cannot be opened.
  // The caller must rule that out before it compares two readings.
  if (std::system(cmd.c_str()) != 0) return {};
  QFile f(out);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Follows a sequence through the whole program: opening a file, building three modules by clicks,
// saving, clearing, loading and running. The run is then repeated with the same modules set
// directly, and both output files are read back with segyio.
TEST(ProcessingEditor, ASequenceBuiltSavedAndLoadedRunsOverARealFile) {
  const QString fixture = QString(TARVOLIN_FIXTURES) + "/segy/f3.sgy";
  if (!QFile::exists(fixture)) GTEST_SKIP() << "no fixture";
  Editor x;
  TProcessingForm* f = x.f;
  const QString input = x.work + "/f3.sgy";
  // The program works on a copy in the test's folder. The script and text files that segyio_read()
  // puts beside its input then stay out of the fixtures as well.
  ASSERT_TRUE(QFile::copy(fixture, input));
  // Open the copy: SEG-Y dialog and shot dialog confirmed.
  x.answer(input);
  x.w->OpenFile1->trigger();
  QTest::mouseClick(x.p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
  // EndShot is exclusive, so 415 with a start of 1 selects 414 shots. The same number must come
  // back as the trace count of the output file.
  x.p->forms.SelectShotsForm->EndShot->setValue(415);  // shots 1 to 414
  QTest::mouseClick(x.p->forms.SelectShotsForm->OK, Qt::LeftButton);
  ASSERT_EQ(x.st->SHOTNUM, 414);
  x.w->StartSweep->setValue(0);
  x.w->EndSweep->setValue(300);
  // AGCM, FLTM 5-40 Hz and WSEGY by clicks.
  x.press("AGCM");
  f->Edit1->setText("20");
  x.add();
  x.press("FLTM");
  f->LowCutEdit->setText("5");
  f->HighCutEdit->setText("40");
  f->Edit3->setText("32");
  x.add();
  const QString by_editor = x.work + "/editor.seg";
  x.answer(by_editor);
  x.press("WSEGY");
  x.add();
  ASSERT_EQ(x.grid().LASTROW(), 3);
  // Save, CLR ALL, reopen (the header is back), Load.
  const QString seq = x.work + "/line.SEQ";
  x.answer(seq);
  f->SaveProcSequence1->trigger();
  ASSERT_TRUE(QFile::exists(seq));
  f->ClearSeqButt->click();
  x.reopen();
  EXPECT_EQ(x.grid().Cells(1, 0), "Module");
  // The count of 0 proves that the three rows found after the load came from the file and were not
  // left over in the grid.
  EXPECT_EQ(x.grid().LASTROW(), 0);
  x.answer(seq);
  f->LoadProcSequence1->trigger();
  EXPECT_EQ(x.grid().LASTROW(), 3);
  // The form is modal, so it is closed before the button of the main window behind it is clicked.
  f->close();
  QTest::mouseClick(x.w->Playbutt, Qt::LeftButton);
  ASSERT_TRUE(x.w->LogMemo->toPlainText().contains("Normal Completion")) << x.w->LogMemo->toPlainText().toStdString();
  // The same rows set directly, into another file.
  const QString by_rows = x.work + "/rows.seg";
  // The rows name a different output file, so the second run does not overwrite the result of the
  // first. The cuts are given as 5.00 and 40.00, the form in which ADD writes them.
  x.grid().set_row(1, {"1", "AGCM", "20"});
  x.grid().set_row(2, {"2", "FLTM", "5.00", "40.00", "0", "0", "32"});
  x.grid().set_row(3, {"3", "WSEG", by_rows.toStdString(), "3", "2"});
  QTest::mouseClick(x.w->Playbutt, Qt::LeftButton);
  const QString a = segyio_read(by_editor), b = segyio_read(by_rows), raw = segyio_read(input);
  // This stops the test if the file could not be read. Without it, two empty strings from failed
  // readings would compare equal in the next check.
  ASSERT_TRUE(a.startsWith("414\n")) << a.left(200).toStdString();
  EXPECT_EQ(a, b);
  // Rules out that both runs merely copied the input, which would also have made the two outputs
  // equal.
  EXPECT_NE(a, raw);
}

TEST(ProcessingEditor, Screenshot) {
  // The test runs on an X display as well as offscreen, and the platform selects the file name so
  // that one run does not overwrite the picture of the other.
  const bool xcb = QGuiApplication::platformName() == "xcb";
  Editor x;
  TProcessingForm* f = x.f;
  f->bitmap_dir = QString(TARVOLIN_BIN_DIR) + "/bitmaps";
  x.press("AGCM");
  x.add();
  x.press("DECM");
  x.add();
  x.answer(x.work + "/out.seg");
  x.press("WSEGY");
  x.add();
  // FLTM is selected but not added, so the picture shows its panels and filter image beside a
  // sequence of three rows. ADD would hide the panels again.
  x.press("FLTM");
  // Lets pending layout and paint events finish before the form is grabbed.
  QApplication::processEvents();
  const char* dir = std::getenv("TARVOLIN_BUILD_DIR");
  const QString out = QString(dir ? dir : ".") + (xcb ? "/processing_form_xvfb.png" : "/processing_form_screenshot.png");
  EXPECT_TRUE(f->grab().save(out));
  EXPECT_EQ(x.grid().LASTROW(), 3);
}

}  // namespace
