// The Analysis tab (trace inspection instruments and the step buttons), the SEGY File Header
// tab and the Reflectivity tab of the main window.
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/ref_view.h"
#include "app/trace_inspection.h"
#include "app/ui/kelvora_form.h"
#include "app/ui/picture_view.h"
#include "app/ui/ref_grid_model.h"
#include "formats/input_files.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

namespace {

// The hourglass for the life of the object, put back on every path.
struct WaitCursor {
  // Override cursors form a stack in Qt, so each push here needs the one pop in the destructor.
  // Callers close the scope before showing a message, so that the dialog does not appear under the
  // hourglass.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The colour goes into the label's own palette, so neighbouring labels keep theirs.
QLabel* coloured_label(QWidget* parent, const char* name, const QColor& c, bool visible = true) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, c);
  l->setPalette(p);
  l->setVisible(visible);
  return l;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The instrument heights serve both as the fixed height of the view and as the height of the drawn
// picture. The two must agree for a mouse position to match the drawing.
constexpr int INSTRUMENT_HEIGHT = 130;
constexpr int SPECTRUM_HEIGHT = 137;
// Rows of the empty grid. Opening a table passes its own row count to the model instead.
constexpr int REF_GRID_ROWS = 20000;

// Hands the wheel over a memo to the form's handler.
class MemoWheel : public QObject {
 public:
  // The memo is passed as parent and so deletes its filter.
  MemoWheel(TKelvoraForm& form, QObject* parent) : QObject(parent), form_(form) {}
  // Returning true for a wheel event keeps the memo from scrolling its own text; the form scrolls
  // the box around both memos instead. Other events pass through.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Wheel) return false;
    form_.SEGYmemoMouseWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
    return true;
  }

 private:
  TKelvoraForm& form_;
};

}  // namespace

struct TKelvoraForm::InspectionArea {
  // Holds the results of the last compute, from which the pictures are drawn and the mouse
  // readouts take their parameters.
  TraceInstruments instruments;
  // The last opened reflectivity table with its ranges, shared by the plot, the filter and the
  // mouse handlers of the two graphs.
  RefViewState ref;
};

