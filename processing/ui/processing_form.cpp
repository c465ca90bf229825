// The sequence editor window.
#include "processing/ui/processing_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "formats/errors.h"
#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "processing/processing_state.h"
#include "processing/seq_file.h"
#include "processing/sequence.h"
#include "processing/ui/sequence_model.h"

namespace tarvolin::ui {

namespace {

// Edits the processing sequence. A module button shows that module's fields, and ADD turns their
// contents into one row of grid_. The table BUTTONS drives press(), which fills the panels, runs a
// file dialog where the module has one and leaves the choice in ps_.MODULE; AddClick then reads
// ps_.MODULE, the fields and picked_curve_. LINECOUNT decides whether ADD replaces a row or
// appends one. Sequence files are loaded into and saved from the same grid. The Tab values index
// the pages made in build(), so their order must match the tab names there.
enum Tab { Gain, Filters, Misc, IO, Editing };
// Says which file dialog press() opens once the fields are shown. Curve and RccCurve use the same
// dialog, but RccCurve starts in the DGT-MUT folder and also derives the name of the output file.
enum class Dialog { None, Curve, RccCurve, SegyOut, D02Out, AsciiOut, SegyIn };

const QString SEQ_FILTER = QStringLiteral("Processing Sequence|*.SEQ;*.seq");
const QString D02_FILTER = QStringLiteral("Vesko 2.0 Files|*.d02;*.D02");
const QString SEGY_FILTER = QStringLiteral("SEGY Files|*.seg;*.SEG");

// A field's text parsed as ADD parses integers; the standard message when it is not one.
int field_int(const QLineEdit* e) {
  const std::string text = e->text().toStdString();
  const std::optional<int> v = parse_int(text);
  // The exception ends the ADD in progress: AddClick catches it, shows the text and leaves the
  // grid as it was.
  if (!v) throw ConvertError(invalid_integer_message(text));
  return *v;
}

double field_real(const QLineEdit* e) {
  const std::string text = e->text().toStdString();
  const std::optional<double> v = parse_double(text);
  // Text that parses to infinity or to no number is refused as well, so callers can scale and
  // clamp the result without testing it again.
  if (!v || !std::isfinite(*v)) throw ConvertError("\"" + text + "\" is an invalid floating point value");
  return *v;
}

std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

}  // namespace

// One module button: where it sits, how it looks, what it shows and selects.
struct TProcessingForm::ModuleButton {
  // The members are filled by position from the rows of BUTTONS, so a new member or another order
  // means changing every row there.
  const char* caption;
  Tab tab;
  const char* hint;
  bool enabled;
  bool visible;
  const char* title;  // the right group's caption
  MODTYPE module;
  Dialog dialog;
  const char* help;  // file in the help folder; empty: none
  // A plain function pointer: the lambdas in BUTTONS can capture nothing and reach the window
  // through their argument.
  void (*panels)(TProcessingForm&);
};

namespace {

using F = TProcessingForm;

void field(QWidget* panel, QLineEdit* e, QLabel* l, const char* text, const char* label) {
  panel->show();
  // A null text leaves the field as it is, with whatever an earlier module or the user put there.
  // The file modules use this, because press() fills in the name after its dialog; an empty string
  // would clear the field instead.
  if (text) e->setText(QString::fromUtf8(text));
  l->setText(QString::fromUtf8(label));
}
void f1(F& f, const char* t, const char* l) { field(f.Panel1, f.Edit1, f.Label1, t, l); }
void f2(F& f, const char* t, const char* l) { field(f.Panel2, f.Edit2, f.Label2, t, l); }
void f3(F& f, const char* t, const char* l) { field(f.Panel3, f.Edit3, f.Label3, t, l); }
void f4(F& f, const char* t, const char* l) { field(f.Panel4, f.Edit4, f.Label4, t, l); }
void check(F& f, const char* caption) {
  f.CheckPanel->show();
  // AddClick can read the box for several modules, so its tick carries over from one module to the
  // next unless the module sets it.
  f.CheckBox1->setEnabled(true);
  f.CheckBox1->setText(QString::fromUtf8(caption));
}
void none(F&) {}
// Which fields appear depends on the type selected in the box, so the box's own handler shows
// them; the same code serves a press of the button and a change of type.
void decon(F& f) {
  f.DeconTypePanel->show();
  f.DeconTypeBox->setEnabled(true);
  f.DeconTypeBoxChange();
}
void tmix(F& f) {
  check(f, "Weighted");
  f1(f, "3", "N. of traces");
  f2(f, "25", "Minimum weight");
}

// One row per button, in the order in which build() places them on their page. The rows must
// outlive the window's connections, which keep references to them; as a static table they do.
// Several buttons can share a module, and a disabled one keeps its place on the page.
const TProcessingForm::ModuleButton BUTTONS[] = {
    // Gain
    {"AGCM", Gain, "Automatic Gain Control", true, true, "AGCM", MODTYPE::AGCM, Dialog::None, "AGCM.txt",
     [](F& f) { f1(f, "128", "Window Length (pt)"); }},
    {"LGAIN", Gain, "", true, true, "Linear Gain", MODTYPE::LING, Dialog::None, "LING.txt",
     [](F& f) { f1(f, "1.0", "Gain"); }},
    {"TVGM", Gain, "Time Varinat Gain", true, true, "TVG", MODTYPE::TVGM, Dialog::None, "TVGM.txt",
     [](F& f) { f1(f, nullptr, "Slope (increment/samples)"); }},
    {"NORM", Gain, "", true, true, "Normalize", MODTYPE::NORM, Dialog::None, "NORM.txt",
     [](F& f) {
       f1(f, "0", "Min. Value");
       f2(f, "16384", "Max. Value");
     }},
    // Filters
    {"FFTF", Filters, "High-Pass Filter", false, true, "FFTF-Filter", MODTYPE::FFTF, Dialog::None, "FFTF.txt",
     [](F& f) {
       f2(f, "500", "Cut-off freq.(samples)");
       f3(f, "LP", "Filter type (LP HP)");
     }},
    {"FLTM", Filters, "", true, true, "FLTM", MODTYPE::FLTM, Dialog::None, "FLTM.txt",
     [](F& f) {
       f.FltTypePanel->show();
       f.TaperPanel->show();
       f.FilterPanel->show();
       // AddClick disables this box after adding a filter, so it has to be enabled again for the
       // next one.
       f.Flt_TypeBox->setEnabled(true);
       f.Flt_TypeBoxChange();
     }},
    {"ACFM", Filters, "Autocorrelation Filtering", true, true, "Auto-Correlation Filter", MODTYPE::ACFM,
     Dialog::None, "ACFM.txt", [](F& f) { f2(f, "10", "1/% of Filtering"); }},
    {"SPKM", Filters, "Spike Filter", true, true, "Spike-Noise Filter", MODTYPE::SPFM, Dialog::None, "SPKM.txt",
     [](F& f) { f1(f, "10", "diff (%)"); }},
    {"DECM", Filters, "Spike and Predictive Deconvolution", true, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"FK1M", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"FK2M", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"SFXM", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"FLGM", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"FXXM", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"DFTM", Filters, "Spike and Predictive Deconvolution", false, true, "DECM", MODTYPE::DECM, Dialog::None,
     "DECM.txt", decon},
    {"RNFM", Filters, "Apply Random Noise Filter", true, true, "Random Noise Filter", MODTYPE::RNFM, Dialog::None,
     "RNFM.txt", [](F& f) { f2(f, "20", "Threshold"); }},
    {"HBFM", Filters, "", true, true, "Horizontal Bands Filter", MODTYPE::HBFM, Dialog::None, "HBFM.txt",
     [](F& f) { f1(f, "100", "% of filtering"); }},
    {"DECHIRP", Filters, "Dechirping", true, true, "DECHIRP", MODTYPE::DECHIRPM, Dialog::None, "DECHIRPM.txt",
     none},
    // Misc.
    {"DBAS", Misc, "Remove DC component", true, true, "Debias", MODTYPE::DBAS, Dialog::None, "DBAS.txt", none},
    {"DERV", Misc, "Derivative", true, true, "Derivative", MODTYPE::DERV, Dialog::None, "DERV.txt", none},
    {"MUTM", Misc, "", true, true, "Mute", MODTYPE::MUTM, Dialog::Curve, "MUTM.txt",
     [](F& f) { f1(f, nullptr, "Mute File"); }},
    {"RESAM", Misc, "Resampling", true, true, "Resampling", MODTYPE::RESM, Dialog::None, "RESM.txt",
     [](F& f) {
       f.ResamPanel->show();
       f.ResamSpin->setEnabled(true);
     }},
    {"TMIX", Misc, "Trace Mixing", true, true, "Trace Mixing", MODTYPE::TMXM, Dialog::None, "TMXM.txt", tmix},
    {"SMIG", Misc, "Trace Mixing", false, true, "Trace Mixing", MODTYPE::TMXM, Dialog::None, "TMXM.txt", tmix},
    {"KMIG", Misc, "Trace Mixing", false, true, "Trace Mixing", MODTYPE::TMXM, Dialog::None, "TMXM.txt", tmix},
    {"FFT", Misc, "High-Pass Filter", true, false, "FFT", MODTYPE::FFTM, Dialog::None, "", none},
    {"RCCM", Misc, "", true, true, "Reflection Coeff. estimate", MODTYPE::RCCM, Dialog::RccCurve, "RCCM.txt",
     [](F& f) {
       f3(f, nullptr, "Input File");
       f1(f, "3", "window length (msec)");
       f.CheckPanel->show();
       f.CheckBox1->setText("Spher.Diver.correction");
       f2(f, "0.0000072", "scale factor");
       f4(f, "0.01", "source delay (msec)");
     }},
    {"ABS", Misc, "", true, true, "Absolute Value", MODTYPE::ABSM, Dialog::None, "ABSM.txt", none},
    // I/O
    {"WSEGY", IO, "Write SEGY Output File", true, true, "Write SEGY file", MODTYPE::WSEG, Dialog::SegyOut,
     "WSEGY.txt",
     [](F& f) {
       f4(f, nullptr, "Output File Name");
       f2(f, "3", "Format");
       f3(f, "2", "Unit Type");
     }},
    {"WASCII", IO, "Trace Export", false, true, "Write ASCII Seismic File ", MODTYPE::WASCII, Dialog::AsciiOut,
     "WASCII.txt",
     [](F& f) {
       f4(f, nullptr, "ASCII Outfile Name");
       f2(f, "1", "Number of first record");
     }},
    {"WVSK2.0", IO, "Trace Export", true, true, "Write VSK2.0 File ", MODTYPE::WVSK2, Dialog::D02Out, "WVSK2.txt",
     [](F& f) {
       f4(f, nullptr, "Vesko 2.0 Outfile Name");
       f2(f, "1", "Number of first record");
     }},
    {"RSEGY", IO, "Write SEGY Output File", false, true, "Read SEGY file", MODTYPE::RSEG, Dialog::SegyIn,
     "RSEGY.txt", [](F& f) { f4(f, nullptr, "Input File Name"); }},
    // Editing
    {"SWELL", Editing, "Point by Point Static Correction", true, true, "SWELL Filter", MODTYPE::SWELL, Dialog::Curve,
     "SWELL.txt",
     [](F& f) {
       f2(f, nullptr, "Bottom File Name");
       f1(f, "10", "window length (points)");
     }},
    {"STAM", Editing, "", true, true, "Statics", MODTYPE::STAM, Dialog::None, "STAM.txt",
     [](F& f) { f1(f, "0", "Time Shift (msec)"); }},
    {"STRM", Editing, "Static Trend Remove", true, true, "Remove Static Trend", MODTYPE::STTM, Dialog::Curve,
     "STRM.txt",
     [](F& f) {
       f1(f, "1.0", "Corr. coefficent");
       f2(f, nullptr, "Input File");
       check(f, "relative");
       // Clears a tick left by another module, so that the row says ABSOLUTE unless the user asks
       // for relative.
       f.CheckBox1->setChecked(false);
     }},
    {"ASTM", Editing, "Automatic Static Remove", true, true, "Automatic Static Removal", MODTYPE::ASTM, Dialog::None,
     "ASTM.txt", none},
    {"POSM", Editing, "Automatic Static Remove", true, true, "Reconstruct Position", MODTYPE::POSM, Dialog::None,
     "POSM.txt", none},
};

// The picture of a filter type drawn when its bitmap is missing: the response over frequency.
QPixmap filter_sketch(int type) {
  QPixmap p(200, 120);
  p.fill(Qt::white);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::gray, 1));
  g.drawLine(14, 104, 194, 104);
  g.drawLine(14, 10, 14, 108);
  // Maps a position 0..1 along the frequency axis to a response 0..1. The band pass rises between
  // 0.2 and 0.32 and falls between 0.68 and 0.8; the notch is 0 at 0.5 and back at 1 from a
  // distance of 0.1.
  auto level = [type](double x) {
    // A half cosine from 0 to 1. The clamp holds it flat outside the slope, so t = -3 gives 0, t =
    // 0.5 gives 0.5 and t = 2 gives 1.
    auto step = [](double t) { return 0.5 - 0.5 * std::cos(M_PI * std::clamp(t, 0.0, 1.0)); };
    switch (type) {
      case 0: return step((x - 0.2) / 0.12) * (1.0 - step((x - 0.68) / 0.12));
      case 1: return 1.0 - step((x - 0.6) / 0.15);
      case 2: return step((x - 0.25) / 0.15);
      default: return step(std::abs(x - 0.5) / 0.1);
    }
  };
  QPainterPath path;
  for (int col = 14; col <= 190; ++col) {
    // Columns 14 to 190 span the positions 0 to 1, and y grows downwards: a response of 0 lies on
    // the axis at 104, a response of 1 at 24.
    const double y = 104 - level((col - 14) / 176.0) * 80;
    if (col == 14)
      path.moveTo(col, y);
    else
      path.lineTo(col, y);
  }
  g.setPen(QPen(QColor(24, 56, 192), 2));
  g.drawPath(path);
  return p;
}

}  // namespace

