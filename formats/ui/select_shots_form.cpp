// The shot dialog "Select Shots".
#include "formats/ui/select_shots_form.h"

#include <QDoubleSpinBox>
#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <exception>

#include "formats/errors.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

// The controls are built first, then connected, and refresh() runs last to load the model.
// StartShot gets no range here because refresh() sets it together with the value.
TSelectShotsForm::TSelectShotsForm(TraceState& s, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), st(s) {
  setObjectName("SelectShotsForm");
  setWindowTitle("Select Shots");
  auto* v = new QVBoxLayout(this);

  auto* info = new QGroupBox("File Info", this);
  auto* iv = new QVBoxLayout(info);
  Label1 = new QLabel(info);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(info);
  Label2->setObjectName("Label2");
  iv->addWidget(Label1);
  iv->addWidget(Label2);
  v->addWidget(info);

  auto* rec = new QGroupBox("Records", this);
  auto* rf = new QFormLayout(rec);
  StartShot = new QSpinBox(rec);
  StartShot->setObjectName("StartShot");
  EndShot = new QSpinBox(rec);
  EndShot->setObjectName("EndShot");
  // EndShot's minimum is fixed here once; refresh() moves only the maximum.
  EndShot->setRange(ShotSelection::END_MIN, ShotSelection::END_MAX);
  rf->addRow("FROM SHOT", StartShot);
  rf->addRow("TO SHOT", EndShot);
  v->addWidget(rec);

  auto* chan = new QGroupBox("Channel to display ", this);
  auto* cv = new QVBoxLayout(chan);
  chan_to_display = new QSpinBox(chan);
  chan_to_display->setObjectName("chan_to_display");
  chan_to_display->setRange(ShotSelection::CHAN_MIN, ShotSelection::CHAN_MAX);
  cv->addWidget(chan_to_display);
  v->addWidget(chan);

  auto* cond = new QGroupBox("Signal Conditioning", this);
  auto* sf = new QFormLayout(cond);
  MUL = new QDoubleSpinBox(cond);
  MUL->setObjectName("MUL");
  // A spin box rounds a value to its decimals. With Qt's default of two, a multiplier of
  // 0.00001234 would become 0.00, and refresh() would store that 0 back in the model.
  MUL->setDecimals(8);
  MUL->setSingleStep(0.1);
  MUL->setRange(-100000, 100000);
  ADD = new QDoubleSpinBox(cond);
  ADD->setObjectName("ADD");
  ADD->setSingleStep(1.0);
  ADD->setRange(-100000, 1000000);
  sf->addRow("Aout := Ain *", MUL);
  sf->addRow("Aout := Ain +", ADD);
  v->addWidget(cond);

  auto* buttons = new QHBoxLayout;
  OK = new QPushButton("Ok", this);
  OK->setObjectName("OK");
  BitBtn1 = new QPushButton("Cancel", this);
  BitBtn1->setObjectName("BitBtn1");
  buttons->addWidget(OK);
  buttons->addWidget(BitBtn1);
  v->addLayout(buttons);

  // Every change of a control goes to the model at once: the run reads the model.
  connect(StartShot, &QSpinBox::valueChanged, this, [this](int x) {
    // Without this guard, refresh() could damage the value it is about to show. If the box holds
    // 50, the model 3 and the new maximum is 10, setRange() clamps the box to 10 and signals it,
    // and the model's 3 would be overwritten.
    if (!refreshing_) st.shots.StartShot = x;
  });
  connect(EndShot, &QSpinBox::valueChanged, this, [this](int x) {
    if (!refreshing_) st.shots.EndShot = x;
  });
  connect(chan_to_display, &QSpinBox::valueChanged, this, [this](int x) {
    if (!refreshing_) st.shots.chan_to_display = x;
  });
  connect(MUL, &QDoubleSpinBox::valueChanged, this, [this](double x) {
    if (!refreshing_) st.SEGY_OPTIONS.MUL = x;
  });
  connect(ADD, &QDoubleSpinBox::valueChanged, this, [this](double x) {
    if (!refreshing_) st.SEGY_OPTIONS.ADD = x;
  });
  connect(OK, &QPushButton::clicked, this, &TSelectShotsForm::OKClick);
  connect(BitBtn1, &QPushButton::clicked, this, &TSelectShotsForm::BitBtn1Click);
  refresh();
}

void TSelectShotsForm::refresh() {
  // Must be set before the first range or value change, as those emit valueChanged into the
  // handlers that store to the model.
  refreshing_ = true;
  ShotSelection& s = st.shots;
  Label1->setText(QString::fromStdString(s.Label1));
  Label2->setText(QString::fromStdString(s.Label2));
  // The range goes in before the value, since setValue() clamps to the range in force. The max()
  // keeps the upper bound from falling below the lower one.
  StartShot->setRange(ShotSelection::START_MIN, std::max(s.StartShotMax, ShotSelection::START_MIN));
  StartShot->setValue(s.StartShot);
  EndShot->setMaximum(std::max(s.EndShotMax, ShotSelection::END_MIN));
  EndShot->setValue(s.EndShot);
  chan_to_display->setValue(s.chan_to_display);
  MUL->setValue(st.SEGY_OPTIONS.MUL);
  ADD->setValue(st.SEGY_OPTIONS.ADD);
  // The model holds what the controls can show (the spins clamp).
  s.StartShot = StartShot->value();
  // For example, a model EndShot of 500 with a maximum of 120 is stored back as 120, so a later
  // run doesn't use a number the user never saw.
  s.EndShot = EndShot->value();
  s.chan_to_display = chan_to_display->value();
  st.SEGY_OPTIONS.MUL = MUL->value();
  st.SEGY_OPTIONS.ADD = ADD->value();
  // Cleared only after the write-back; from here on user edits reach the model again.
  refreshing_ = false;
}

// The model already holds the edits, so nothing is read from the controls. If
// apply_shot_selection() throws, the dialog stays open for correction and shotsAccepted is not
// emitted.
void TSelectShotsForm::OKClick() {
  try {
    apply_shot_selection(st);
  } catch (const std::exception& e) {
    dialogs().message(this, QString::fromStdString(e.what()));
    return;
  }
  hide();
  emit shotsAccepted();
}

// Edits were stored as they were made, so closing does not undo them.
void TSelectShotsForm::BitBtn1Click() { close(); }

}  // namespace tarvolin::ui
