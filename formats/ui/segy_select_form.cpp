// The SEG-Y options dialog "SEGY File Parameters".
#include "formats/ui/segy_select_form.h"
#include "formats/ui/dialog_provider.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "formats/input_files.h"
#include "formats/open_models.h"
#include "formats/segy_file.h"
#include "formats/segy_run_io.h"
#include "formats/trace_state.h"
#include "formats/ui/select_shots_form.h"
#include "formats/ui/w_depth_form.h"

namespace tarvolin::ui {

namespace {

// Edits the SEG-Y options and opens the input with them. User changes go straight into the shared
// state, while refresh() copies the state into the controls with refreshing_ set, so that the
// handlers ignore its changes. OK reads the file once to learn whether it opens and how many shots
// it holds, then closes the dialog and reports a failure or leads to the shot dialog. Closing
// always passes through FormClose, which has the water-depth dialog hand over its value.
RadioGroup make_group(QWidget* parent, const char* name, const QString& caption, const QStringList& items,
                      int columns) {
  RadioGroup g;
  g.box = new QGroupBox(caption, parent);
  g.box->setObjectName(name);
  g.buttons = new QButtonGroup(g.box);
  auto* grid = new QGridLayout(g.box);
  // Rounds up, so that the items fit: 24 channels in 3 columns give 26 / 3 = 8 rows, and index 8,
  // caption "9", starts the second column.
  const int rows = (items.size() + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], g.box);
    g.buttons->addButton(b, i);
    grid->addWidget(b, i % rows, i / rows);
  }
  return g;
}

}  // namespace

// Gives -1 when no button is checked.
int RadioGroup::ItemIndex() const { return buttons->checkedId(); }

void RadioGroup::setItemIndex(int i) {
  // An index without a button leaves the selection as it is.
  if (QAbstractButton* b = buttons->button(i)) b->setChecked(true);
}