// build() must run before FormCreate(), which hides panels and clears the memo through pointers
// that build() sets. The help and bitmap folders are looked up beside the program and are read
// only when a module is shown.
TProcessingForm::TProcessingForm(TraceState& st, ProcessingState& ps, tarvolin::ProcGrid& grid, QWidget* parent)
    : QDialog(parent), st_(st), ps_(ps), grid_(grid) {
  const QString app_dir = QCoreApplication::applicationDirPath();
  help_dir = app_dir + "/html";
  bitmap_dir = app_dir + "/bitmaps";
  build();
  FormCreate();
}

TProcessingForm::~TProcessingForm() = default;

// HideAllPanels goes through this list. A new parameter panel has to be added here, or it stays
// visible when another module is chosen.
std::vector<QWidget*> TProcessingForm::panels() const {
  return {FltTypePanel, DeconTypePanel, TaperPanel, Panel1, Panel3, Panel4, Panel2, ResamPanel, CheckPanel, FilterPanel};
}

// Creates the widgets and makes the connections, once per window. The left side holds the buttons,
// the module pages and the grid, the right side the parameter panels and the help text. The small
// lambdas take the member pointers by reference and fill them in.
void TProcessingForm::build() {
  setObjectName("ProcessingForm");
  setWindowTitle("Processing Form");
  resize(952, 586);
  setToolTip("Compile Processing Sequence by adding MODULES on the list. It will be applied to input data.");

  auto* top = new QHBoxLayout(this);
  Menu = new QMenuBar(this);
  QMenu* file = Menu->addMenu("File");
  LoadProcSequence1 = file->addAction("&Load Sequence");
  LoadProcSequence1->setObjectName("LoadProcSequence1");
  SaveProcSequence1 = file->addAction("&Save Sequence");
  SaveProcSequence1->setObjectName("SaveProcSequence1");
  top->setMenuBar(Menu);

  // Left: the buttons, the module tabs and the grid.
  SequenceGroup = new QGroupBox("Processing sequence", this);
  auto* left = new QVBoxLayout(SequenceGroup);
  auto* row = new QHBoxLayout;
  auto button = [&](QPushButton*& b, const char* text, const char* name) {
    b = new QPushButton(text, SequenceGroup);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default, so Enter in a parameter field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
  };
  button(AddButt, "ADD", "AddButt");
  button(delbutton, "DELETE", "delbutton");
  button(ClearSeqButt, "CLR ALL", "ClearSeqButt");
  button(Button5, "CLOSE", "Button5");
  left->addLayout(row);

  ModulesGroup = new QGroupBox("Modules", SequenceGroup);
  auto* mg = new QVBoxLayout(ModulesGroup);
  ModulePages = new QTabWidget(ModulesGroup);
  mg->addWidget(ModulePages);
  std::array<QGridLayout*, 5> page_layouts{};
  const char* tab_names[] = {"Gain", "Filters", "Misc.", "I/O", "Editing"};
  for (int t = 0; t < 5; ++t) {
    auto* page = new QWidget(ModulePages);
    page_layouts[t] = new QGridLayout(page);
    page_layouts[t]->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ModulePages->addTab(page, tab_names[t]);
  }
  std::array<int, 5> placed{};
  // The caption serves as object name and as key in module_buttons, so captions must be unique
  // across all pages.
  for (const ModuleButton& m : BUTTONS) {
    auto* b = new QPushButton(m.caption, ModulePages->widget(m.tab));
    b->setObjectName(m.caption);
    b->setAutoDefault(false);
    b->setToolTip(QString::fromUtf8(m.hint));
    b->setEnabled(m.enabled);
    // Six buttons to a row: the seventh on a page has placed = 6 and goes to row 1, column 0.
    page_layouts[m.tab]->addWidget(b, placed[m.tab] / 6, placed[m.tab] % 6);
    ++placed[m.tab];
    // Hidden after it has been placed and counted, so its cell stays empty and the buttons behind
    // it do not move up.
    if (!m.visible) b->hide();
    module_buttons.insert(m.caption, b);
    // The lambda keeps a reference to the table row, not a copy; it stays valid because BUTTONS
    // lives as long as the program.
    connect(b, &QPushButton::clicked, this, [this, &m] { press(m); });
  }
  left->addWidget(ModulesGroup);

  GridModel = new SequenceModel(grid_, this);
  ProcGrid = new QTableView(SequenceGroup);
  ProcGrid->setObjectName("ProcGrid");
  ProcGrid->setModel(GridModel);
  ProcGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  // The header row is no item row: a click on it selects nothing.
  ProcGrid->horizontalHeader()->setSectionsMovable(false);
  ProcGrid->horizontalHeader()->setSectionsClickable(false);
  ProcGrid->verticalHeader()->setSectionsMovable(true);
  ProcGrid->verticalHeader()->setDefaultSectionSize(20);
  left->addWidget(ProcGrid, 1);
  top->addWidget(SequenceGroup, 1);

  // Right: the parameter panels and the help memo.
  ParamGroup = new QGroupBox("Module Parameters", this);
  ParamGroup->setObjectName("ParamGroup");
  ParamGroup->setMinimumWidth(330);
  auto* right = new QVBoxLayout(ParamGroup);
  auto combo_panel = [&](QWidget*& panel, QComboBox*& box, const char* label, const QStringList& items,
                         const char* name) {
    panel = new QWidget(ParamGroup);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(label, panel));
    box = new QComboBox(panel);
    box->setObjectName(name);
    box->addItems(items);
    h->addWidget(box, 1);
    right->addWidget(panel);
  };
  combo_panel(FltTypePanel, Flt_TypeBox, "Filter type:", {"Band Pass", "Low Pass", "High Pass", "Notch"},
              "Flt_TypeBox");
  combo_panel(DeconTypePanel, DeconTypeBox, "Decon type:", {"Spiking Decon", "Predictive Decon"}, "DeconTypeBox");
  combo_panel(TaperPanel, TaperBox, "Tapering:", {"Hamming", "Hanning", "Cosine", "Triangular", "Kaiser"},
              "TaperBox");
  auto field_panel = [&](QWidget*& panel, QLineEdit*& edit, QLabel*& label, const char* name) {
    panel = new QWidget(ParamGroup);
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(panel);
    label->setMinimumWidth(150);
    edit = new QLineEdit(panel);
    edit->setObjectName(name);
    h->addWidget(label);
    h->addWidget(edit, 1);
    right->addWidget(panel);
  };
  // The order of these calls is the order on the screen: 1, 3, 4, 2. For RCCM the window length
  // comes first, then the input file, the source delay and the scale factor.
  field_panel(Panel1, Edit1, Label1, "Edit1");
  field_panel(Panel3, Edit3, Label3, "Edit3");
  field_panel(Panel4, Edit4, Label4, "Edit4");
  field_panel(Panel2, Edit2, Label2, "Edit2");
  ResamPanel = new QWidget(ParamGroup);
  {
    auto* h = new QHBoxLayout(ResamPanel);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel("Resample by", ResamPanel));
    ResamSpin = new QSpinBox(ResamPanel);
    ResamSpin->setObjectName("ResamSpin");
    // Without a range of its own the spin box would hold values to 0..99; here any int can be
    // entered.
    ResamSpin->setRange(INT_MIN, INT_MAX);
    ResamSpin->setValue(0);
    h->addWidget(ResamSpin, 1);
    right->addWidget(ResamPanel);
  }
  CheckPanel = new QWidget(ParamGroup);
  {
    auto* h = new QHBoxLayout(CheckPanel);
    h->setContentsMargins(0, 0, 0, 0);
    CheckBox1 = new QCheckBox(CheckPanel);
    CheckBox1->setObjectName("CheckBox1");
    h->addWidget(CheckBox1);
    right->addWidget(CheckPanel);
  }
  FilterPanel = new QWidget(ParamGroup);
  {
    auto* h = new QHBoxLayout(FilterPanel);
    h->setContentsMargins(0, 0, 0, 0);
    FilterPicture = new QLabel(FilterPanel);
    FilterPicture->setObjectName("FilterPicture");
    FilterPicture->setFixedSize(200, 120);
    auto* cuts = new QVBoxLayout;
    LowCutEdit = new QLineEdit(FilterPanel);
    LowCutEdit->setObjectName("LowCutEdit");
    HighCutEdit = new QLineEdit(FilterPanel);
    HighCutEdit->setObjectName("HighCutEdit");
    cuts->addWidget(LowCutEdit);
    cuts->addWidget(HighCutEdit);
    cuts->addStretch(1);
    h->addWidget(FilterPicture);
    h->addLayout(cuts);
    right->addWidget(FilterPanel);
  }
  Flt_TypeBox->setCurrentIndex(0);
  DeconTypeBox->setCurrentIndex(0);
  HelpMemo = new QPlainTextEdit(ParamGroup);
  HelpMemo->setObjectName("HelpMemo");
  HelpMemo->setReadOnly(true);
  right->addWidget(HelpMemo, 1);
  top->addWidget(ParamGroup, 1);

  connect(AddButt, &QPushButton::clicked, this, &TProcessingForm::AddClick);
  connect(delbutton, &QPushButton::clicked, this, &TProcessingForm::delbuttonClick);
  connect(ClearSeqButt, &QPushButton::clicked, this, &TProcessingForm::ClearSeqButtClick);
  connect(Button5, &QPushButton::clicked, this, &TProcessingForm::Button5Click);
  connect(ProcGrid, &QTableView::clicked, this, [this](const QModelIndex& i) { ProcGridClick(i.row()); });
  // A click on a row number chooses the row for ADD just as a click on a cell does.
  connect(ProcGrid->verticalHeader(), &QHeaderView::sectionClicked, this, &TProcessingForm::ProcGridClick);
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so
  // selecting a type in code does not refill the fields.
  connect(Flt_TypeBox, &QComboBox::activated, this, &TProcessingForm::Flt_TypeBoxChange);
  connect(DeconTypeBox, &QComboBox::activated, this, &TProcessingForm::DeconTypeBoxChange);
  connect(LoadProcSequence1, &QAction::triggered, this, &TProcessingForm::LoadProcSequence1Click);
  connect(SaveProcSequence1, &QAction::triggered, this, &TProcessingForm::SaveProcSequence1Click);
  // Connected to finished so that closing the dialog in any of the usual ways, the CLOSE button,
  // Escape or the window frame, leaves the panels hidden for the next time it is shown.
  connect(this, &QDialog::finished, this, &TProcessingForm::FormClose);
  // A dragged row moves its cells in the grid; the view's row order stays 1..49.
  connect(ProcGrid->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    QHeaderView* h = ProcGrid->verticalHeader();
    // Moving the section back would emit sectionMoved again and call this handler from within
    // itself.
    const QSignalBlocker block(h);
    // The header is put back first, so that view rows and grid rows keep the same order; only then
    // do the cells move. A row dragged from 4 to 1 is first returned to 4 in the header, then its
    // contents go to 1 in the grid.
    h->moveSection(to, from);
    GridModel->move_row(SequenceModel::grid_row(from), SequenceModel::grid_row(to));
  });
}

