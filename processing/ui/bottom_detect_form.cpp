// The bottom-detection window.
#include "processing/ui/bottom_detect_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "processing/bottom_detect.h"
#include "processing/ui/batch_host.h"

namespace tarvolin::ui {

// Lets the user set the detection parameters and runs the bottom detection over the chosen SEG-Y
// files on the window's own thread. START copies the fields into a BottomSettings and hands the
// batch a set of hooks; through these the batch queues memo lines in pending_, has them shown, and
// lets events in. Because events are handled while the batch runs, running_ and the disabled START
// and Open keep a second batch from starting inside the first, and Abort can raise STOPFLAG.
TBottom_detect_form::TBottom_detect_form(TraceState& st, BatchHost& host, QWidget* parent)
    : BatchForm(st, host, parent, "Bottom_detect_form", "&Open", "&Exit"),
      Open(open_action_),
      Exit(exit_action_),
      Readme(readme_action_) {
  setWindowTitle("Bottom_detect_form");
  resize(360, 460);
  QVBoxLayout* v = layout_;

  auto* g = new QGridLayout;
  Th = new QDoubleSpinBox(this);
  Th->setObjectName("Th");
  Th->setRange(0.1, 100);
  Th->setSingleStep(0.1);
  Th->setDecimals(1);
  Th->setValue(50);
  THRLabel = new QLabel(this);
  THRLabel->setObjectName("THRLabel");
  negative = new QCheckBox("negative", this);
  negative->setObjectName("negative");
  TWTSpin = new QSpinBox(this);
  TWTSpin->setObjectName("TWTSpin");
  // The range comes before the value: a spin box starts with a maximum of 99, so setting 500 first
  // would leave 99.
  TWTSpin->setRange(0, 10000);
  TWTSpin->setValue(500);
  AVG = new QSpinBox(this);
  AVG->setObjectName("AVG");
  AVG->setRange(1, 100);  // a mean of 0 samples has no value
  AVG->setValue(5);
  MAXDpt = new QSpinBox(this);
  MAXDpt->setObjectName("MAXDpt");
  MAXDpt->setRange(0, 10000);
  MAXDpt->setValue(500);
  g->addWidget(new QLabel("Threshold (%)", this), 0, 0);
  g->addWidget(Th, 0, 1);
  g->addWidget(THRLabel, 0, 2);
  g->addWidget(negative, 1, 1);
  g->addWidget(new QLabel("Start TWT (samples)", this), 2, 0);
  g->addWidget(TWTSpin, 2, 1);
  g->addWidget(new QLabel("Average samples", this), 3, 0);
  g->addWidget(AVG, 3, 1);
  g->addWidget(new QLabel("Max Depth (m)", this), 4, 0);
  g->addWidget(MAXDpt, 4, 1);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  Abort = new QPushButton("Abort", this);
  Abort->setObjectName("Abort");
  buttons->addWidget(START);
  buttons->addWidget(Abort);
  v->addLayout(buttons);
  v->addWidget(Memo1, 1);

  connect(Open, &QAction::triggered, this, &TBottom_detect_form::OpenClick);
  connect(Exit, &QAction::triggered, this, &TBottom_detect_form::Exit_buttClick);
  connect(Readme, &QAction::triggered, this, &TBottom_detect_form::MenuItem1Click);
  connect(START, &QPushButton::clicked, this, &TBottom_detect_form::Start_ButtClick);
  connect(Abort, &QPushButton::clicked, this, &TBottom_detect_form::BitBtn2Click);
  connect(Th, &QDoubleSpinBox::valueChanged, this, &TBottom_detect_form::ThChange);
  // The value 50 was set before valueChanged was connected, so the label needs this first call to
  // show a threshold.
  ThChange();
}

void TBottom_detect_form::ThChange() {
  THR = bottom_threshold(st_.FULLRANGE, Th->value(), false);
  // The fraction is cut off, not rounded: a THR of 1638.9 shows as 1638. THR itself keeps the
  // fraction.
  THRLabel->setText(QString::number((long long)std::trunc(THR)));
}

void TBottom_detect_form::OpenClick() { open_selection(); }

// The batch's memo lines are shown when it refreshes the window or processes its events: one
// insertion for many lines.
void TBottom_detect_form::flush_memo() {
  // Appending an empty text would still add one blank line to the memo.
  if (pending_.empty()) return;
  // The memo splits its text at line feeds, so "a\nb\n" would give a third, empty line; without
  // the last line feed it gives two.
  pending_.pop_back();  // the last line feed
  Memo1->appendPlainText(QString::fromStdString(pending_));
  pending_.clear();
}

void TBottom_detect_form::Start_ButtClick() {
  if (running_ || host_.run_in_progress()) return;  // a run or this batch holds the input
  if (st_.WORKINGDIRNAME.empty()) {
    dialogs().message(this, "No working directory is chosen (File > Working dir): DGT-MUT and REF have no folder.");
    return;
  }
  // The batch works on this copy, taken before any events are let in.
  std::vector<std::string> list;
  for (const QString& f : files) list.push_back(f.toStdString());
  const std::vector<std::string> existing = existing_bottom_outputs(st_.WORKINGDIRNAME, list);
  if (!existing.empty()) {
    QString text = QString::number(existing.size()) +
                   " curve or table file(s) of these SEG-Y files exist already in DGT-MUT and REF (hand picks "
                   "use the same names):\n";
    // At most six names are listed to keep the question short: with 9 existing files the text
    // shows 6 names and then "...".
    for (std::size_t i = 0; i < existing.size() && i < 6; ++i) text += QString::fromStdString(existing[i]) + "\n";
    if (existing.size() > 6) text += "...\n";
    if (!dialogs().ask(this, "Bottom detection", text + "Replace them?")) return;
  }

  BottomSettings s;
  s.Th = Th->value();
  s.negative = negative->isChecked();
  s.TWTSpin = TWTSpin->value();
  s.AVG = AVG->value();
  s.MAXDpt = MAXDpt->value();
  BatchHooks hooks;
  hooks.memo = [this](const std::string& l) {
    pending_ += l;
    pending_ += '\n';
  };
  // Handling events here is what lets a click on Abort arrive during the batch. The queued lines
  // go first so that the memo is up to date when it is painted.
  hooks.pump = [this] {
    flush_memo();
    QApplication::processEvents();
  };
  // Unlike pump, this paints at once without handling input, so no click can arrive through it.
  hooks.refresh = [this] {
    flush_memo();
    repaint();
  };
  hooks.go_disabled = [this] { host_.disable_go(); };

  // Set before the batch can let events in; a nested Start_ButtClick then returns at its first
  // test.
  running_ = true;
  START->setEnabled(false);
  Open->setEnabled(false);
  host_.batch_started();
  const BatchResult r = run_bottom_detection(st_, list, st_.WORKINGDIRNAME, s, hooks);
  // Lines queued after the batch's last pump or refresh are still in pending_ and would otherwise
  // not be seen.
  flush_memo();
  THR = bottom_threshold(st_.FULLRANGE, s.Th, s.negative);
  THRLabel->setText(QString::number((long long)std::trunc(THR)));
  // Cleared before batch_ended, because the host may carry out a postponed close there and
  // batch_running() must already answer false.
  running_ = false;
  Open->setEnabled(true);
  host_.batch_ended();
  START->setEnabled(false);  // until the next accepted Open
  if (!r.ok()) dialogs().message(this, QString::fromStdString(r.error));
}

// This only raises the flag; the batch ends when it next looks at it, so the file in progress is
// finished first.
void TBottom_detect_form::BitBtn2Click() { st_.STOPFLAG = true; }

void TBottom_detect_form::Exit_buttClick() { close(); }

void TBottom_detect_form::MenuItem1Click() {
  show_lines({"This module detect the most prominent reflector", "after Start TWT (samples)", "Based on the Threshold",
              "", "It also calculate the Average Amplitude at that level", "", "Data are stored",
              "in a MUT file (that corresponds to each SEGY file) and", "in a REF file ", ""});
}

}  // namespace tarvolin::ui