void TKelvoraForm::init_inspection_commands() {
  // Created before any signal is connected, because the handlers use it without a null check.
  inspection_ = std::make_shared<InspectionArea>();

  // --- Analysis tab ---
  auto* av = new QVBoxLayout(AnalysisSheet);
  AnalysisPanel = new QWidget(AnalysisSheet);
  AnalysisPanel->setObjectName("AnalysisPanel");
  auto* row = new QHBoxLayout(AnalysisPanel);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel("Shot Counter", AnalysisPanel));
  Sel_ana_spin = new QSpinBox(AnalysisPanel);
  Sel_ana_spin->setObjectName("Sel_ana_spin");
  Sel_ana_spin->setToolTip("Select shot for the analysis");
  // A single shot until analysis_shot_range supplies the real range.
  Sel_ana_spin->setRange(1, 1);
  row->addWidget(Sel_ana_spin);
  auto* vi = new QGroupBox("Virtual Instruments", AnalysisPanel);
  auto* vil = new QHBoxLayout(vi);
  CheckBox1 = new QCheckBox("Oscilloscope", vi);
  CheckBox2 = new QCheckBox("Ampli. Spectrum", vi);
  CheckBox3 = new QCheckBox("Phase Spectrum", vi);
  CheckBox4 = new QCheckBox("Autocorrelation", vi);
  // Checked before its signal is connected, so CheckBox1Click does not run. The oscilloscope's
  // group box therefore stays hidden until Oscillo shows it with the first trace.
  CheckBox1->setChecked(true);
  int k = 1;
  for (QCheckBox* c : {CheckBox1, CheckBox2, CheckBox3, CheckBox4}) {
    c->setObjectName(QStringLiteral("CheckBox%1").arg(k++));
    vil->addWidget(c);
  }
  row->addWidget(vi);
  row->addStretch(1);
  av->addWidget(AnalysisPanel);

  AnalysisScrollBox = new QScrollArea(AnalysisSheet);
  AnalysisScrollBox->setObjectName("AnalysisScrollBox");
  // Lets the inner widget take the width of the viewport, from which the pictures get theirs.
  AnalysisScrollBox->setWidgetResizable(true);
  auto* inner = new QWidget(AnalysisScrollBox);
  auto* iv = new QVBoxLayout(inner);
  // Builds one instrument: a picture of fixed height over a row of readout labels, in a box that
  // starts hidden. The box and the view are returned through the references, and the labels move
  // into the row.
  auto group = [&](QGroupBox*& box, const char* name, const QString& title, PictureView*& image,
                   const char* image_name, int height, std::initializer_list<QLabel*> labels) {
    box = new QGroupBox(title, inner);
    box->setObjectName(name);
    auto* gv = new QVBoxLayout(box);
    gv->setContentsMargins(2, 2, 2, 2);
    image = new PictureView(box);
    image->setObjectName(image_name);
    image->setFixedHeight(height);
    gv->addWidget(image);
    auto* panel = new QWidget(box);
    panel->setFixedHeight(30);
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(4, 0, 4, 0);
    for (QLabel* l : labels) {
      l->setParent(panel);
      pl->addWidget(l);
    }
    pl->addStretch(1);
    gv->addWidget(panel);
    box->setVisible(false);
    iv->addWidget(box);
  };
  // The labels must exist before the group calls, which receive their pointers by value. The
  // hidden ones appear with their first readout.
  Label6 = coloured_label(inner, "Label6", Qt::black, false);
  Label7 = coloured_label(inner, "Label7", instrument_colour(Instrument::Amplitude), false);
  Label8 = coloured_label(inner, "Label8", Qt::black);
  Label9 = coloured_label(inner, "Label9", instrument_colour(Instrument::Oscilloscope));
  Label10 = coloured_label(inner, "Label10", Qt::black);
  Label11 = coloured_label(inner, "Label11", instrument_colour(Instrument::Autocorrelation));
  Label14 = coloured_label(inner, "Label14", Qt::black, false);
  Label15 = coloured_label(inner, "Label15", instrument_colour(Instrument::Phase), false);
  Label17 = coloured_label(inner, "Label17", Qt::black);
  // Top to bottom: phase, oscilloscope, autocorrelogram, amplitude.
  group(GroupBox4, "GroupBox4", "Phase Spectrum", Phimage, "Phimage", SPECTRUM_HEIGHT, {Label14, Label15});
  group(GroupBox3, "GroupBox3", "Oscilloscope", AImage, "AImage", INSTRUMENT_HEIGHT, {Label8, Label9, Label17});
  group(GroupBox2, "GroupBox2", "Autocorrelogram", AutoImage, "AutoImage", INSTRUMENT_HEIGHT, {Label10, Label11});
  group(GroupBox1, "GroupBox1", "Amplitude Spectrum", Simage, "Simage", SPECTRUM_HEIGHT, {Label6, Label7});
  iv->addStretch(1);
  AnalysisScrollBox->setWidget(inner);
  av->addWidget(AnalysisScrollBox, 1);

  // The boxes switch visibility alone; what gets computed is read from them at the next refresh.
  connect(CheckBox1, &QCheckBox::toggled, this, &TKelvoraForm::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::toggled, this, &TKelvoraForm::CheckBox2Click);
  connect(CheckBox3, &QCheckBox::toggled, this, &TKelvoraForm::CheckBox3Click);
  connect(CheckBox4, &QCheckBox::toggled, this, &TKelvoraForm::CheckBox4Click);
  connect(AImage, &PictureView::moved, this, &TKelvoraForm::AImageMouseMove);
  connect(Simage, &PictureView::moved, this, &TKelvoraForm::SimageMouseMove);
  connect(Phimage, &PictureView::moved, this, &TKelvoraForm::PhimageMouseMove);
  connect(AutoImage, &PictureView::moved, this, &TKelvoraForm::AutoImageMouseMove);

  // The step buttons of the tool strip, always available but during a run.
  Up->setObjectName("Up");
  stand->setObjectName("stand");
  down->setObjectName("down");
  // Appended to the widgets that a run blocks, since a step reads the input.
  for (QToolButton* b : {Up, stand, down}) {
    b->setFixedSize(23, 23);
    b->setEnabled(true);
    run_blocked_widgets.append(b);
  }
  connect(Up, &QToolButton::clicked, this, &TKelvoraForm::UpClick);
  connect(stand, &QToolButton::clicked, this, &TKelvoraForm::standClick);
  connect(down, &QToolButton::clicked, this, &TKelvoraForm::downClick);
  // The shot dialog sets the counter's range: the shots a run processes, StartShot..EndShot - 1
  // (the caller passes that last shot).
  analysis_shot_range = [this](int min, int max, int value) {
    // The upper end is never below the lower: with StartShot and EndShot both 5 the caller passes
    // 5 and 4, and the range becomes 5 to 5.
    Sel_ana_spin->setRange(min, std::max(min, max));
    // Set after the range, because a spin box clamps its value: with the initial range of 1 to 1,
    // shot 200 would end up as 1.
    Sel_ana_spin->setValue(value);
  };

  // --- SEGY File Header tab ---
  QFont::insertSubstitution("Calibri", "Carlito");
  QFont memo_font("Calibri");
  // Sized in pixels like the memos themselves, so the text keeps its proportion to their fixed
  // width.
  memo_font.setPixelSize(13);
  auto* sv = new QVBoxLayout(SEGYHeaderSheet);
  sv->setContentsMargins(0, 0, 0, 0);
  SEGYScrollBox = new QScrollArea(SEGYHeaderSheet);
  SEGYScrollBox->setObjectName("SEGYScrollBox");
  auto* memos = new QWidget(SEGYScrollBox);
  auto* mh = new QHBoxLayout(memos);
  mh->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Makes one listing of fixed size without line wrapping, placed to the right of the previous
  // one.
  auto memo = [&](QPlainTextEdit*& m, const char* name, int width, const QColor& colour) {
    m = new QPlainTextEdit(memos);
    m->setObjectName(name);
    m->setFixedSize(width, 760);
    m->setFont(memo_font);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m->setTabChangesFocus(false);
    QPalette p = m->palette();
    p.setColor(QPalette::Base, colour);
    m->setPalette(p);
    // Qt delivers the wheel events of a text edit to its viewport, so the filter has to sit there
    // and not on the memo.
    m->viewport()->installEventFilter(new MemoWheel(*this, m));
    mh->addWidget(m);
  };
  memo(SEGYmemo, "SEGYmemo", 378, QColor(252, 254, 156));
  memo(SEGYmemo1, "SEGYmemo1", 376, QColor(248, 255, 159));
  // The scroll area does not resize its widget, so the widget must take its full size here.
  memos->adjustSize();
  SEGYScrollBox->setWidget(memos);
  sv->addWidget(SEGYScrollBox);

  // --- Reflectivity tab ---
  auto* rv = new QVBoxLayout(ReflectivitySheet);
  RefScrollBox = new QScrollArea(ReflectivitySheet);
  RefScrollBox->setObjectName("RefScrollBox");
  RefScrollBox->setFixedHeight(240);
  auto* graphs = new QWidget(RefScrollBox);
  auto* gv = new QVBoxLayout(graphs);
  gv->setContentsMargins(0, 0, 0, 0);
  gv->setSpacing(0);
  // Keeps the container exactly as large as the two graphs when a new table changes their width.
  gv->setSizeConstraint(QLayout::SetFixedSize);
  Graph1 = new PictureView(graphs);
  Graph1->setObjectName("Graph1");
  // One pixel wide means no curve yet. The heights, 106 here and 112 below, are those that
  // PLOT_REF_CURVES draws with and must match them.
  Graph1->setFixedSize(1, 106);
  Graph2 = new PictureView(graphs);
  Graph2->setObjectName("Graph2");
  Graph2->setFixedSize(1, 112);
  gv->addWidget(Graph1);
  gv->addWidget(Graph2);
  RefScrollBox->setWidget(graphs);
  rv->addWidget(RefScrollBox);
  auto* panel = new QHBoxLayout;
  Open_ref_file_butt = new QPushButton("OPEN", ReflectivitySheet);
  Open_ref_file_butt->setObjectName("Open_ref_file_butt");
  Save_ref_file = new QPushButton("SAVE", ReflectivitySheet);
  Save_ref_file->setObjectName("Save_ref_file");
  Label16 = new QLabel("FileName", ReflectivitySheet);
  Label16->setObjectName("Label16");
  panel->addWidget(Open_ref_file_butt);
  panel->addWidget(Save_ref_file);
  panel->addWidget(Label16, 1);
  // Appends a caption and its edit to the panel, so the order of the calls is the order on screen.
  auto edit = [&](QLineEdit*& e, const char* name, const QString& caption) {
    panel->addWidget(new QLabel(caption, ReflectivitySheet));
    e = new QLineEdit(ReflectivitySheet);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    panel->addWidget(e);
  };
  edit(MinBatEdit, "MinBatEdit", "MIN Dpt.");
  edit(MaxBatEdit, "MaxBatEdit", "MAX Dpt.");
  edit(MinRefEdit, "MinRefEdit", "MIN Ref.");
  edit(MaxRefEdit, "MaxRefEdit", "MAX Ref.");
  FLT_BUTT = new QPushButton("Filter", ReflectivitySheet);
  FLT_BUTT->setObjectName("FLT_BUTT");
  // The filter works on an opened table, so the button waits for Open_ref_file_buttClick.
  FLT_BUTT->setEnabled(false);
  panel->addWidget(FLT_BUTT);
  rv->addLayout(panel);
  RefGrid = new QTableView(ReflectivitySheet);
  RefGrid->setObjectName("RefGrid");
  // Owned by the grid, since a view does not take ownership of the model it is given.
  RefGridData = new RefGridModel(REF_GRID_ROWS, RefGrid);
  RefGrid->setModel(RefGridData);
  RefGrid->horizontalHeader()->hide();
  RefGrid->verticalHeader()->hide();
  RefGrid->verticalHeader()->setMinimumSectionSize(16);
  RefGrid->verticalHeader()->setDefaultSectionSize(16);
  RefGrid->setColumnWidth(0, 800);
  RefGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RefGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  RefGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  rv->addWidget(RefGrid, 1);

  connect(Open_ref_file_butt, &QPushButton::clicked, this, &TKelvoraForm::Open_ref_file_buttClick);
  connect(FLT_BUTT, &QPushButton::clicked, this, &TKelvoraForm::FLT_BUTTClick);
  connect(Save_ref_file, &QPushButton::clicked, this, &TKelvoraForm::Save_ref_fileClick);
  // The signal also carries the mouse button. It is dropped here, so any button selects a row.
  connect(Graph1, &PictureView::pressed, this, [this](Qt::MouseButton, int x, int y) { graph1MouseDown(x, y); });
  connect(Graph2, &PictureView::pressed, this, [this](Qt::MouseButton, int x, int y) { Graph2MouseDown(x, y); });
  connect(Graph1, &PictureView::moved, this, &TKelvoraForm::graph1MouseMove);
  connect(Graph2, &PictureView::moved, this, &TKelvoraForm::Graph2MouseMove);
}