int TProcessingForm::LASTROW() const { return grid_.LASTROW(); }

void TProcessingForm::HideAllPanels() {
  HelpMemo->clear();
  ParamGroup->setTitle("Module Parameters");
  for (QWidget* p : panels()) p->hide();
}

void TProcessingForm::FormCreate() { HideAllPanels(); }

void TProcessingForm::FormClose() { HideAllPanels(); }

void TProcessingForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, for instance when a minimized window is
  // restored. Skipping it keeps the row the user had selected for ADD.
  if (!e->spontaneous()) FormActivate();
}

void TProcessingForm::FormActivate() {
  // Showing the window drops an earlier row selection, so the first ADD appends behind the last
  // used row.
  LINECOUNT = LASTROW();
  grid_.write_header();
  // The run may have emptied the grid from core code.
  GridModel->reload();
  ProcGrid->setColumnWidth(0, 30);
  ProcGrid->setColumnWidth(1, 60);
  ProcGrid->setColumnWidth(2, 200);
}

void TProcessingForm::load_help(const QString& file) {
  if (file.isEmpty()) return;
  QFile f(help_dir + "/" + file);
  // Only a broken installation lacks a help text: the memo then stays empty.
  if (!f.open(QIODevice::ReadOnly)) return;
  HelpMemo->setPlainText(QString::fromUtf8(f.readAll()));
}

