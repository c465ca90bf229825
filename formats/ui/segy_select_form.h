// The SEG-Y options dialog "SEGY File Parameters": its OK opens the current input as the SEG-Y
// input, counts the traces, reads the first one, proposes the amplitude multiplier and shows
// the shot dialog. Its controls mirror the shared state's SegyOptions.
#pragma once

#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TSelectShotsForm;
class TW_depth_form;

// A radio group with numbered items, as the dialog's groups are.
struct RadioGroup {
  QGroupBox* box = nullptr;
  QButtonGroup* buttons = nullptr;
  int ItemIndex() const;
  void setItemIndex(int i);
};

class TSEGYSelectForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSEGYSelectForm(TraceState& st, QWidget* parent = nullptr);

  // The shot and water-depth dialogs this one shows and closes (set once all exist).
  void set_partners(TSelectShotsForm* shots, TW_depth_form* wdepth);
  // Whether the time-slice window is shown (its OK then shows no shot dialog).
  std::function<bool()> time_slice_visible;

  // Shows the model's values in the controls.
  void refresh();

  void OKbuttClick();
  void CancelbuttClick();
  void Z_scalerClick();
  void FormClose();

  TraceState& st;
  RadioGroup SEGYRadio, NumofChanRadio, HeadType, DataFormatRadio, Z_scaler;
  QLineEdit* S_REdit = nullptr;
  QCheckBox* ChangeBox = nullptr;
  QDoubleSpinBox* Xeditscaler = nullptr;
  QDoubleSpinBox* YEditScaler = nullptr;
  QPushButton* OKbutt = nullptr;
  QPushButton* Cancelbutt = nullptr;

 signals:
  // The SEG-Y file could not be opened: the message for the status line (already logged).
  void segyOpenFailed(const QString& message);
  // The open was cancelled (INFILENAME cleared, INFILEOPEN false): GO is disabled.
  void segyCancelled();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TSelectShotsForm* shots_form_ = nullptr;
  TW_depth_form* wdepth_form_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace tarvolin::ui