// --- Analysis tab --------------------------------------------------------------------------

void TKelvoraForm::UpClick() {
  // The spin box stops at its maximum: in a range of 1 to 50, pressing at 50 reads shot 50 again.
  Sel_ana_spin->setValue(Sel_ana_spin->value() + 1);
  REFRESH_INSTRUMENTS_OR_SEGYHEADER();
}

// Reads the current shot again, which also brings a newly ticked instrument or a changed sweep
// into the pictures.
void TKelvoraForm::standClick() { REFRESH_INSTRUMENTS_OR_SEGYHEADER(); }

void TKelvoraForm::downClick() {
  // Stops at the first shot of the range, which is then read again.
  Sel_ana_spin->setValue(Sel_ana_spin->value() - 1);
  REFRESH_INSTRUMENTS_OR_SEGYHEADER();
}

// Shows or hides the box without computing anything, so a box just ticked holds its previous
// picture until the next refresh.
void TKelvoraForm::CheckBox1Click() { GroupBox3->setVisible(CheckBox1->isChecked()); }
void TKelvoraForm::CheckBox2Click() { GroupBox1->setVisible(CheckBox2->isChecked()); }
void TKelvoraForm::CheckBox3Click() { GroupBox4->setVisible(CheckBox3->isChecked()); }
void TKelvoraForm::CheckBox4Click() { GroupBox2->setVisible(CheckBox4->isChecked()); }