void TProcessingForm::show_picture(const QString& file, int type) {
  QPixmap p;
  // A missing or unreadable bitmap is replaced by the drawn sketch, so the label has a picture for
  // each type.
  if (!p.load(bitmap_dir + "/" + file)) p = filter_sketch(type);
  FilterPicture->setPixmap(p);
}

// The row ADD will write. The smaller value wins, so a click far below the used rows leaves no
// gap: with 5 rows in use, a click on row 20 sets LINECOUNT to 19 and the result is 6, while a
// click on row 3 gives 3.
int TProcessingForm::next_row() const { return std::min(LINECOUNT, LASTROW()) + 1; }

QString TProcessingForm::curve_choice(const QString& dir) {
  // The curve dialog is a callback that has to be set from outside. Without it the user gets a
  // message, and the empty result counts as a cancelled choice.
  if (!curve_file_dialog) {
    dialogs().message(this, "The curve-file dialog is not available in this window.");
    return {};
  }
  return curve_file_dialog(dir);
}

// Prepares the module for ADD and writes nothing to the grid. The old panels are hidden first,
// then the module shows its own fields, then its file dialog runs and puts the name into one of
// them.
void TProcessingForm::press(const ModuleButton& m) {
  HideAllPanels();
  ParamGroup->setTitle(QString::fromUtf8(m.title));
  m.panels(*this);
  // Worked out before the dialog, since a curve name belongs to the row that ADD would write now.
  const int target = next_row();
  const QString work = QString::fromStdString(st_.WORKINGDIRNAME);
  auto keep_choice = [](std::string& name, const QString& chosen) {
    // A cancelled dialog returns an empty string, which must not erase the name chosen earlier.
    if (!chosen.isEmpty()) name = chosen.toStdString();
  };
  auto save_dialog = [&](const QString& title, const QString& filter, const QString& ext, const QString& state_name,
                         const QString& dir) -> QString {
    FileDialogSpec spec;
    spec.title = title;
    spec.filter = filter;
    spec.default_ext = ext;
    spec.confirm_overwrite = true;
    // A dialog with a state name reopens in the folder and with the filter used last; one without
    // a name starts in the given folder each time.
    EditorDialogState* ds = state_name.isEmpty() ? nullptr : &dialog_state[state_name];
    spec.dir = ds ? ds->InitialDir : dir;
    if (ds) spec.filter_index = ds->FilterIndex;
    const FileDialogResult r = dialogs().save_file(this, spec);
    if (!r.ok()) return {};
    // Remembered only after an accepted dialog; a cancelled one has already returned above.
    if (ds) {
      ds->InitialDir = QFileInfo(r.files.first()).absolutePath();
      ds->FilterIndex = r.filter_index;
    }
    return r.files.first();
  };
  // Null when the sequence is full and there is no row left for the curve. The choice then goes to
  // picked_curve_ alone.
  std::string* mute = valid_item(target) ? &ps_.MUTEFILENAME[static_cast<std::size_t>(target)] : nullptr;
  switch (m.dialog) {
    case Dialog::None:
      break;
    case Dialog::Curve:
    case Dialog::RccCurve: {
      const QString chosen = curve_choice(m.dialog == Dialog::RccCurve ? QDir(work).filePath("DGT-MUT") : QString());
      // Starts from the curve already kept for this row, so cancelling the dialog while replacing
      // a row keeps that row's curve.
      std::string name = mute ? *mute : std::string();
      keep_choice(name, chosen);
      if (mute) *mute = name;
      picked_curve_ = name;
      QLineEdit* shown = m.module == MODTYPE::MUTM ? Edit1 : Edit2;
      if (m.dialog == Dialog::RccCurve) {
        // The reflectivity file takes the base name of the curve: LINE1.MUT gives REF/LINE1.REF in
        // the working folder. With no curve at all the earlier output name stays.
        if (!name.empty())
          ps_.RCOUTFILENAME =
              QDir(work).filePath("REF/" + QFileInfo(QString::fromStdString(name)).completeBaseName() + ".REF")
                  .toStdString();
        Edit3->setText(QString::fromStdString(ps_.RCOUTFILENAME));
      } else {
        shown->setText(QString::fromStdString(name));
      }
      break;
    }
    case Dialog::SegyOut:
      keep_choice(ps_.SEGYOUTFILENAME, save_dialog(QString(), SEGY_FILTER, ".seg", QString(), work));
      Edit4->setText(QString::fromStdString(ps_.SEGYOUTFILENAME));
      break;
    case Dialog::D02Out:
      keep_choice(st_.OUTFILENAME, save_dialog("Save", D02_FILTER, ".D02", "SaveD02Dialog", QString()));
      Edit4->setText(QString::fromStdString(st_.OUTFILENAME));
      break;
    case Dialog::AsciiOut:
      keep_choice(ps_.ASCIIFILENAME, save_dialog("Save", D02_FILTER, ".D02", "SaveD02Dialog", QString()));
      Edit4->setText(QString::fromStdString(ps_.ASCIIFILENAME));
      break;
    case Dialog::SegyIn:
      if (segy_open_dialog)
        Edit4->setText(segy_open_dialog());
      else
        dialogs().message(this, "The SEG-Y open dialog is not available in this window.");
      break;
  }
  // Set after the dialog, and also when it was cancelled: ADD then writes this module with the
  // names kept from before.
  ps_.MODULE = m.module;
  load_help(QString::fromUtf8(m.help));
}

