// The time-slice window "Time Slice": SEG-Y files chosen with File > Open, the slice level and
// the averaged samples; START writes one line per trace of every file into the output file of
// the working directory.
#pragma once

#include "processing/ui/batch_host.h"

class QLineEdit;
class QSpinBox;

namespace tarvolin::ui {

class TTimeSliceForm : public BatchForm {
  Q_OBJECT

 public:
  TTimeSliceForm(TraceState& st, BatchHost& host, QWidget* parent = nullptr);

  void Open1Click();
  void BitBtn1Click();  // START
  void Edit1Exit();
  void Exit1Click();
  void Readme1Click();
  // The output path: the working directory joined with the field's text.
  QString out_path() const;

  QLineEdit* Edit1 = nullptr;
  QSpinBox* SliceLevel = nullptr;
  QSpinBox* Avg = nullptr;
  QAction *Open1, *Exit1, *Readme1;
};

}  // namespace tarvolin::ui
