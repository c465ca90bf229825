// The refraction view's options window "Trace Plot Param.": normalisation, mode, image size and
// label steps. It edits the TracePlotParams model, which the draw reads; no code of its own.
#pragma once

#include <QWidget>

class QButtonGroup;
class QSpinBox;

namespace tarvolin {
struct TracePlotParams;
}

namespace tarvolin::ui {

class TTrace_Plot_Form : public QWidget {
  Q_OBJECT

 public:
  TTrace_Plot_Form(TracePlotParams& model, QWidget* parent = nullptr);

  TracePlotParams& model;
  QButtonGroup* RadioGroup1 = nullptr;  // "Normalize": "by Trace", "by Gather"
  QButtonGroup* RadioGroup2 = nullptr;  // "Mode": "Wiggle", "Wiggle + Variable Area"
  QSpinBox* Image_Height = nullptr;
  QSpinBox* Image_Width = nullptr;
  QSpinBox* Trace_step = nullptr;
  QSpinBox* Time_step = nullptr;
};

}  // namespace tarvolin::ui