void TProcessingForm::Flt_TypeBoxChange() {
  const int type = Flt_TypeBox->currentIndex();
  // The index is -1 when the box has no selection; the fields then stay as they are and only the
  // module is set.
  if (type >= 0) {
    FilterPicture->show();
    Flt_TypeBox->setEnabled(true);
    f3(*this, "128", "Filter Length (points)");
    TaperBox->setEnabled(true);
    // One entry per filter type, in the order of Flt_TypeBox. A hidden cut-off field still gets a
    // number, because AddClick parses both fields for every type and would refuse an empty one.
    // The low pass thus stores 1 as its low cut.
    static const struct {
      bool low_shown;
      const char* low;
      bool high_shown;
      const char* high;
      const char* picture;
    } kTypes[] = {{true, "10", true, "1000", "banpass.bmp"},
                  {false, "1", true, "1000", "lowpass.bmp"},
                  {true, "10", false, "1", "hpass.bmp"},
                  {true, "50", false, "50", "notch.bmp"}};
    const auto& t = kTypes[std::min(type, 3)];
    LowCutEdit->setVisible(t.low_shown);
    // Changing the type puts the default values back, so cut-offs typed for the previous type are
    // lost.
    LowCutEdit->setText(t.low);
    HighCutEdit->setVisible(t.high_shown);
    HighCutEdit->setText(t.high);
    show_picture(t.picture, type);
  }
  ps_.MODULE = MODTYPE::FLTM;
}

