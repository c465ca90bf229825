// The ASCII options dialog "Ascii File Parameters": the sampling frequency of an ASCII trace
// table. Closing it shows the shot dialog for the table's columns.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TSelectShotsForm;

class TAsciiSelectForm : public QWidget {
  Q_OBJECT

 public:
  TAsciiSelectForm(TraceState& st, QWidget* parent = nullptr);

  // The shot dialog that closing this dialog shows (set once both exist).
  void set_shot_dialog(TSelectShotsForm* f) { shots_form_ = f; }

  // S_R := the typed rate (kHz) and close; a rate that is not a number above 0 is refused
  // with a message and the dialog stays.
  void OkClick();
  // Shows the shot dialog: "File:  " + INFILENAME, "Total: " + SHOTNUM, StartShot 1,
  // EndShot SHOTNUM.
  void FormClose();

  TraceState& st;
  QLineEdit* S_Redit = nullptr;
  QPushButton* Ok = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  TSelectShotsForm* shots_form_ = nullptr;
};

}  // namespace tarvolin::ui