// Reads the selected shot and updates just the tab in front: the ticked instruments or the header
// listing. On another tab the trace is still read and the two status lines change.
void TKelvoraForm::REFRESH_INSTRUMENTS_OR_SEGYHEADER() {
  // A run holds the input: an inspection now would move or close it.
  if (run_in_progress() || !st.INFILEOPEN) return;
  std::string error;
  {
    // Lives in an inner scope, so the cursor is back before the message at the end of the method.
    WaitCursor wait;
    const ProcessWindow win{StartSweep->value(), EndSweep->value(), ctx.display.SoundSpeedEdit};
    // An ASCII table is read through its row of the input-kind table, once that row has a reader.
    AsciiTraceReader ascii;
    // The function stays empty unless the row exists, is of the ASCII kind and has a reader.
    if (const InputKindRow* row = input_row(st.INFILENAME, InputQuestion::Run);
        row && row->kind == InputKind::Ascii && row->read)
      ascii = [this, row](int shot, int start, int end, DATAREA&) {
        std::string status;
        // The reader fills st directly, so the data area parameter is unused. The request gives
        // the one shot three times: shot 12 goes in as 12, 12, 12.
        row->read(st, ShotRequest{shot, shot, shot, start, end, false}, status);
      };
    // Returns an error text, empty on success; nothing is computed or drawn from a failed read.
    error = READ_A_TRACE(st, *ctx.processing, ctx.sequence, win, Sel_ana_spin->value(), ascii);
    if (error.empty()) {
      if (PageControl1->currentWidget() == AnalysisSheet) {
        try {
          // One computation covers all the ticked instruments and must come before the drawing
          // calls, which take their pictures from its results. An exception from either becomes
          // the message shown at the end.
          inspection_->instruments.compute(st, {CheckBox1->isChecked(), CheckBox2->isChecked(),
                                                CheckBox3->isChecked(), CheckBox4->isChecked()});
          if (CheckBox1->isChecked()) Oscillo();
          if (CheckBox2->isChecked()) AmpSpect();
          if (CheckBox3->isChecked()) PhSpect();
          if (CheckBox4->isChecked()) Autcorr();
        } catch (const std::exception& e) {
          error = e.what();
        }
      } else if (PageControl1->currentWidget() == SEGYHeaderSheet) {
        UPDATE_SEGY_SHOTHEADER();
      }
    }
    // Runs after a failure too, so the status lines show whatever header the state then holds.
    const auto status = header_status_texts(st.IN_SHOT_HEADER);
    Edit3->setText(q(status[0]));
    Edit4->setText(q(status[1]));
  }
  if (!error.empty()) dialogs().message(this, q(error));
}