void TProcessingForm::DeconTypeBoxChange() {
  switch (DeconTypeBox->currentIndex()) {
    case 0:
      f2(*this, "128", "Operator Length (pt)");
      break;
    case 1:
      f1(*this, "0.1", "Gap Length (msec)");
      f2(*this, "128", "Operator Length (pt)");
      break;
    default:
      break;
  }
  // Makes DECM the module for ADD even when another button was pressed in the meantime.
  ps_.MODULE = MODTYPE::DECM;
}

// Columns from used onwards are written as empty strings. The test also protects the array: used
// is at most 8, so cells is not read past its end whatever the value of COLS.
void TProcessingForm::write_row(int row, const std::array<std::string, 8>& cells, int used) {
  // The row is replaced as a whole: cells another module left there would be saved with it.
  for (int c = 0; c < tarvolin::ProcGrid::COLS; ++c) grid_.SetCell(c, row, c < used ? cells[c] : std::string());
}

// Builds the whole row in c first and writes it at the end, so that a field which does not parse
// leaves the grid unchanged. Column 0 gets the item number and column 1 the module keyword; the
// parameters follow in columns fixed for each module.
void TProcessingForm::AddClick() {
  const int row = next_row();
  // Rows 1 to ROWS-1 hold items and row 0 is the header. Only appending can reach this limit: with
  // a used row selected, next_row() points at that row and the ADD replaces it.
  if (row >= tarvolin::ProcGrid::ROWS) {
    dialogs().message(this, QStringLiteral("The sequence holds %1 items, as many as it can: select a row to replace it.")
                                .arg(tarvolin::ProcGrid::ROWS - 1));
    return;
  }
  std::array<std::string, 8> c{};
  c[0] = fmt_int(row);
  int used = 1;  // cells 0..used-1 written
  // Columns may be skipped: HBFM writes 3 and not 2, so used becomes 4 and column 2 is stored as
  // an empty cell.
  auto put = [&](int col, std::string text) {
    c[static_cast<std::size_t>(col)] = std::move(text);
    used = std::max(used, col + 1);
  };
  const MODTYPE m = ps_.MODULE;
  // Stored by the modules whose check box means yes or no; STTM uses the same box but writes words
  // of its own.
  const std::string flag = CheckBox1->isChecked() ? "TRUE" : "FALSE";
  try {
    // These modules get nothing beyond the item number.
    const bool number_only = m == MODTYPE::BTRM || m == MODTYPE::WSYM || m == MODTYPE::RSEG ||
                             m == MODTYPE::SCAN || m == MODTYPE::POSM;
    if (!number_only) put(1, std::string(modtype_keyword(m)));
    switch (m) {
      case MODTYPE::RESM: put(2, fmt_int(ResamSpin->value())); break;
      case MODTYPE::LING:
      case MODTYPE::TVGM: put(2, text_of(Edit1)); break;
      // A window outside 2..12000 is corrected without a message: 1 is stored as 2, 20000 as
      // 12000.
      case MODTYPE::AGCM: put(2, fmt_int(std::clamp(field_int(Edit1), 2, 12000))); break;
      case MODTYPE::FLTM: {
        // All three numbers are parsed before ps_.FILTERS is touched, so a mistyped field leaves
        // the filter settings as they were.
        int high = field_int(HighCutEdit);
        int low = field_int(LowCutEdit);
        const int length = field_int(Edit3);
        const int taper = std::clamp(TaperBox->currentIndex(), 0, 4);
        const int type = std::clamp(Flt_TypeBox->currentIndex(), 0, 3);
        // The high cut ends up in 0..100000 and the low cut in 0..5000. A low cut of 7000 is
        // stored as 5000.00, with the two decimals of the cut-off columns.
        high = std::min(high, 100000);
        low = std::min(low, 5000);
        high = std::max(high, 0);
        low = std::max(low, 0);
        ps_.FILTERS.TAPER = taper;
        ps_.FILTERS.FLT_TYPE = type;
        put(2, fmt_fixed(low, 2));
        put(3, fmt_fixed(high, 2));
        put(4, fmt_int(taper));
        put(5, fmt_int(type));
        put(6, fmt_int(length));
        // The controls put away here come back through Flt_TypeBoxChange, which runs at the next
        // press of FLTM.
        FilterPicture->hide();
        LowCutEdit->hide();
        HighCutEdit->hide();
        Flt_TypeBox->setEnabled(false);
        TaperBox->setEnabled(false);
        break;
      }
      case MODTYPE::DECM: {
        // Spiking deconvolution has no gap field and keeps this gap of one sample.
        int gap = 1;
        if (DeconTypeBox->currentText() != "Spiking Decon") {
          REALGAP = field_real(Edit1);
          // S_R is in samples per ms, so the gap becomes a number of samples: 0.1 ms at 40 samples
          // per ms gives 4. The clamp comes before the cast because converting a double outside
          // the int range is undefined.
          gap = static_cast<int>(std::clamp(std::nearbyint(REALGAP * st_.S_R), double(INT_MIN), double(INT_MAX)));
        }
        int op = field_int(Edit2);
        op = std::min(op, 1024);
        // The upper limits go first and the lower ones last, so the lower ones win. With NCAMP at
        // 0 the gap falls to 0 here and is raised to 1 below; with NCAMP at 1000 a gap of 700
        // becomes 500.
        gap = std::min(gap, st_.NCAMP / 2);
        op = std::max(op, 16);
        gap = std::max(gap, 1);
        put(2, fmt_int(gap));
        put(3, fmt_int(op));
        break;
      }
      case MODTYPE::NORM:
        put(2, text_of(Edit1));
        put(3, text_of(Edit2));
        break;
      case MODTYPE::TMXM:
        put(2, text_of(Edit1));
        put(3, text_of(Edit2));
        put(5, flag);
        break;
      case MODTYPE::RNFM:
      case MODTYPE::ACFM: put(2, text_of(Edit2)); break;
      case MODTYPE::SPFM:
        // Called only for its exception: text that is no integer stops the ADD, while valid text
        // is stored as typed.
        field_int(Edit1);
        put(2, text_of(Edit1));
        break;
      case MODTYPE::HBFM: put(3, text_of(Edit1)); break;
      case MODTYPE::STAM:
        put(2, text_of(Edit1));
        put(3, text_of(Edit2));
        break;
      // The stored path is the one from the last curve dialog, kept in picked_curve_; the field
      // only displays it.
      case MODTYPE::MUTM: put(2, picked_curve_); break;
      case MODTYPE::SWELL:
        put(2, picked_curve_);
        put(3, text_of(Edit1));
        break;
      case MODTYPE::STTM:
        put(2, picked_curve_);
        put(3, text_of(Edit1));
        put(4, CheckBox1->isChecked() ? "RELATIVE" : "ABSOLUTE");
        break;
      case MODTYPE::RCCM:
        put(2, picked_curve_);
        put(3, ps_.RCOUTFILENAME);
        put(4, text_of(Edit1));
        put(5, flag);
        put(6, text_of(Edit2));
        put(7, text_of(Edit4));
        break;
      case MODTYPE::WSEG:
        put(2, ps_.SEGYOUTFILENAME);
        put(3, text_of(Edit2));
        put(4, text_of(Edit3));
        break;
      case MODTYPE::FFTF:
        put(2, text_of(Edit2));
        put(3, text_of(Edit3));
        break;
      case MODTYPE::WASCII:
        put(2, ps_.ASCIIFILENAME);
        put(3, text_of(Edit2));
        break;
      case MODTYPE::WVSK2:
        put(2, st_.OUTFILENAME);
        put(3, text_of(Edit2));
        break;
      default:
        break;
    }
  } catch (const ConvertError& e) {
    dialogs().message(this, QString::fromStdString(e.what()));
    // Nothing has been written yet and the panels stay open, so the user can correct the field and
    // press ADD again.
    return;
  }
  write_row(row, c, used);
  // The curve goes with the row it was written into.
  if (m == MODTYPE::MUTM || m == MODTYPE::SWELL || m == MODTYPE::STTM || m == MODTYPE::RCCM)
    ps_.MUTEFILENAME[static_cast<std::size_t>(row)] = picked_curve_;
  // A sequence built with RCCM is emptied after its run.
  if (m == MODTYPE::RCCM) ps_.CLEAR_SEQUENCE = true;
  // Moves to the end even after a row was replaced, so a second ADD appends and does not overwrite
  // the same row.
  LINECOUNT = LASTROW();
  GridModel->cells_changed();
  HideAllPanels();
}

