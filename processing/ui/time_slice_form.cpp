// The time-slice window.
#include "processing/ui/time_slice_form.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "processing/time_slice.h"
#include "processing/ui/batch_host.h"

namespace tarvolin::ui {

// Lays out the time-slice inputs around the memo, button and menu actions inherited from
// BatchForm, and starts the extraction. START checks that no run is active and that a folder and a
// file name exist, then passes the chosen files, output path, level and average to run_time_slice.
// Progress lines come back through a hook into the memo, and an error comes back in the result and
// is shown as a message.
TTimeSliceForm::TTimeSliceForm(TraceState& st, BatchHost& host, QWidget* parent)
    : BatchForm(st, host, parent, "TimeSliceForm", "Open", "Exit"),
      Open1(open_action_),
      Exit1(exit_action_),
      Readme1(readme_action_) {
  setWindowTitle("Time Slice");
  resize(330, 420);
  QVBoxLayout* v = layout_;
  v->addWidget(Memo1, 1);

  auto* g = new QGridLayout;
  Edit1 = new QLineEdit("Slice.txt", this);
  Edit1->setObjectName("Edit1");
  SliceLevel = new QSpinBox(this);
  SliceLevel->setObjectName("SliceLevel");
  // The range must precede the value: a new spin box stops at 99 and would cut the default of 100
  // to 99.
  SliceLevel->setRange(1, 10'000'000);
  SliceLevel->setValue(100);
  Avg = new QSpinBox(this);
  Avg->setObjectName("Avg");
  Avg->setRange(1, 100'000);
  Avg->setValue(3);
  g->addWidget(new QLabel("Out file name:", this), 0, 0);
  g->addWidget(Edit1, 0, 1);
  g->addWidget(new QLabel("Slice level (samples):", this), 1, 0);
  g->addWidget(SliceLevel, 1, 1);
  g->addWidget(new QLabel("Average  (samples)", this), 2, 0);
  g->addWidget(Avg, 2, 1);
  v->addLayout(g);
  v->addWidget(START);

  connect(Open1, &QAction::triggered, this, &TTimeSliceForm::Open1Click);
  connect(Exit1, &QAction::triggered, this, &TTimeSliceForm::Exit1Click);
  connect(Readme1, &QAction::triggered, this, &TTimeSliceForm::Readme1Click);
  connect(START, &QPushButton::clicked, this, &TTimeSliceForm::BitBtn1Click);
  connect(Edit1, &QLineEdit::editingFinished, this, &TTimeSliceForm::Edit1Exit);
}

QString TTimeSliceForm::out_path() const {
  // An absolute name typed into the field is returned unchanged, without the working directory.
  return QDir(QString::fromStdString(st_.WORKINGDIRNAME)).filePath(Edit1->text());
}

void TTimeSliceForm::Open1Click() { open_selection(); }

// This only echoes the path; START works it out again from the field, so nothing is stored here.
void TTimeSliceForm::Edit1Exit() { Memo1->appendPlainText("Out File: " + out_path()); }

void TTimeSliceForm::BitBtn1Click() {
  if (host_.run_in_progress()) return;  // the run holds the input
  // Without a folder the joined path would be relative and the output would land in the process's
  // current directory.
  if (st_.WORKINGDIRNAME.empty()) {
    dialogs().message(this, "No working directory is chosen (File > Working dir): the output has no folder.");
    return;
  }
  // A name made only of spaces counts as empty here.
  if (Edit1->text().trimmed().isEmpty()) {
    dialogs().message(this, "Type the name of the output file.");
    return;
  }
  std::vector<std::string> list;
  for (const QString& f : files) list.push_back(f.toStdString());
  BatchHooks hooks;
  hooks.memo = [this](const std::string& l) { Memo1->appendPlainText(QString::fromStdString(l)); };
  hooks.go_disabled = [this] { host_.disable_go(); };
  // Cleared before the run, so the lines the hook appends stay readable afterwards.
  Memo1->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const BatchResult r = run_time_slice(st_, list, out_path().toStdString(), {SliceLevel->value(), Avg->value()}, hooks);
  // Override cursors stack, so this one restore matches the one set above; it comes before the
  // error message so that the dialog does not show the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!r.ok()) {
    dialogs().message(this, QString::fromStdString(r.error));
    return;
  }
  // Reached only after a run without error; the early returns above leave the button as it was, so
  // the input can be corrected and START pressed again.
  START->setEnabled(false);
}

void TTimeSliceForm::Exit1Click() { close(); }

void TTimeSliceForm::Readme1Click() {
  show_lines({"This module extract", "Amp. , X, Y ", "from multiple SEGY files", "", "Data are stored", "in text file",
              "Slice Level, in samples", "indicates at which level", "amplitude should be sampled",
              "Average value is the number", "of samples across the given", "level that should be averaged"});
}

}  // namespace tarvolin::ui