namespace {

// The width of an instrument's picture: the image's across its group box, or the scroll box's
// before the group box was ever laid out.
int picture_width(const QGroupBox* box, const PictureView* image, const QScrollArea* scroll) {
  // A width of 20 pixels or less counts as not laid out. The fallback leaves 28 pixels of the
  // viewport free and is at least 100: a viewport of 900 gives 872, one of 110 gives 100.
  if (box->isVisible() && image->width() > 20) return image->width();
  return std::max(scroll->viewport()->width() - 28, 100);
}

}  // namespace

void TKelvoraForm::Oscillo() {
  if (st.INFILENAME.empty()) return;
  AImage->hide();
  // Shown before the picture is drawn, because picture_width uses the image's own width only when
  // the box is visible. This is also what first reveals the oscilloscope, whose check box starts
  // ticked.
  GroupBox3->show();
  AImage->set_picture(inspection_->instruments.picture(Instrument::Oscilloscope,
                                                       picture_width(GroupBox3, AImage, AnalysisScrollBox), INSTRUMENT_HEIGHT));
  AImage->show();
}

// Does not show its box: ticking CheckBox2 has already done so.
void TKelvoraForm::AmpSpect() {
  Simage->set_picture(inspection_->instruments.picture(Instrument::Amplitude, picture_width(GroupBox1, Simage, AnalysisScrollBox),
                                                       SPECTRUM_HEIGHT));
}

