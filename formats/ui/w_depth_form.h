// The water-depth dialog "W_depth": the approximate water depth at the first record, used by
// the multiping delay mode of the time window. The value is taken when the dialog closes.
#pragma once

#include <QWidget>

class QLineEdit;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TW_depth_form : public QWidget {
  Q_OBJECT

 public:
  explicit TW_depth_form(TraceState& st, QWidget* parent = nullptr);

  // Takes the typed depth into WATER_DEPTH. A text that is not a whole number of metres above
  // 0 is refused: shown in a message when the dialog is open (which then stays open), and left
  // alone when it is hidden; WATER_DEPTH keeps its value. Returns whether the dialog may close.
  bool FormClose();

  TraceState& st;
  QLineEdit* wdepth = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace tarvolin::ui
