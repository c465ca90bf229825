// The raw-binary layout dialog "Binary File Format".
#include "formats/ui/bin_select_form.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

#include "formats/input_files.h"
#include "formats/open_models.h"
#include "formats/raw_inputs.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/select_shots_form.h"

namespace tarvolin::ui {

// Edits the layout of a raw binary file in controls that stay apart from the shared state until
// OK. OK reads the controls, checks the layout, stores it, opens the input and then leads to the
// shot dialog; Cancel drops the input instead. The constructor ends with refresh(), so the
// controls start from the stored values, and a later change to the state shows only after another
// refresh().
TBINSelectForm::TBINSelectForm(TraceState& s, QWidget* parent) : QWidget(parent, Qt::Tool), st(s) {
  setObjectName("BINSelectForm");
  setWindowTitle("Binary File Format");
  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  v->addLayout(form);
  const auto spin = [&](const char* name, const QString& caption, int lo, int hi, int step) {
    auto* sp = new QSpinBox(this);
    sp->setObjectName(name);
    sp->setRange(lo, hi);
    sp->setSingleStep(step);
    form->addRow(caption, sp);
    return sp;
  };
  // The spins take what can be typed; OK checks the layout and says what is wrong.
  samples_per_sweep = spin("samples_per_sweep", "Samples per Sweep", 0, 1000000, 1);
  bits_per_sample = spin("bits_per_sample", "Bits per Sample", 0, 64, 8);
  Sampling_frequency = spin("Sampling_frequency", "Sampling Freq. (Hz)", 0, 100000000, 1);

  auto* box = new QGroupBox("Channels", this);
  box->setObjectName("channels");
  channels = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  for (int i = 0; i < 24; ++i) {
    auto* b = new QRadioButton(QString::number(i + 1), box);
    // The id counts from 0, so the button captioned "1" has id 0; NumofChanRadio holds this id,
    // not the channel number.
    channels->addButton(b, i);
    // Fills downwards, six to a column: i = 7, caption "8", lands in row 1 of column 1.
    grid->addWidget(b, i % 6, i / 6);  // 4 columns
  }
  v->addWidget(box);

  auto* buttons = new QHBoxLayout;
  OKbutt = new QPushButton("Ok", this);
  OKbutt->setObjectName("OKbutt");
  CancelButt = new QPushButton("Cancel", this);
  CancelButt->setObjectName("CancelButt");
  buttons->addWidget(OKbutt);
  buttons->addWidget(CancelButt);
  v->addLayout(buttons);
  connect(OKbutt, &QPushButton::clicked, this, &TBINSelectForm::OKbuttClick);
  connect(CancelButt, &QPushButton::clicked, this, &TBINSelectForm::CancelbuttClick);
  refresh();
}

void TBINSelectForm::refresh() {
  const BinaryLayout& l = st.bin_layout;
  samples_per_sweep->setValue(l.samples_per_sweep);
  bits_per_sample->setValue(l.bits_per_sample);
  Sampling_frequency->setValue(l.Sampling_frequency);
  // A stored index outside 0..23 selects the nearest button, for example 30 selects "24"; the
  // state itself changes only on OK.
  if (QAbstractButton* b = channels->button(std::clamp(st.SEGY_OPTIONS.NumofChanRadio, 0, 23))) b->setChecked(true);
}

void TBINSelectForm::OKbuttClick() {
  BinaryLayout l;
  l.samples_per_sweep = samples_per_sweep->value();
  l.bits_per_sample = bits_per_sample->value();
  l.Sampling_frequency = Sampling_frequency->value();
  // checkedId() is -1 when no button is checked, which becomes 0, the first channel.
  const int item = std::max(0, channels->checkedId());
  try {
    // Must come before the assignments: a refused layout throws here and leaves the stored one as
    // it was. A failure in OPEN_BIN comes after them, so the new layout and channel stay stored.
    check_binary_layout(l);
    st.bin_layout = l;
    st.SEGY_OPTIONS.NumofChanRadio = item;
    OPEN_BIN(st, st.INFILENAME);
  } catch (const std::exception& e) {
    const QString msg = QString::fromUtf8(e.what());
    st.Log(1, e.what());
    dialogs().message(this, msg);
    return;
  }
  emit binOpened();
  hide();
  if (shots_form_) {
    // Shots count from 0: the run reads shots 0 .. SHOTNUM - 1.
    propose_shot_range(st.shots, file_name_only(st.INFILENAME), st.SHOTNUM, 0, st.SHOTNUM);
    shots_form_->refresh();
    shots_form_->show();
    shots_form_->raise();
  }
}

void TBINSelectForm::CancelbuttClick() {
  st.INFILENAME.clear();
  st.INFILEOPEN = false;
  emit binCancelled();
  close();
}

}  // namespace tarvolin::ui