void TKelvoraForm::PhSpect() {
  Phimage->set_picture(
      inspection_->instruments.picture(Instrument::Phase, picture_width(GroupBox4, Phimage, AnalysisScrollBox), SPECTRUM_HEIGHT));
}

void TKelvoraForm::Autcorr() {
  AutoImage->hide();
  // Made visible before picture_width looks at it, as in Oscillo.
  GroupBox2->show();
  AutoImage->set_picture(inspection_->instruments.picture(Instrument::Autocorrelation,
                                                          picture_width(GroupBox2, AutoImage, AnalysisScrollBox), INSTRUMENT_HEIGHT));
  AutoImage->show();
}

namespace {

// Collects what the four readouts have in common. The sweep is read from the boxes at the moment
// of the mouse move, not at the time of the last computation.
ReadoutParams readout_params(const TKelvoraForm& f, const TraceState& st, int n) {
  ReadoutParams p;
  p.StartSweep = f.StartSweep->value();
  p.EndSweep = f.EndSweep->value();
  p.RITARDO = st.RITARDO;
  p.S_R = st.S_R;
  p.RESAMFACTOR = st.RESAMFACTOR;
  p.n = n;
  return p;
}

// Before the first picture the size of the view stands in, so a readout does not get an empty
// size.
QSize picture_size(const PictureView* v) { return v->picture().isNull() ? v->size() : v->picture().size(); }

// The texts of one readout into its labels; the first two labels become visible.
template <std::size_t N>
void show_readout(const std::array<std::string, N>& texts, std::initializer_list<QLabel*> labels) {
  // There must not be more labels than texts, as the index is not checked. With three labels,
  // those at 0 and 1 are shown and the third gets its text only.
  std::size_t k = 0;
  for (QLabel* l : labels) {
    l->setText(q(texts[k]));
    if (k++ < 2) l->show();
  }
}

}  // namespace

void TKelvoraForm::AImageMouseMove(int X, int Y) {
  // The position is related to the size of the drawn picture, which can differ from that of the
  // view.
  const QSize s = picture_size(AImage);
  const ReadoutParams p = readout_params(*this, st, inspection_->instruments.n());
  show_readout(oscilloscope_readout(p, X, Y, s.width(), s.height()), {Label8, Label9, Label17});
}

void TKelvoraForm::SimageMouseMove(int X, int Y) {
  const QSize s = picture_size(Simage);
  const ReadoutParams p = readout_params(*this, st, inspection_->instruments.n());
  show_readout(amplitude_readout(p, X, Y, s.width(), s.height()), {Label6, Label7});
}