TSEGYSelectForm::TSEGYSelectForm(TraceState& s, QWidget* parent) : QWidget(parent, Qt::Tool), st(s) {
  setObjectName("SEGYSelectForm");
  setWindowTitle("SEGY File Parameters");
  auto* grid = new QGridLayout(this);

  SEGYRadio = make_group(this, "SEGYRadio", "Numeric Format", {"little-endian (PC)    ", "big-endian (MAC)    "}, 1);
  QStringList chans;
  for (int i = 1; i <= 24; ++i) chans << QString::number(i) + (i % 4 == 0 ? "  " : "");
  NumofChanRadio = make_group(this, "NumofChanRadio", "Channels", chans, 3);
  HeadType = make_group(this, "HeadType", "Header Type", {"ASCII", "EBCDIC"}, 1);
  DataFormatRadio = make_group(this, "DataFormatRadio", "Data Format",
                               {"16 bit fixed       ", "32 bit fixed       ", "32 bit float        ",
                                "32 bit fix+gain    "},
                               1);
  // The user cannot change this group; it only shows the format that refresh() takes from the
  // state.
  DataFormatRadio.box->setEnabled(false);
  Z_scaler = make_group(this, "Z_scaler", "Acquisition Mode", {"Delay        ", "Multiping   "}, 2);

  auto* rate = new QGroupBox("Sampling Rate editor", this);
  auto* rh = new QHBoxLayout(rate);
  S_REdit = new QLineEdit(rate);
  S_REdit->setObjectName("S_REdit");
  ChangeBox = new QCheckBox("Change", rate);
  ChangeBox->setObjectName("ChangeBox");
  rh->addWidget(S_REdit);
  rh->addWidget(ChangeBox);

  auto* scal = new QGroupBox("Coordinate Scaler", this);
  auto* sf = new QFormLayout(scal);
  Xeditscaler = new QDoubleSpinBox(scal);
  Xeditscaler->setObjectName("Xeditscaler");
  Xeditscaler->setRange(-100000, 100000);
  Xeditscaler->setSingleStep(1.0);
  YEditScaler = new QDoubleSpinBox(scal);
  YEditScaler->setObjectName("YEditScaler");
  YEditScaler->setRange(-10000, 10000);
  YEditScaler->setSingleStep(1.0);
  sf->addRow("X Coord *", Xeditscaler);
  sf->addRow("Y Coord *", YEditScaler);

  OKbutt = new QPushButton("Ok", this);
  OKbutt->setObjectName("OKbutt");
  Cancelbutt = new QPushButton("Cancel", this);
  Cancelbutt->setObjectName("Cancelbutt");
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKbutt);
  buttons->addWidget(Cancelbutt);

  grid->addWidget(SEGYRadio.box, 0, 0);
  grid->addWidget(HeadType.box, 0, 1);
  grid->addWidget(NumofChanRadio.box, 1, 0);
  grid->addWidget(DataFormatRadio.box, 1, 1);
  grid->addWidget(rate, 2, 0);
  grid->addWidget(scal, 2, 1);
  grid->addWidget(Z_scaler.box, 3, 0, 1, 2);
  grid->addLayout(buttons, 4, 0, 1, 2);

  // The pointer to member lets one handler serve several groups. It is captured by value, because
  // bind_group's own variables are gone by the time a button is clicked.
  auto bind_group = [this](RadioGroup& g, int SegyOptions::*field) {
    connect(g.buttons, &QButtonGroup::idClicked, this, [this, field](int id) {
      if (!refreshing_) st.SEGY_OPTIONS.*field = id;
    });
  };
  bind_group(SEGYRadio, &SegyOptions::SEGYRadio);
  bind_group(NumofChanRadio, &SegyOptions::NumofChanRadio);
  bind_group(HeadType, &SegyOptions::HeadType);
  bind_group(DataFormatRadio, &SegyOptions::DataFormatRadio);
  // Bound on its own because a click must also open the water-depth dialog, after the choice is
  // stored.
  connect(Z_scaler.buttons, &QButtonGroup::idClicked, this, [this](int id) {
    if (refreshing_) return;
    st.SEGY_OPTIONS.Z_scaler = id;
    Z_scalerClick();
  });
  connect(S_REdit, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!refreshing_) st.SEGY_OPTIONS.S_REdit = t.toStdString();
  });
  connect(ChangeBox, &QCheckBox::toggled, this, [this](bool b) {
    if (!refreshing_) st.SEGY_OPTIONS.ChangeBox = b;
  });
  connect(Xeditscaler, &QDoubleSpinBox::valueChanged, this, [this](double x) {
    if (!refreshing_) st.SEGY_OPTIONS.Xeditscaler = x;
  });
  connect(YEditScaler, &QDoubleSpinBox::valueChanged, this, [this](double x) {
    if (!refreshing_) st.SEGY_OPTIONS.YEditScaler = x;
  });
  connect(OKbutt, &QPushButton::clicked, this, &TSEGYSelectForm::OKbuttClick);
  connect(Cancelbutt, &QPushButton::clicked, this, &TSEGYSelectForm::CancelbuttClick);
  refresh();
}

void TSEGYSelectForm::set_partners(TSelectShotsForm* shots, TW_depth_form* wdepth) {
  shots_form_ = shots;
  wdepth_form_ = wdepth;
}

void TSEGYSelectForm::refresh() {
  // setText(), setChecked() and setValue() emit change signals; the flag keeps the handlers from
  // writing to the options while they are being copied out.
  refreshing_ = true;
  const SegyOptions& o = st.SEGY_OPTIONS;
  SEGYRadio.setItemIndex(o.SEGYRadio);
  NumofChanRadio.setItemIndex(o.NumofChanRadio);
  HeadType.setItemIndex(o.HeadType);
  DataFormatRadio.setItemIndex(o.DataFormatRadio);
  Z_scaler.setItemIndex(o.Z_scaler);
  S_REdit->setText(QString::fromStdString(o.S_REdit));
  ChangeBox->setChecked(o.ChangeBox);
  Xeditscaler->setValue(o.Xeditscaler);
  YEditScaler->setValue(o.YEditScaler);
  // The spin boxes clamp to their range and round to two decimals, so the state takes back what is
  // shown: an X scaler of 250000 becomes 100000, and 0.001 becomes 0.
  st.SEGY_OPTIONS.Xeditscaler = Xeditscaler->value();
  st.SEGY_OPTIONS.YEditScaler = YEditScaler->value();
  refreshing_ = false;
}

