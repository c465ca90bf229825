// The shot dialog "Select Shots": range of shots of a run, channel to display and the signal
// conditioning of the SEG-Y reader. Its controls mirror the shared state's ShotSelection and
// SegyOptions (MUL, ADD): a change of a control is stored at once, refresh() shows the model.
#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TSelectShotsForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSelectShotsForm(TraceState& st, QWidget* parent = nullptr);

  // Shows the model's values in the controls.
  void refresh();

  void OKClick();
  void BitBtn1Click();

  TraceState& st;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QSpinBox* StartShot = nullptr;
  QSpinBox* EndShot = nullptr;
  QSpinBox* chan_to_display = nullptr;
  QDoubleSpinBox* MUL = nullptr;
  QDoubleSpinBox* ADD = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* BitBtn1 = nullptr;

 signals:
  // The range was accepted (SHOTNUM set): the main window enables GO, sizes the navigation
  // grid and the analysis shot counter.
  void shotsAccepted();

 private:
  bool refreshing_ = false;
};

}  // namespace tarvolin::ui