void TKelvoraForm::PhimageMouseMove(int X, int Y) {
  const QSize s = picture_size(Phimage);
  const ReadoutParams p = readout_params(*this, st, inspection_->instruments.n());
  show_readout(phase_readout(p, X, Y, s.width(), s.height()), {Label14, Label15});
}

void TKelvoraForm::AutoImageMouseMove(int X, int Y) {
  const QSize s = picture_size(AutoImage);
  const ReadoutParams p = readout_params(*this, st, inspection_->instruments.n());
  show_readout(autocorrelation_readout(p, X, Y, s.width(), s.height()), {Label10, Label11});
}

// --- SEGY File Header tab ------------------------------------------------------------------

void TKelvoraForm::UPDATE_SEGY_SHOTHEADER() {
  // The qualified name is needed: inside the class the plain name finds this method, which takes
  // no arguments, and hides the free function.
  const SegyHeaderListing l = tarvolin::UPDATE_SEGY_SHOTHEADER(st.IN_SHOT_HEADER, st.MUNIT);
  QStringList left, right;
  for (const std::string& s : l.left) left << q(s);
  for (const std::string& s : l.right) right << q(s);
  SEGYmemo->setPlainText(left.join('\n'));
  SEGYmemo1->setPlainText(right.join('\n'));
}

void TKelvoraForm::SEGYmemoMouseWheel(int delta) {
  QScrollBar* bar = SEGYScrollBox->verticalScrollBar();
  // A positive delta, the wheel turned away from the user, scrolls up: at 300 a delta of 120 gives
  // 180. The bar clamps the value at its ends.
  bar->setValue(bar->value() - delta);
}

// --- Reflectivity tab ----------------------------------------------------------------------

void TKelvoraForm::Open_ref_file_buttClick() {
  // A reference into the form's dialog states, so the filter chosen now is offered again next
  // time. It is changed only when the dialog is accepted.
  DialogState& ds = dialog_state["Ref_file_dialog"];
  FileDialogSpec spec;
  spec.title = "Open";
  spec.dir = q(st.WORKINGDIRNAME + "/REF/");
  spec.filter = "Ref Files|*.REF";
  spec.filter_index = ds.FilterIndex;
  spec.default_ext = ".REF";
  const FileDialogResult r = dialogs().open_files(this, spec);
  if (!r.ok()) return;
  ds.FilterIndex = r.filter_index;
  const std::string path = r.files.front().toStdString();
  std::string error, malformed;
  {
    WaitCursor wait;
    error = open_ref_table(inspection_->ref, path);
    // Follows the state of the table after the attempt and is set on failure too.
    FLT_BUTT->setEnabled(inspection_->ref.opened);
    if (error.empty()) {
      const RefTable& t = inspection_->ref.table;
      // Leaves ten spare rows below the table: 250 lines give 260 rows.
      RefGridData->set_lines(t.lines, int(t.lines.size()) + 10);
      Label16->setText(q(file_name_only(path)));
      const RefRangeTexts e = ref_range_texts(inspection_->ref.ranges);
      MaxRefEdit->setText(q(e.MaxRef));
      MinRefEdit->setText(q(e.MinRef));
      MaxBatEdit->setText(q(e.MaxBat));
      MinBatEdit->setText(q(e.MinBat));
      PLOT_REF_CURVES();
      // Malformed lines do not prevent the display; their message waits until the cursor is
      // restored.
      malformed = ref_malformed_message(file_name_only(path), t.malformed);
    }
  }
  if (!error.empty()) dialogs().message(this, q(error));
  if (!malformed.empty()) dialogs().message(this, q(malformed));
}

