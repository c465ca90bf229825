// The display-controls window and its handlers.
#include "app/ui/display_controls_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/profile_display.h"

namespace tarvolin::ui {

namespace {

// Builds a narrow tool window whose controls edit a DisplaySettings object that the window only
// refers to. Values travel in two directions: load_from_model copies the model into the controls,
// and the change handlers copy a control's new value back. The loading_ flag separates the two, so
// filling the controls never writes to the model. The constructor creates the controls with start
// values, loads the model over them and connects the handlers last. The palette name and the
// numbers beside the size and grid sliders are kept in step by the same handlers.
QSlider* slider(Qt::Orientation o, int lo, int hi, int pos, const QString& hint, QWidget* parent) {
  auto* s = new QSlider(o, parent);
  s->setRange(lo, hi);
  s->setValue(pos);
  s->setToolTip(hint);
  return s;
}

QSpinBox* spin(int lo, int hi, int step, int value, const QString& hint, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  // The range must come before the value: a new spin box spans 0 to 99, so setting 1500 first
  // would leave 99.
  s->setRange(lo, hi);
  s->setSingleStep(step);
  s->setValue(value);
  s->setToolTip(hint);
  return s;
}

}  // namespace

// A tool window without a caption: the window manager still frames it, so it can be moved (by
// its frame, or by a drag on the window's own background) and it stays above the main window.
TDisplayControlsForm::TDisplayControlsForm(DisplaySettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint), d_(settings) {
  setObjectName("DisplayControlsForm");
  resize(152, 582);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(3, 3, 3, 3);
  v->setSpacing(2);

  auto* bars = new QHBoxLayout;
  Gain = slider(Qt::Vertical, 1, 10, 10, "Display Gain", this);
  TrackBar3 = slider(Qt::Vertical, 0, 100, 10, QString(), this);
  PaletteBar = slider(Qt::Vertical, 0, 9, 0, "Color Palette", this);
  for (QSlider* s : {Gain, TrackBar3, PaletteBar}) bars->addWidget(s);
  v->addLayout(bars);
  // The text is passed as pointer and length, so it need not end in a null character.
  Edit1 = new QLineEdit(QString::fromUtf8(PALETTE_START_TEXT.data(), qsizetype(PALETTE_START_TEXT.size())), this);
  Edit1->setReadOnly(true);
  v->addWidget(Edit1);

  auto* g = new QGridLayout;
  int row = 0;
  // Places a label and its control in the current row and moves on. The number labels under the
  // two sliders advance the row themselves, which gives Vsize row 0, Hsize row 1, its number row 2
  // and Grid row 3.
  auto add = [&](const QString& label, QWidget* w) {
    g->addWidget(new QLabel(label, this), row, 0);
    g->addWidget(w, row, 1);
    ++row;
  };
  NVP = spin(0, 10000, 10, 500, "Vertical Size (pixels)", this);
  add("Vsize (pix)", NVP);
  Rep = slider(Qt::Horizontal, 1, 10, 1, "Horizontal Size (X)", this);
  RepLab = new QLabel("1", this);
  add("Hsize", Rep);
  g->addWidget(RepLab, row++, 1);
  Grid = slider(Qt::Horizontal, 0, 10, 0, QString(), this);
  GridLab = new QLabel("0", this);
  add("Grid", Grid);
  g->addWidget(GridLab, row++, 1);
  ShotFreq = spin(0, 10000, 10, 50, QString(), this);
  add("Shot Lab", ShotFreq);
  TimeFreq = spin(0, 10000, 10, 10, QString(), this);
  add("Time Lab", TimeFreq);
  v->addLayout(g);

  LineNameLabelCheck = new QCheckBox("Line Name", this);
  LineNameLabelCheck->setChecked(true);
  DlabelCheck = new QCheckBox("Depth Labels", this);
  DlabelCheck->setChecked(true);
  v->addWidget(LineNameLabelCheck);
  v->addWidget(DlabelCheck);

  auto* zoom = new QHBoxLayout;
  ZoomIn = new QPushButton("+", this);
  Zoom11 = new QPushButton("1:1", this);
  ZoomOut = new QPushButton("-", this);
  for (QPushButton* b : {ZoomIn, Zoom11, ZoomOut}) {
    b->setEnabled(false);
    zoom->addWidget(b);
  }
  v->addLayout(zoom);

  auto* g2 = new QGridLayout;
  SoundSpeedEdit = spin(0, 8000, 10, 1500, "Sound speed (m/sec.)", this);
  g2->addWidget(new QLabel("Snd Spd ", this), 0, 0);
  g2->addWidget(SoundSpeedEdit, 0, 1);
  DragWidth = spin(0, 100000, 1, 40, "Bottom Tracking window (pt.)", this);
  g2->addWidget(new QLabel("B.D. win", this), 1, 0);
  g2->addWidget(DragWidth, 1, 1);
  v->addLayout(g2);

  Dir_radio = new QGroupBox("Direction", this);
  auto* rv = new QHBoxLayout(Dir_radio);
  auto* lr = new QRadioButton("L-R", Dir_radio);
  lr->setChecked(true);
  rv->addWidget(lr);
  rv->addWidget(new QRadioButton("R-L", Dir_radio));
  Dir_radio->setEnabled(false);
  v->addWidget(Dir_radio);
  v->addStretch(1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->showMessage("Controls");
  v->addWidget(StatusBar1);

  // Runs before any handler is connected, so replacing the start values with the model's cannot
  // reach the model as an edit.
  load_from_model();

  // These handlers ignore the signal's argument and read the slider instead, which lets them be
  // called directly as well.
  connect(PaletteBar, &QSlider::valueChanged, this, [this] { PaletteBarChange(); });
  connect(Rep, &QSlider::valueChanged, this, [this] { RepChange(); });
  connect(Grid, &QSlider::valueChanged, this, [this] { GridChange(); });
  connect(Gain, &QSlider::valueChanged, this, [this] { GainChange(); });
  // The spin boxes and check boxes need no label update, so their handlers are just the guarded
  // write to the model.
  connect(NVP, &QSpinBox::valueChanged, this, [this](int x) { if (!loading_) d_.set_nvp(x); });
  connect(ShotFreq, &QSpinBox::valueChanged, this, [this](int x) { if (!loading_) d_.set_shot_freq(x); });
  connect(TimeFreq, &QSpinBox::valueChanged, this, [this](int x) { if (!loading_) d_.set_time_freq(x); });
  connect(SoundSpeedEdit, &QSpinBox::valueChanged, this, [this](int x) { if (!loading_) d_.set_sound_speed(x); });
  connect(DragWidth, &QSpinBox::valueChanged, this, [this](int x) { if (!loading_) d_.set_drag_width(x); });
  connect(LineNameLabelCheck, &QCheckBox::toggled, this, [this](bool on) { if (!loading_) d_.LineNameLabelCheck = on; });
  connect(DlabelCheck, &QCheckBox::toggled, this, [this](bool on) { if (!loading_) d_.DlabelCheck = on; });
}

void TDisplayControlsForm::load_from_model() {
  // Setting a control to a different value fires its change signal. Without the flag each such
  // signal would write back to the model, and a value outside a control's range would come back
  // clamped: a gain of 12 would return as 10.
  loading_ = true;
  Gain->setValue(d_.Gain);
  PaletteBar->setValue(d_.PaletteBar);
  NVP->setValue(d_.NVP);
  Rep->setValue(d_.Rep);
  // Set here as well as in RepChange, because the slider sends no signal when its value stays the
  // same, and none of the handlers is connected during the first load.
  RepLab->setText(QString::number(d_.Rep));
  Grid->setValue(d_.Grid);
  GridLab->setText(QString::number(d_.Grid));
  ShotFreq->setValue(d_.ShotFreq);
  TimeFreq->setValue(d_.TimeFreq);
  LineNameLabelCheck->setChecked(d_.LineNameLabelCheck);
  DlabelCheck->setChecked(d_.DlabelCheck);
  SoundSpeedEdit->setValue(d_.SoundSpeedEdit);
  DragWidth->setValue(d_.DragWidth);
  loading_ = false;
  // The name follows the palette the model holds (a defaults file may set one); palette 0 keeps
  // the start text until the bar moves.
  if (d_.PaletteBar != 0 || Edit1->text() != QString::fromUtf8(PALETTE_START_TEXT.data(), qsizetype(PALETTE_START_TEXT.size())))
    show_palette_name();
}

// Takes the palette from the model, not from the bar, so a caller must store a new value before
// calling this.
void TDisplayControlsForm::show_palette_name() {
  // The clamp keeps the table access in range whatever number the model holds: -1 shows the first
  // name, and a number past the end shows the last.
  const std::string_view name = PALETTE_NAMES[std::size_t(std::clamp(d_.PaletteBar, 0, PALETTE_COUNT - 1))];
  Edit1->setText(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// windowHandle is null until the native window exists, and startSystemMove returns false where the
// platform cannot do the move. In both cases, and for other buttons, the press goes to the base
// class.
void TDisplayControlsForm::mousePressEvent(QMouseEvent* e) {
  // A drag on the background moves the window (it has no caption to take hold of).
  if (e->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
    e->accept();
    return;
  }
  QWidget::mousePressEvent(e);
}

void TDisplayControlsForm::toggle() {
  if (isVisible()) {
    hide();
    return;
  }
  // Reloads on every showing, so changes made to the model while the window was hidden appear in
  // the controls.
  load_from_model();
  show();
  raise();
}

void TDisplayControlsForm::PaletteBarChange() {
  if (loading_) return;
  // The model is updated first because show_palette_name reads it back. The other order would show
  // the previous palette's name.
  d_.set_palette(PaletteBar->value());
  show_palette_name();
}

void TDisplayControlsForm::RepChange() {
  // The label follows the slider even during a load; only the write to the model is held back.
  RepLab->setText(QString::number(Rep->value()));
  if (!loading_) d_.set_rep(Rep->value());
}

void TDisplayControlsForm::GridChange() {
  GridLab->setText(QString::number(Grid->value()));
  if (!loading_) d_.set_grid(Grid->value());
}

void TDisplayControlsForm::GainChange() {
  // The control only holds the value the next run reads.
  if (!loading_) d_.set_gain(Gain->value());
}

}  // namespace tarvolin::ui