void TSEGYSelectForm::OKbuttClick() {
  // Back to 1 before the read, so the multiplier of an earlier file is not in the options
  // meanwhile; the new one is computed after a successful open.
  st.SEGY_OPTIONS.MUL = 1.0;
  if (shots_form_) shots_form_->refresh();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on each way out of the function, early returns included.
  struct CursorGuard {
    ~CursorGuard() { QApplication::restoreOverrideCursor(); }
  } cursor;

  bool opened = false;
  try {
    // Replaces the object of an earlier open, which is destroyed here.
    st.IN_SEGY = std::make_unique<TSEGYFile>();
    if (!st.INFILENAME.empty()) st.INFILEOPEN = true;
    READ_SEGY(st, st.INFILENAME, 0, 0, 0, 0, true, st.TRACE);
    // The result and the shot count are copied out before CLOSE, so what follows does not depend
    // on the closed file.
    opened = st.IN_SEGY && st.IN_SEGY->OPENED;
    st.SHOTNUM = st.IN_SEGY ? st.IN_SEGY->NUM_SHOTS : 0;
    if (st.IN_SEGY) st.IN_SEGY->CLOSE();
  } catch (const std::exception& e) {
    st.Log(1, e.what());
    // Needed when the exception comes after opened was set: the open then counts as failed.
    opened = false;
  }
  // Runs closeEvent before the result is looked at, so the water-depth value is taken after a
  // failed open as well.
  close();
  if (!opened) {
    // A failed open leaves no input: the status line says why.
    st.INFILEOPEN = false;
    st.SHOTNUM = 0;
    emit segyOpenFailed(QStringLiteral("RSEG: Cannot open input file. ") + QString::fromStdString(st.INFILENAME));
    return;
  }
  if (st.SHOTNUM <= 0) {
    // Headers only: nothing to run, and the user is told rather than shown "Total: 0".
    const std::string msg = "\"" + file_name_only(st.INFILENAME) + "\" holds no trace.";
    st.Log(1, msg);
    st.INFILEOPEN = false;
    emit segyOpenFailed(QString::fromStdString(msg));
    dialogs().message(this, QString::fromStdString(msg));
    return;
  }

  // Uses the trace that READ_SEGY has just filled, so it must follow the read and the checks for
  // failure and for no shots.
  st.SEGY_OPTIONS.MUL = auto_multiplier(st.TRACE, st.NCAMP, st.FULLRANGE);
  // The callback is tested before it is called, as it may be unset. When it returns true, the shot
  // dialog is refreshed but gets no new range and is not brought up.
  if (time_slice_visible && time_slice_visible()) {
    if (shots_form_) shots_form_->refresh();
    return;
  }
  if (shots_form_) {
    propose_trace_range(st.shots, file_name_only(st.INFILENAME), st.SHOTNUM);
    shots_form_->refresh();
    shots_form_->show();
    shots_form_->raise();
  }
}

void TSEGYSelectForm::CancelbuttClick() {
  // The input is dropped before the signal, so a directly connected slot already finds none.
  st.INFILENAME.clear();
  st.INFILEOPEN = false;
  emit segyCancelled();
  close();
}

void TSEGYSelectForm::Z_scalerClick() {
  // Index 1 is "Multiping", from the order of the items in the constructor.
  if (Z_scaler.ItemIndex() == 1 && wdepth_form_) {
    wdepth_form_->show();
    wdepth_form_->raise();
  }
}

void TSEGYSelectForm::FormClose() {
  // Without a partner from set_partners() there is no value to take.
  if (!wdepth_form_) return;
  // Closing the water-depth dialog takes its value, whether it is shown or not.
  if (wdepth_form_->isVisible())
    wdepth_form_->close();
  else
    wdepth_form_->FormClose();
}

void TSEGYSelectForm::closeEvent(QCloseEvent* e) {
  // OK, Cancel and the window's close button all arrive here, so a cancel takes the water depth
  // too.
  FormClose();
  e->accept();
}

}  // namespace tarvolin::ui