void TKelvoraForm::PLOT_REF_CURVES() {
  // The free function of the same name draws both curves from the table; the qualification keeps
  // this from calling the method itself. The heights are those of the two views.
  const RefCurves c = tarvolin::PLOT_REF_CURVES(inspection_->ref, 106, 112);
  Graph1->set_picture(c.bathymetry, true);
  Graph2->set_picture(c.reflectivity, true);
  // Without a curve the view returns to its initial size, so the width of an earlier table does
  // not remain.
  if (c.bathymetry.isNull()) Graph1->setFixedSize(1, 106);
  if (c.reflectivity.isNull()) Graph2->setFixedSize(1, 112);
  RefScrollBox->widget()->adjustSize();
}

void TKelvoraForm::FLT_BUTTClick() {
  std::string error;
  {
    WaitCursor wait;
    // The edits are passed as typed, minimum before maximum and depth before reflectivity. A
    // problem comes back as the error text.
    const RefRangeTexts edits{MinBatEdit->text().toStdString(), MaxBatEdit->text().toStdString(),
                              MinRefEdit->text().toStdString(), MaxRefEdit->text().toStdString()};
    error = FLT_BUTT_filter(inspection_->ref, st.WORKINGDIRNAME, edits);
  }
  if (!error.empty()) {
    dialogs().message(this, q(error));
    return;
  }
  // The success text goes to the status line; the grid and the curves are not redrawn here.
  Edit4->setText("DATA stored in tmp.ref");
}

void TKelvoraForm::Save_ref_fileClick() {
  DialogState& ds = dialog_state["SaveREFDialog"];
  FileDialogSpec spec;
  spec.title = "Save";
  spec.dir = q(st.WORKINGDIRNAME + "/REF");
  spec.filter = "REFLECTIVITY Files|*.ref";
  spec.filter_index = ds.FilterIndex;
  spec.default_ext = ".REF";
  spec.confirm_overwrite = true;
  // A save may name a new file, while an existing one is confirmed first.
  spec.must_exist = false;
  const FileDialogResult r = dialogs().save_file(this, spec);
  if (!r.ok()) return;
  ds.FilterIndex = r.filter_index;
  ds.InitialDir = QFileInfo(r.files.front()).path();
  int written = 0;
  std::string error;
  {
    WaitCursor wait;
    // Writes the lines held by the grid's model, not those of the opened table, and counts them
    // for the status line.
    error = write_ref_lines(r.files.front().toStdString(), RefGridData->lines(), &written);
  }
  if (!error.empty()) {
    dialogs().message(this, q(error));
    return;
  }
  Edit3->setText(QStringLiteral("Saved %1 rows").arg(written));
}

namespace {

// Links a column of a graph to the table: selects the matching row, scrolls to it and marks the
// column in the picture.
void select_and_mark(QTableView* grid, RefGridModel* model, PictureView* graph, const RefTable& t, int X) {
  const int row = ref_grid_row_at(t, X);
  // A column without a row, or a row beyond the model, leaves the selection alone; the mark is
  // still drawn.
  if (row >= 0 && row < model->rowCount()) {
    const QModelIndex i = model->index(row, 0);
    grid->setCurrentIndex(i);
    grid->scrollTo(i);
  }
  mark_ref_column(graph->picture(), X);
  // The mark is drawn into the view's own picture, which does not repaint by itself.
  graph->update();
}

}  // namespace

// Both graphs are drawn from one table, so the same column leads to the same row in either; the
// mark appears just in the graph that was pressed.
void TKelvoraForm::graph1MouseDown(int X, int) { select_and_mark(RefGrid, RefGridData, Graph1, inspection_->ref.table, X); }
void TKelvoraForm::Graph2MouseDown(int X, int) { select_and_mark(RefGrid, RefGridData, Graph2, inspection_->ref.table, X); }
// Shares this status panel with the readout of the Bitmaps tab; the later mouse move wins.
void TKelvoraForm::graph1MouseMove(int X, int) { StatusPanel[1]->setText(q(ref_shot_text(inspection_->ref.table, X))); }
void TKelvoraForm::Graph2MouseMove(int X, int) { StatusPanel[1]->setText(q(ref_shot_text(inspection_->ref.table, X))); }

}  // namespace tarvolin::ui
