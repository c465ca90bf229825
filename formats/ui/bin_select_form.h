// The raw-binary layout dialog "Binary File Format": samples per sweep, bits per sample,
// sampling rate and channels of a headerless file of 16-bit traces. Its OK opens the current
// input with that layout and shows the shot dialog; its values stay in the shared state for
// the run.
#pragma once

#include <QWidget>

class QButtonGroup;
class QPushButton;
class QSpinBox;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TSelectShotsForm;

class TBINSelectForm : public QWidget {
  Q_OBJECT

 public:
  explicit TBINSelectForm(TraceState& st, QWidget* parent = nullptr);

  void set_shot_dialog(TSelectShotsForm* f) { shots_form_ = f; }
  // Shows the model's values in the controls.
  void refresh();

  // Takes the controls into the model and opens INFILENAME (OPEN_BIN): a refused layout or
  // file shows its message and the dialog stays; otherwise INFILEOPEN, S_R and SHOTNUM are set,
  // the shot dialog proposes shots 0 .. SHOTNUM and binOpened is emitted.
  void OKbuttClick();
  // As the SEG-Y dialog's Cancel: no input (INFILENAME empty, INFILEOPEN false), closed.
  void CancelbuttClick();

  TraceState& st;
  QSpinBox* samples_per_sweep = nullptr;
  QSpinBox* bits_per_sample = nullptr;
  QSpinBox* Sampling_frequency = nullptr;
  QButtonGroup* channels = nullptr;  // items "1".."24", id = item index
  QPushButton* OKbutt = nullptr;
  QPushButton* CancelButt = nullptr;

 signals:
  void binOpened();
  void binCancelled();

 private:
  TSelectShotsForm* shots_form_ = nullptr;
};

}  // namespace tarvolin::ui