void TProcessingForm::ProcGridClick(int view_row) {
  if (view_row < 0 || view_row >= GridModel->rowCount()) return;
  // LINECOUNT is the row before the one to write, because next_row() adds 1: a click on item 3
  // stores 2, and ADD then replaces item 3.
  LINECOUNT = SequenceModel::grid_row(view_row) - 1;
}

// Blanks the selected item in place. The rows below do not move up and the item number in column 0
// stays, so the numbering of the sequence is kept.
void TProcessingForm::delbuttonClick() {
  const QModelIndexList sel = ProcGrid->selectionModel()->selectedIndexes();
  if (sel.isEmpty()) return;
  int top = sel.first().row();
  for (const QModelIndex& i : sel) top = std::min(top, i.row());
  const int row = SequenceModel::grid_row(top);
  for (int c = 1; c <= 6; ++c) grid_.SetCell(c, row, std::string());
  GridModel->cells_changed();
}

void TProcessingForm::ClearSeqButtClick() {
  grid_.clear_all();
  // LINECOUNT needs no reset here, since next_row() limits it to the last used row.
  GridModel->cells_changed();
}

// Closing a visible dialog rejects it, which emits finished and so runs FormClose.
void TProcessingForm::Button5Click() { close(); }

void TProcessingForm::LoadProcSequence1Click() {
  EditorDialogState& ds = dialog_state["OpenSeqDialog"];
  FileDialogSpec spec;
  spec.filter = SEQ_FILTER;
  spec.default_ext = ".SEQ";
  spec.filter_index = ds.FilterIndex;
  spec.dir = QString::fromStdString(st_.WORKINGDIRNAME);
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return;
  ds.InitialDir = QFileInfo(r.files.first()).absolutePath();
  ds.FilterIndex = r.filter_index;
  const std::string err = load_seq_file(grid_, r.files.first().toStdString());
  // After a failed load the view is not reloaded and the row for the next ADD stays as it was.
  if (!err.empty()) {
    dialogs().message(this, QString::fromStdString(err));
    return;
  }
  GridModel->reload();
  // The next ADD appends behind the loaded rows.
  LINECOUNT = LASTROW();
}

// Writes the grid as it stands, including rows added since the last load. The dialog asks before
// replacing an existing file, and a cancelled dialog writes nothing.
void TProcessingForm::SaveProcSequence1Click() {
  EditorDialogState& ds = dialog_state["SaveSeqDialog"];
  FileDialogSpec spec;
  spec.title = "Save";
  spec.filter = SEQ_FILTER;
  spec.default_ext = ".SEQ";
  spec.filter_index = ds.FilterIndex;
  spec.confirm_overwrite = true;
  spec.dir = QString::fromStdString(st_.WORKINGDIRNAME);
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  ds.InitialDir = QFileInfo(r.files.first()).absolutePath();
  ds.FilterIndex = r.filter_index;
  const std::string err = save_seq_file(grid_, r.files.first().toStdString());
  // save_seq_file reports a failure as text, and an empty string means success, so nothing is
  // shown after a good save.
  if (!err.empty()) dialogs().message(this, QString::fromStdString(err));
}

}  // namespace tarvolin::ui
