// The bottom-detection window "Bottom_detect_form": SEG-Y files chosen with File > Open, the
// threshold, its polarity, the start sample, the averaged samples and the deepest bottom;
// START writes a curve file and a reflectivity table per file; Abort stops before the next file.
#pragma once

#include <string>

#include "processing/ui/batch_host.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace tarvolin::ui {

class TBottom_detect_form : public BatchForm {
  Q_OBJECT

 public:
  TBottom_detect_form(TraceState& st, BatchHost& host, QWidget* parent = nullptr);

  void OpenClick();
  void Start_ButtClick();
  void BitBtn2Click();  // Abort
  void ThChange();
  void Exit_buttClick();
  void MenuItem1Click();  // Readme
  bool batch_running() const { return running_; }

  QDoubleSpinBox* Th = nullptr;
  QLabel* THRLabel = nullptr;  // THR truncated to an integer
  QCheckBox* negative = nullptr;
  QSpinBox* TWTSpin = nullptr;
  QSpinBox* AVG = nullptr;
  QSpinBox* MAXDpt = nullptr;
  QPushButton* Abort = nullptr;
  QAction *Open, *Exit, *Readme;

  double THR = 0.0;

 private:
  void flush_memo();
  bool running_ = false;
  std::string pending_;  // memo lines not yet shown, each ending in a line feed
};

}  // namespace tarvolin::ui
